#pragma once

#include <QObject>

#include <chrono>
#include <memory>

namespace qvo {

// A periodic tick that keeps its period to within the system's wake-up time.
//
// Qt's timers, precise ones included, sleep in whole milliseconds rounded up, so a 16 ms QTimer
// started at an arbitrary moment fires up to 1 ms late. Where the system offers a timer file
// (Linux, Android) the ticks come from one the event loop watches, which wakes on time; elsewhere
// a precise QTimer stands in.
class PeriodicTicker : public QObject {
    Q_OBJECT
public:
    explicit PeriodicTicker(std::chrono::nanoseconds period, QObject *parent = nullptr);
    ~PeriodicTicker() override;

    // The first tick comes one full period from now, the next ones a period apart. Ticks that
    // the event loop could not deliver in time are not made up: one tick stands for them all.
    void start();
    void stop();
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void tick();

private:
    struct Clock;
    std::unique_ptr<Clock> m_clock;
    bool m_active = false;
};

} // namespace qvo
