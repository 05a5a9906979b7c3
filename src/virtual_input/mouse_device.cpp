#include "virtual_input/mouse_device.h"

#include <utility>

namespace qvo {

void MouseDevice::buttonDown(const QString &code)
{
    click(code, true);
    if (!m_held.contains(code))
        m_held.append(code);
}

void MouseDevice::buttonUp(const QString &code)
{
    m_held.removeOne(code);
    click(code, false);
}

void MouseDevice::releaseAll()
{
    for (const QString &code : std::exchange(m_held, {}))
        click(code, false);
}

} // namespace qvo
