#pragma once

#include "controller/sensor_service.h"

namespace qvo::test {

// An accelerometer a test shakes by hand: `feed` delivers a sample only while started, as the
// real sensor does; `starts` counts how often reading began.
class FakeAccelerationSource final : public AccelerationSource {
public:
    explicit FakeAccelerationSource(bool present = true) : m_present(present) {}

    bool available() const override { return m_present; }
    void start(std::chrono::milliseconds period) override
    {
        ++starts;
        lastPeriod = period;
        m_running = true;
    }
    void stop() override { m_running = false; }

    void feed(double x, double y, double z)
    {
        if (m_running && m_present)
            Q_EMIT sample(x, y, z);
    }
    bool running() const { return m_running; }

    int starts = 0;
    std::chrono::milliseconds lastPeriod{0};

private:
    bool m_present;
    bool m_running = false;
};

} // namespace qvo::test
