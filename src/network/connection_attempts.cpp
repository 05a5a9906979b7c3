/*
 * Counts attempts per address in two buckets, the current period and the one before, instead of
 * storing a time for each attempt. record() and forgive() first bring an entry up to the present
 * period with moveTo(), while recent() and the eviction work out the same count through recentOf()
 * without changing the entry.
 */
#include "network/connection_attempts.h"

#include <algorithm>
#include <limits>

namespace qvo {

// Both are raised to at least 1: a period of 0 would divide by zero, and with no capacity
// forgetQuietest() would run on an empty table.
ConnectionAttempts::ConnectionAttempts(std::chrono::milliseconds period, int capacity)
    : m_periodMs(std::max<qint64>(1, period.count())), m_capacity(std::max(1, capacity))
{
}

int ConnectionAttempts::recentOf(const Entry &entry, qint64 period) const
{
    if (period == entry.period)
        return entry.current + entry.previous;
    if (period == entry.period + 1)
        return entry.current;
    return 0;
}

int ConnectionAttempts::record(const QHostAddress &address, qint64 now)
{
    // With a period of 10000, an attempt at 9999 falls in period 0, counts as previous from 10000
    // and is gone at 20000.
    const qint64 period = now / m_periodMs;
    auto found = m_entries.find(address);
    if (found == m_entries.end()) {
        // Only an unknown address gets here, so a known one never pushes another out.
        if (m_entries.size() >= m_capacity)
            forgetQuietest(period);
        found = m_entries.insert(address, Entry{.period = period});
    }
    Entry &entry = *found;
    moveTo(entry, period);
    // Saturates rather than wrapping, however long a peer keeps trying.
    if (entry.current < std::numeric_limits<int>::max() / 2)
        ++entry.current;
    // Each bucket stops at half the int range, so this sum cannot overflow.
    return entry.current + entry.previous;
}

int ConnectionAttempts::recent(const QHostAddress &address, qint64 now) const
{
    const auto found = m_entries.constFind(address);
    return found == m_entries.cend() ? 0 : recentOf(*found, now / m_periodMs);
}

void ConnectionAttempts::forgive(const QHostAddress &address, qint64 now)
{
    const auto found = m_entries.find(address);
    if (found == m_entries.end())
        return;
    Entry &entry = *found;
    // Ages the entry first, so that an attempt from the last period is taken from previous and an
    // expired one is not taken back at all.
    moveTo(entry, now / m_periodMs);
    if (entry.current > 0)
        --entry.current;
    else if (entry.previous > 0)
        --entry.previous;
}

void ConnectionAttempts::moveTo(Entry &entry, qint64 period)
{
    if (period != entry.period) {
        // Only the directly preceding period carries over; after a longer gap, or a clock that
        // went back, both buckets start at 0.
        entry.previous = period == entry.period + 1 ? entry.current : 0;
        entry.current = 0;
        entry.period = period;
    }
}

void ConnectionAttempts::forgetQuietest(qint64 period)
{
    auto quietest = m_entries.begin();
    int fewest = std::numeric_limits<int>::max();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const int attempts = recentOf(*it, period);
        if (attempts < fewest) {
            fewest = attempts;
            quietest = it;
            // Nothing can be quieter than 0, so the scan, otherwise over the whole table, can end.
            if (attempts == 0)
                break;
        }
    }
    m_entries.erase(quietest);
}

} // namespace qvo
