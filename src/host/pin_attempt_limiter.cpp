/*
 * Slows down guessing with two records: a failure count per address, which sets a growing wait,
 * and a host-wide list of recent failures, which refuses everyone while it is full. A caller asks
 * mayTry before comparing, then reports the outcome with recordFailure or recordSuccess. Old
 * host-wide failures are dropped only when mayTry or guessingToReport runs.
 */
#include "host/pin_attempt_limiter.h"

#include <algorithm>

namespace qvo {

namespace {
// Beyond this many addresses on record, records whose wait has long run out are dropped.
constexpr qsizetype kMaxAddressRecords = 4096;
} // namespace

PinAttemptLimiter::PinAttemptLimiter(PinLimits limits) : m_limits(limits) {}

qint64 PinAttemptLimiter::backoffMs(int failures) const
{
    // With 3 free failures, a first wait of 2000 ms and a cap of 60000 ms, failure 3 gives 2000,
    // failure 4 gives 4000, and failure 8 reaches 64000, which is cut to 60000.
    const int doublings = failures - m_limits.freeFailuresPerAddress;
    if (doublings < 0)
        return 0;
    qint64 wait = m_limits.firstBackoff.count();
    for (int i = 0; i < doublings && wait < m_limits.maxBackoff.count(); ++i)
        wait *= 2;
    return std::min<qint64>(wait, m_limits.maxBackoff.count());
}

void PinAttemptLimiter::forgetOldFailures(qint64 nowMs)
{
    const qint64 cutoff = nowMs - m_limits.hostWindow.count();
    // Failures are appended as they happen, so the search can stop at the first one still inside
    // the window.
    while (!m_recentFailures.isEmpty() && m_recentFailures.first().atMs <= cutoff)
        m_recentFailures.removeFirst();
}

bool PinAttemptLimiter::mayTry(const QString &peer, qint64 nowMs)
{
    forgetOldFailures(nowMs);
    // Checked before the address record, so even an address without failures is refused while the
    // host-wide limit is reached.
    if (m_limits.maxFailuresPerWindow > 0 &&
        m_recentFailures.size() >= m_limits.maxFailuresPerWindow)
        return false;
    const auto record = m_addresses.constFind(peer);
    if (record == m_addresses.cend())
        return true;
    return nowMs >= record->lastFailureMs + backoffMs(record->failures);
}

void PinAttemptLimiter::recordFailure(const QString &peer, qint64 nowMs)
{
    if (m_limits.maxFailuresPerWindow > 0)
        m_recentFailures.append({nowMs, peer});
    if (m_addresses.size() >= kMaxAddressRecords && !m_addresses.contains(peer)) {
        // Longer than the longest backoff, so dropping a record never cuts a wait short.
        const qint64 stale = m_limits.maxBackoff.count() + m_limits.hostWindow.count();
        m_addresses.removeIf([&](const auto &entry) {
            return nowMs - entry.value().lastFailureMs > stale;
        });
    }
    AddressRecord &record = m_addresses[peer];
    ++record.failures;
    record.lastFailureMs = nowMs;
}

void PinAttemptLimiter::recordSuccess(const QString &peer)
{
    // The address's failures stay in the host-wide list until they age out.
    m_addresses.remove(peer);
}

std::optional<PinGuessingReport> PinAttemptLimiter::guessingToReport(qint64 nowMs)
{
    forgetOldFailures(nowMs);
    if (m_limits.maxFailuresPerWindow == 0 ||
        m_recentFailures.size() < m_limits.maxFailuresPerWindow)
        return std::nullopt;
    if (m_lastReportMs && nowMs - *m_lastReportMs < kPinGuessingReportInterval.count())
        return std::nullopt;
    m_lastReportMs = nowMs;
    PinGuessingReport report{.wrong = int(m_recentFailures.size()), .addresses = {}};
    for (const Failure &failure : std::as_const(m_recentFailures)) {
        if (!report.addresses.contains(failure.peer))
            report.addresses.append(failure.peer);
    }
    return report;
}

} // namespace qvo
