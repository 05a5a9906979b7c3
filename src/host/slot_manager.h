#pragma once

#include "protocol/session_messages.h"

#include <bitset>
#include <optional>

namespace qvo {

// The four player slots of a host; a controller holds one from its welcome until its socket ends.
class SlotManager {
public:
    static constexpr int maxSlots = kMaxSlots;

    // The lowest free slot, now taken; nothing when all are taken.
    std::optional<int> assign();
    // Frees a slot; freeing a free or unknown slot does nothing.
    void release(int slot);
    bool isInUse(int slot) const;

private:
    std::bitset<maxSlots> m_inUse;
};

} // namespace qvo
