#pragma once

namespace qvo {

// The ways round a screen may be held while a layout is played.
enum class ScreenOrientations {
    // Both landscape orientations, left and right.
    landscape,
    // Upright and upside down.
    portrait,
};

// Keeps the screen in the orientations a layout is made for while it is played. Desktops and
// other systems whose windows do not turn with the device have nothing to restrict.
class OrientationLock {
public:
    virtual ~OrientationLock() = default;

    virtual void restrictTo(ScreenOrientations orientations) = 0;
    // Every orientation is allowed again.
    virtual void lift() = 0;
};

// For systems whose screens do not turn with the device.
class InertOrientationLock final : public OrientationLock {
public:
    void restrictTo(ScreenOrientations) override {}
    void lift() override {}
};

} // namespace qvo
