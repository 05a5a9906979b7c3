#include "virtual_input/system_keyboard.h"

#include "virtual_input/input_diagnostics.h"

namespace qvo {

void SystemKeyboard::keyDown(Holder holder, const QString &code)
{
    if (post(code, true))
        m_claims.claim(holder, code);
}

void SystemKeyboard::keyUp(Holder holder, const QString &code)
{
    // Forgotten before posting: a release that fails now would fail again on a later retry.
    if (m_claims.drop(holder, code))
        post(code, false);
}

void SystemKeyboard::releaseAll(Holder holder)
{
    for (const QString &code : m_claims.heldBy(holder))
        keyUp(holder, code);
}

void SystemKeyboard::reportUnmappedKey(const char *keyboard, const QString &code)
{
    tellInputDiagnostic(QStringLiteral("%1: unmapped key %2").arg(QLatin1String(keyboard), code));
}

} // namespace qvo
