#pragma once

#include "protocol/session_messages.h"

#include <QString>

#include <array>
#include <optional>

namespace qvo {

// The four player slots of a host; a controller holds one from its welcome until its socket ends.
// A slot whose controller dropped can be kept for that device for a while, so that a device
// coming back gets its own slot (and a game the same player) again.
class SlotManager {
public:
    static constexpr int maxSlots = kMaxSlots;

    // The slot kept for `deviceId` if there is one (a device id that is empty never matches),
    // else the lowest free slot, else the slot kept longest for another device; now taken by
    // `deviceId`. Nothing when every slot is in use.
    std::optional<int> assign(const QString &deviceId);
    // The slot's controller left: the slot is kept for its device until released. Keeping a
    // free or unknown slot does nothing.
    void keep(int slot);
    // Frees a slot, kept or in use; freeing a free or unknown slot does nothing.
    void release(int slot);
    bool isInUse(int slot) const;
    bool isKept(int slot) const;
    // The device id that last took the slot; empty for a slot never taken.
    QString deviceOf(int slot) const;

private:
    enum class State { free, inUse, kept };
    struct Entry {
        State state = State::free;
        QString deviceId;
        // Orders kept slots: the lowest was kept first.
        quint64 keptAt = 0;
    };

    bool valid(int slot) const { return slot >= 0 && slot < maxSlots; }
    std::optional<int> choose(const QString &deviceId) const;

    std::array<Entry, maxSlots> m_entries;
    quint64 m_keeps = 0;
};

} // namespace qvo
