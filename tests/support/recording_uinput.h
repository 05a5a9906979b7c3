#pragma once

#include "virtual_input/injection_error.h"
#include "virtual_input/uinput/uinput_codes.h"
#include "virtual_input/uinput/uinput_gamepad.h"
#include "virtual_input/uinput/uinput_system.h"
#include "virtual_input/virtual_device_set.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <libevdev/libevdev.h>

#include <memory>
#include <optional>
#include <string>

namespace qvo::test {

// Stands in for the kernel's uinput: records each device made (its name and ids) and every event
// written to it, by evdev's names: "EV_KEY BTN_SOUTH 1", "EV_SYN SYN_REPORT 0".
class RecordingUinput final : public UinputSystem {
public:
    struct Device {
        QString name;
        unsigned vendor = 0;
        unsigned product = 0;
        QStringList events;
        bool destroyed = false;
        // Whoever serves the device's force-feedback requests: a test plays the game with it.
        ForceFeedbackHandler *forceFeedback = nullptr;

        // The events up to and including each SYN_REPORT, one frame a string joined by ", ".
        QStringList frames() const
        {
            QStringList frames;
            QStringList frame;
            for (const QString &event : events) {
                frame.append(event);
                if (event.startsWith(QLatin1String("EV_SYN"))) {
                    frames.append(frame.join(QLatin1String(", ")));
                    frame.clear();
                }
            }
            if (!frame.isEmpty())
                frames.append(frame.join(QLatin1String(", ")) + QLatin1String(" …"));
            return frames;
        }
    };

    // Set: every create() fails with this message, as the kernel's would.
    std::optional<std::string> refusal;
    QList<std::shared_ptr<Device>> devices;

    std::unique_ptr<UinputDevice> create(const libevdev &description) override
    {
        if (refusal)
            throw InjectionError(*refusal);
        auto device = std::make_shared<Device>();
        device->name = QString::fromUtf8(libevdev_get_name(&description));
        device->vendor = unsigned(libevdev_get_id_vendor(&description));
        device->product = unsigned(libevdev_get_id_product(&description));
        devices.append(device);
        return std::make_unique<Writer>(device);
    }

private:
    class Writer final : public UinputDevice {
    public:
        explicit Writer(std::shared_ptr<Device> device) : m_device(std::move(device)) {}
        ~Writer() override
        {
            m_device->destroyed = true;
            m_device->forceFeedback = nullptr;
        }
        Writer(const Writer &) = delete;
        Writer &operator=(const Writer &) = delete;

        void write(std::uint16_t type, std::uint16_t code, std::int32_t value) override
        {
            m_device->events.append(QStringLiteral("%1 %2 %3")
                                        .arg(QLatin1String(libevdev_event_type_get_name(type)),
                                             QLatin1String(libevdev_event_code_get_name(type, code)))
                                        .arg(value));
        }

        void serveForceFeedback(ForceFeedbackHandler &handler) override
        {
            m_device->forceFeedback = &handler;
        }

    private:
        std::shared_ptr<Device> m_device;
    };
};

// A host's gamepads as uinput pads on `uinput`, one per slot as the host names them.
inline SystemDevices::GamepadMaker uinputPads(RecordingUinput &uinput)
{
    return [&uinput](int slot) {
        return std::make_unique<UinputGamepad>(uinput.create(*gamepadDescription(slot)));
    };
}

// A game's rumble effect in slot `id`: the motors' strengths 0 to 0xffff, `lengthMs` long.
inline ff_effect rumbleEffect(int id, std::uint16_t strong, std::uint16_t weak,
                              std::uint16_t lengthMs)
{
    ff_effect effect{};
    effect.type = FF_RUMBLE;
    effect.id = std::int16_t(id);
    effect.replay.length = lengthMs;
    effect.u.rumble.strong_magnitude = strong;
    effect.u.rumble.weak_magnitude = weak;
    return effect;
}

} // namespace qvo::test
