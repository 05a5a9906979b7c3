#pragma once

#include <QByteArray>

#include <linux/input.h>

#include <cstdint>
#include <memory>

struct libevdev;

namespace qvo {

// A device's description: its name, ids and the event codes it can send, built in memory with
// libevdev (no device node needed to build or inspect one).
struct LibevdevFree {
    void operator()(libevdev *device) const;
};
using EvdevDescription = std::unique_ptr<libevdev, LibevdevFree>;

// What readers (games) ask of a device that declares force feedback, as the kernel hands it on.
// A game's upload and erase wait for the answer, so each is answered at once.
class ForceFeedbackHandler {
public:
    virtual ~ForceFeedbackHandler() = default;

    // A new or changed effect (its `id` given by the kernel); 0, or a negative errno that the
    // game's EVIOCSFF returns.
    virtual int upload(const ff_effect &effect) = 0;
    // The effect is gone (the game erased it, or closed the device); 0 or a negative errno.
    virtual int erase(int effectId) = 0;
    // Plays the effect `count` times over; 0 stops it.
    virtual void play(int effectId, int count) = 0;
    // The strength of every effect from now on, 0 to 0xffff.
    virtual void setGain(int gain) = 0;
};

// One virtual input device of the kernel. Events take effect for readers at the next
// SYN_REPORT, which the owner writes like any other event.
class UinputDevice {
public:
    virtual ~UinputDevice() = default;

    // One (type, code, value) as evdev has it (EV_KEY/BTN_SOUTH/1, EV_SYN/SYN_REPORT/0).
    // Throws InjectionError when the kernel refuses it.
    virtual void write(std::uint16_t type, std::uint16_t code, std::int32_t value) = 0;
    // From now until the device is destroyed, hands the force-feedback requests of its readers
    // to `handler` from the event loop; for a device whose description declares EV_FF.
    virtual void serveForceFeedback(ForceFeedbackHandler &handler) = 0;
};

// Ends the frame of what was written to `device` since the last frame, when anything was
// (`pending`, which it clears): one SYN_REPORT, so the events reach a reader together. A refused
// write is logged with `device` naming the device ("gamepad", "keyboard", "mouse").
void endFrame(UinputDevice &device, bool &pending, const char *deviceName);

// Makes virtual input devices; a destroyed device disappears from the system.
class UinputSystem {
public:
    virtual ~UinputSystem() = default;

    // A new device after `description`. Throws InjectionError saying why it cannot be made.
    virtual std::unique_ptr<UinputDevice> create(const libevdev &description) = 0;
};

// The kernel's uinput through libevdev: each device holds its own descriptor on `path`.
class KernelUinput final : public UinputSystem {
public:
    explicit KernelUinput(QByteArray path = defaultPath());

    std::unique_ptr<UinputDevice> create(const libevdev &description) override;

    static QByteArray defaultPath() { return QByteArrayLiteral("/dev/uinput"); }
    // 0 when `path` can be opened for reading and writing, which making devices needs, else the
    // errno of the failed open (EACCES without the udev rule, ENOENT without the module).
    static int openError(const QByteArray &path = defaultPath());

private:
    QByteArray m_path;
};

} // namespace qvo
