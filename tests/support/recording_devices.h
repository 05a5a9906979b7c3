#pragma once

#include "virtual_input/gamepad_device.h"
#include "virtual_input/system_keyboard.h"
#include "virtual_input/system_mouse.h"
#include "virtual_input/virtual_device_set.h"

#include <QStringList>

#include <memory>

// Devices that record what would reach the system, one line per call in call order, so a test
// compares whole sequences: "keyDown KEY_W", "move 3 -2", "buttonUp MOUSE_LEFT", "scroll 2.5",
// "axis LEFT_STICK_X 0.5", "dispose". The keyboard has a key for every code. Flushes are kept
// apart, as the number of calls made before each, so a test can tell where a batch ended.
namespace qvo::test {

class RecordingKeyboard final : public SystemKeyboard {
public:
    const QStringList &calls() const { return m_calls; }
    const QList<qsizetype> &flushes() const { return m_flushes; }
    void flush() override { m_flushes.append(m_calls.size()); }

private:
    bool post(const QString &code, bool down) override
    {
        m_calls.append(QLatin1String(down ? "keyDown " : "keyUp ") + code);
        return true;
    }

    QStringList m_calls;
    QList<qsizetype> m_flushes;
};

class RecordingMouse final : public SystemMouse {
public:
    const QStringList &calls() const { return m_calls; }
    const QList<qsizetype> &flushes() const { return m_flushes; }
    void flush() override { m_flushes.append(m_calls.size()); }

    void moveRelative(double dx, double dy) override
    {
        m_calls.append(QStringLiteral("move %1 %2").arg(dx).arg(dy));
    }
    void scroll(double dy) override { m_calls.append(QStringLiteral("scroll %1").arg(dy)); }

private:
    void click(const QString &code, bool down) override
    {
        m_calls.append(QLatin1String(down ? "buttonDown " : "buttonUp ") + code);
    }

    QStringList m_calls;
    QList<qsizetype> m_flushes;
};

class RecordingGamepad final : public GamepadDevice {
public:
    const QStringList &calls() const { return m_calls; }

    using GamepadDevice::buttonDown;
    // "buttonDown RT" for a full press, "buttonDown RT 0.25" for a partial one.
    void buttonDown(const QString &code, double pressure) override
    {
        m_calls.append(QLatin1String("buttonDown ") + code +
                       (pressure == 1.0 ? QString() : QStringLiteral(" %1").arg(pressure)));
    }
    void buttonUp(const QString &code) override
    {
        m_calls.append(QLatin1String("buttonUp ") + code);
    }
    void setAxis(const QString &code, double value) override
    {
        m_calls.append(QStringLiteral("axis %1 %2").arg(code).arg(value));
    }
    void dispose() override { m_calls.append(QStringLiteral("dispose")); }

private:
    QStringList m_calls;
};

// A host's system keyboard and mouse, recording; `set` is what a host's device factory gives.
struct RecordingDeviceSet {
    std::shared_ptr<RecordingKeyboard> keyboard = std::make_shared<RecordingKeyboard>();
    std::shared_ptr<RecordingMouse> mouse = std::make_shared<RecordingMouse>();
    SystemDevices set{keyboard, mouse};
};

} // namespace qvo::test
