#pragma once

#include "virtual_input/gamepad_device.h"
#include "virtual_input/keyboard_device.h"
#include "virtual_input/mouse_device.h"
#include "virtual_input/virtual_device_set.h"

#include <QStringList>

#include <memory>

// Devices that record what would reach the system, one line per call in call order, so a test
// compares whole sequences: "keyDown KEY_W", "move 3 -2", "buttonUp MOUSE_LEFT", "scroll 2.5",
// "axis LEFT_STICK_X 0.5", "dispose".
namespace qvo::test {

class RecordingKeyboard final : public KeyboardDevice {
public:
    const QStringList &calls() const { return m_calls; }

private:
    void post(const QString &code, bool down) override
    {
        m_calls.append(QLatin1String(down ? "keyDown " : "keyUp ") + code);
    }

    QStringList m_calls;
};

class RecordingMouse final : public MouseDevice {
public:
    const QStringList &calls() const { return m_calls; }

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
};

class RecordingGamepad final : public GamepadDevice {
public:
    const QStringList &calls() const { return m_calls; }

    void buttonDown(const QString &code) override
    {
        m_calls.append(QLatin1String("buttonDown ") + code);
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

// A slot's devices as the host builds them (the gamepad presses keys on the keyboard), with the
// keyboard and mouse recording.
struct RecordingDeviceSet {
    std::shared_ptr<RecordingKeyboard> keyboard = std::make_shared<RecordingKeyboard>();
    std::shared_ptr<RecordingMouse> mouse = std::make_shared<RecordingMouse>();
    VirtualDeviceSet set = VirtualDeviceSet::withMappedGamepad(keyboard, mouse);
};

} // namespace qvo::test
