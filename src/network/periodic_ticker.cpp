/*
 * Emits `tick` at a steady period while started. On Linux a timerfd watched by a socket notifier
 * keeps the period to the nanosecond, with a Qt timer as fallback; elsewhere the Qt timer does all
 * the work. `start` and `stop` only arm or disarm the clock that the constructor wired to the
 * signal.
 */
#include "network/periodic_ticker.h"

#include <QTimer>

#include <optional>

#ifdef Q_OS_LINUX
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace qvo {

namespace {

// Qt's own precise timer, which wakes on whole milliseconds.
struct RoundedTimer {
    // The cast drops the fraction: a period of 16,666,667 ns ticks every 16 ms.
    RoundedTimer(std::chrono::nanoseconds period, PeriodicTicker *owner)
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(period));
        QObject::connect(&timer, &QTimer::timeout, owner, &PeriodicTicker::tick);
    }
    void arm(bool on) { on ? timer.start() : timer.stop(); }
    QTimer timer;
};

} // namespace

#ifdef Q_OS_LINUX

// Holds either a notifier on a valid `fd` or, when `fd` is negative, the fallback.
struct PeriodicTicker::Clock {
    Clock(std::chrono::nanoseconds period, PeriodicTicker *owner)
        : every(toTimespec(period)), fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        if (fd < 0) {
            // Out of file descriptors: the rounded timer still ticks.
            fallback.emplace(period, owner);
            return;
        }
        notifier.emplace(fd, QSocketNotifier::Read);
        // One read takes the whole count of expirations, so periods missed while the event loop
        // was busy give a single tick.
        QObject::connect(&*notifier, &QSocketNotifier::activated, owner, [this, owner] {
            quint64 expirations = 0;
            // Nothing to read when the clock was stopped or set again since it became readable.
            if (::read(fd, &expirations, sizeof expirations) == sizeof expirations)
                Q_EMIT owner->tick();
        });
    }

    ~Clock()
    {
        // The notifier watches `fd`, so it has to go before the descriptor is closed; left to
        // member destruction it would go after.
        notifier.reset();
        if (fd >= 0)
            ::close(fd);
    }

    void arm(bool on)
    {
        if (fallback) {
            fallback->arm(on);
            return;
        }
        // A zero `it_value` disarms the timer, so the period must be above zero. When armed, the
        // first tick comes one full period later.
        const itimerspec setting{.it_interval = on ? every : timespec{},
                                 .it_value = on ? every : timespec{}};
        // Setting the timer also forgets expirations not yet read.
        timerfd_settime(fd, 0, &setting, nullptr);
    }

    // `tv_nsec` must stay below one second: 1.5 s becomes 1 s and 500,000,000 ns.
    static timespec toTimespec(std::chrono::nanoseconds period)
    {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(period);
        return {.tv_sec = time_t(seconds.count()), .tv_nsec = long((period - seconds).count())};
    }

    const timespec every;
    int fd;
    std::optional<QSocketNotifier> notifier;
    std::optional<RoundedTimer> fallback;
};

#else

struct PeriodicTicker::Clock : RoundedTimer {
    using RoundedTimer::RoundedTimer;
};

#endif

PeriodicTicker::PeriodicTicker(std::chrono::nanoseconds period, QObject *parent)
    : QObject(parent), m_clock(std::make_unique<Clock>(period, this))
{
}

// Defined here because destroying the clock needs the complete Clock type.
PeriodicTicker::~PeriodicTicker() = default;

// Calling this while running starts the period over.
void PeriodicTicker::start()
{
    m_active = true;
    m_clock->arm(true);
}

void PeriodicTicker::stop()
{
    m_active = false;
    m_clock->arm(false);
}

} // namespace qvo
