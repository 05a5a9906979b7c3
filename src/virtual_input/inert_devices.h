#pragma once

#include "virtual_input/system_keyboard.h"
#include "virtual_input/system_mouse.h"

#include <memory>

namespace qvo {

// Why this computer cannot receive injected input, told on standard error the first time any
// device sharing it is used, and never again.
class InjectionUnavailable {
public:
    explicit InjectionUnavailable(QString reason);

    void tellOnce();

private:
    QString m_reason;
    bool m_told = false;
};

// Devices for a host that cannot inject input: every operation does nothing but tell why.
class InertKeyboard final : public SystemKeyboard {
public:
    explicit InertKeyboard(std::shared_ptr<InjectionUnavailable> notice);

private:
    // Nothing reaches the system, so nothing is ever held.
    bool post(const QString &code, bool down) override;

    std::shared_ptr<InjectionUnavailable> m_notice;
};

class InertMouse final : public SystemMouse {
public:
    explicit InertMouse(std::shared_ptr<InjectionUnavailable> notice);

    void moveRelative(double dx, double dy) override;
    void scroll(double dy) override;

private:
    void click(const QString &code, bool down) override;

    std::shared_ptr<InjectionUnavailable> m_notice;
};

} // namespace qvo
