/*
 * Stands in for the keyboard and mouse where input cannot be injected: each operation only asks
 * the shared notice to report the reason. Devices given the same notice share its flag, so one
 * line is told for all of them.
 */
#include "virtual_input/inert_devices.h"

#include "virtual_input/input_diagnostics.h"

namespace qvo {

InjectionUnavailable::InjectionUnavailable(QString reason) : m_reason(std::move(reason)) {}

void InjectionUnavailable::tellOnce()
{
    if (m_told)
        return;
    // Set before the line goes out, so a sink that itself uses one of these devices does not tell
    // it again.
    m_told = true;
    tellInputDiagnostic(QStringLiteral("no input can be injected: ") + m_reason);
}

InertKeyboard::InertKeyboard(std::shared_ptr<InjectionUnavailable> notice)
    : m_notice(std::move(notice))
{}

bool InertKeyboard::post(const QString &, bool)
{
    m_notice->tellOnce();
    return false;
}

InertMouse::InertMouse(std::shared_ptr<InjectionUnavailable> notice) : m_notice(std::move(notice))
{}

void InertMouse::moveRelative(double, double)
{
    m_notice->tellOnce();
}

void InertMouse::scroll(double)
{
    m_notice->tellOnce();
}

void InertMouse::click(const QString &, bool)
{
    m_notice->tellOnce();
}

} // namespace qvo
