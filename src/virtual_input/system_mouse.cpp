/*
 * Maps each code to one of three buttons before claiming or dropping it, so that press and release
 * of an unknown code meet on the same claim.
 */
#include "virtual_input/system_mouse.h"

namespace qvo {

QString SystemMouse::buttonFor(const QString &code)
{
    if (code == QLatin1String("MOUSE_LEFT") || code == QLatin1String("MOUSE_RIGHT"))
        return code;
    return QStringLiteral("MOUSE_MIDDLE");
}

void SystemMouse::buttonDown(Holder holder, const QString &code)
{
    const QString button = buttonFor(code);
    // Posted before claiming: if the click throws, no claim is left behind.
    click(button, true);
    m_claims.claim(holder, button);
}

void SystemMouse::buttonUp(Holder holder, const QString &code)
{
    const QString button = buttonFor(code);
    if (m_claims.drop(holder, button))
        click(button, false);
}

void SystemMouse::releaseAll(Holder holder)
{
    for (const QString &button : m_claims.heldBy(holder))
        buttonUp(holder, button);
}

} // namespace qvo
