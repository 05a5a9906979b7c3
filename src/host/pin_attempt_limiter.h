#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace qvo {

// How hard the host makes guessing its six-digit PIN. The defaults are the production values.
struct PinLimits {
    // Wrong PINs an address may send before it has to wait between attempts.
    int freeFailuresPerAddress = 3;
    // The wait after the last free failure; it doubles with each further failure.
    std::chrono::milliseconds firstBackoff{2000};
    std::chrono::milliseconds maxBackoff{60000};
    // Wrong PINs the whole host accepts within `hostWindow` before it refuses every hello; 0:
    // no host-wide limit, only the one per address.
    int maxFailuresPerWindow = 10;
    std::chrono::milliseconds hostWindow{60000};
};

// Someone is guessing the PIN: the host-wide limit has been reached. What the host operator is
// told, so that the refusals every newcomer meets meanwhile are not a mystery.
struct PinGuessingReport {
    // Wrong PINs within the host window.
    int wrong = 0;
    // The addresses they came from, each once, in the order of their first wrong PIN.
    QStringList addresses;

    friend bool operator==(const PinGuessingReport &, const PinGuessingReport &) = default;
};

// Wrong pairing tokens are limited per address only: a token is too long to guess, so the limit
// only bounds the work a flood causes, and no one's failures may keep the QR's holder out.
inline constexpr PinLimits kTokenLimits{.freeFailuresPerAddress = 3,
                                        .firstBackoff = std::chrono::milliseconds(2000),
                                        .maxBackoff = std::chrono::milliseconds(60000),
                                        .maxFailuresPerWindow = 0,
                                        .hostWindow = std::chrono::milliseconds(60000)};

// How often the operator is told about PIN guessing at most.
inline constexpr std::chrono::milliseconds kPinGuessingReportInterval{60000};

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
    // A report when the host-wide limit is reached at `nowMs`, at most one per
    // kPinGuessingReportInterval; nothing otherwise.
    std::optional<PinGuessingReport> guessingToReport(qint64 nowMs);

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
    struct Failure {
        qint64 atMs;
        QString peer;
    };
    QList<Failure> m_recentFailures; // host-wide, oldest first
    std::optional<qint64> m_lastReportMs;
};

} // namespace qvo
