#pragma once

#include "platform/wake_lock.h"

#include <IOKit/pwr_mgt/IOPMLib.h>

namespace qvo {

// Keeps the display awake with an IOKit power assertion while held; released on destruction.
class PowerAssertionWakeLock final : public WakeLock {
public:
    PowerAssertionWakeLock() = default;
    PowerAssertionWakeLock(const PowerAssertionWakeLock &) = delete;
    PowerAssertionWakeLock &operator=(const PowerAssertionWakeLock &) = delete;
    ~PowerAssertionWakeLock() override;

    void acquire() override;
    void release() override;

private:
    IOPMAssertionID m_assertion = kIOPMNullAssertionID;
};

} // namespace qvo
