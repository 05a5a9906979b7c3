#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>

namespace qvo {

// How hard the host makes guessing its six-digit PIN. The defaults are the production values.
struct PinLimits {
    // Wrong PINs an address may send before it has to wait between attempts.
    int freeFailuresPerAddress = 3;
    // The wait after the last free failure; it doubles with each further failure.
    std::chrono::milliseconds firstBackoff{2000};
    std::chrono::milliseconds maxBackoff{60000};
    // Wrong PINs the whole host accepts within `hostWindow` before it refuses every hello.
    int maxFailuresPerWindow = 10;
    std::chrono::milliseconds hostWindow{60000};
};

// Keeps the record of wrong PINs: per sender address, and for the host as a whole. Times are
// milliseconds of a monotonic clock, given by the caller.
class PinAttemptLimiter {
public:
    explicit PinAttemptLimiter(PinLimits limits = {});

    // Whether a hello from `peer` may have its PIN compared at `nowMs`; when not, it is refused
    // as a wrong PIN without looking at it.
    bool mayTry(const QString &peer, qint64 nowMs);
    void recordFailure(const QString &peer, qint64 nowMs);
    // A right PIN clears its address's record.
    void recordSuccess(const QString &peer);

    const PinLimits &limits() const { return m_limits; }

private:
    struct AddressRecord {
        int failures = 0;
        qint64 lastFailureMs = 0;
    };

    qint64 backoffMs(int failures) const;
    void forgetOldFailures(qint64 nowMs);

    PinLimits m_limits;
    QHash<QString, AddressRecord> m_addresses;
    QList<qint64> m_recentFailures; // host-wide, oldest first
};

} // namespace qvo
