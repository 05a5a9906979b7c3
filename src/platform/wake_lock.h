#pragma once

namespace qvo {

// Keeps the display on while held. Taking a held lock or releasing a free one does nothing; a
// lock the system refuses is not an error: the screen just may dim.
class WakeLock {
public:
    virtual ~WakeLock() = default;

    virtual void acquire() = 0;
    virtual void release() = 0;
};

// For systems without a way to keep the display on.
class InertWakeLock final : public WakeLock {
public:
    void acquire() override {}
    void release() override {}
};

} // namespace qvo
