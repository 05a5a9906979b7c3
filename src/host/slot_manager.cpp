/*
 * Hands out a fixed set of player slots and remembers which device last took each. assign takes
 * the slot that choose picks, keep parks a slot that is in use, and release frees it. The state
 * sits in m_entries; m_keeps is a running count that gives kept slots their order.
 */
#include "host/slot_manager.h"

namespace qvo {

std::optional<int> SlotManager::assign(const QString &deviceId)
{
    const std::optional<int> chosen = choose(deviceId);
    if (chosen)
        m_entries[size_t(*chosen)] = Entry{State::inUse, deviceId, 0};
    return chosen;
}

std::optional<int> SlotManager::choose(const QString &deviceId) const
{
    // The device's own kept slot is sought across all slots first; otherwise a lower free slot
    // would win and the player would change.
    for (int slot = 0; slot < maxSlots; ++slot) {
        const Entry &entry = m_entries[size_t(slot)];
        if (entry.state == State::kept && !deviceId.isEmpty() && entry.deviceId == deviceId)
            return slot;
    }
    for (int slot = 0; slot < maxSlots; ++slot) {
        if (m_entries[size_t(slot)].state == State::free)
            return slot;
    }
    // With keptAt 5, 2, 9 and 3 in slots 0 to 3, all kept, this ends on slot 1.
    std::optional<int> oldest;
    for (int slot = 0; slot < maxSlots; ++slot) {
        const Entry &entry = m_entries[size_t(slot)];
        if (entry.state == State::kept &&
            (!oldest || entry.keptAt < m_entries[size_t(*oldest)].keptAt))
            oldest = slot;
    }
    return oldest;
}

void SlotManager::keep(int slot)
{
    // A slot already kept is passed over, so a second call does not move it back in the order.
    if (valid(slot) && m_entries[size_t(slot)].state == State::inUse) {
        m_entries[size_t(slot)].state = State::kept;
        m_entries[size_t(slot)].keptAt = ++m_keeps;
    }
}

void SlotManager::release(int slot)
{
    // The device id stays behind, so deviceOf still answers for a freed slot; choose compares ids
    // on kept slots only.
    if (valid(slot))
        m_entries[size_t(slot)].state = State::free;
}

bool SlotManager::isInUse(int slot) const
{
    return valid(slot) && m_entries[size_t(slot)].state == State::inUse;
}

bool SlotManager::isKept(int slot) const
{
    return valid(slot) && m_entries[size_t(slot)].state == State::kept;
}

QString SlotManager::deviceOf(int slot) const
{
    return valid(slot) ? m_entries[size_t(slot)].deviceId : QString();
}

} // namespace qvo
