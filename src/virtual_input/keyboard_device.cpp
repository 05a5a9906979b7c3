#include "virtual_input/keyboard_device.h"

#include <cstdio>
#include <utility>

namespace qvo {

void KeyboardDevice::keyDown(const QString &code)
{
    post(code, true);
    if (!m_held.contains(code))
        m_held.append(code);
}

void KeyboardDevice::keyUp(const QString &code)
{
    // Forgotten before posting: a release that fails now would fail again on a later retry.
    m_held.removeOne(code);
    post(code, false);
}

void KeyboardDevice::releaseAll()
{
    for (const QString &code : std::exchange(m_held, {}))
        post(code, false);
}

void KeyboardDevice::reportUnmappedKey(const QString &code)
{
    std::fprintf(stderr, "QVO: macOS keyboard: unmapped key %s\n", code.toUtf8().constData());
}

} // namespace qvo
