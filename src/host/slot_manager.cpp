#include "host/slot_manager.h"

namespace qvo {

std::optional<int> SlotManager::assign()
{
    for (int slot = 0; slot < maxSlots; ++slot) {
        if (!m_inUse.test(size_t(slot))) {
            m_inUse.set(size_t(slot));
            return slot;
        }
    }
    return std::nullopt;
}

void SlotManager::release(int slot)
{
    if (slot >= 0 && slot < maxSlots)
        m_inUse.reset(size_t(slot));
}

bool SlotManager::isInUse(int slot) const
{
    return slot >= 0 && slot < maxSlots && m_inUse.test(size_t(slot));
}

} // namespace qvo
