#pragma once

#include <QHash>
#include <QHostAddress>

#include <chrono>

namespace qvo {

// How long a connection attempt counts against its address: attempts of the current period and
// of the one before count, so an attempt weighs for one to two periods.
inline constexpr std::chrono::milliseconds kAttemptPeriod{10000};
// Addresses remembered at most. An IPv6 peer may use many addresses, so the table must not grow
// with them; forgetting an address can only make it look quieter than it is.
inline constexpr int kRememberedAddresses = 1024;

// Recent connection attempts per source address, so that the host can tell a peer that
// reconnects thousands of times a second from a phone that connects once. Times are
// milliseconds on one monotonic clock, chosen by the caller.
class ConnectionAttempts {
public:
    explicit ConnectionAttempts(std::chrono::milliseconds period = kAttemptPeriod,
                                int capacity = kRememberedAddresses);

    // Counts an attempt from `address` at `now` and returns its recent attempts, this one
    // included. When the table is full, a new address takes the place of the quietest one.
    int record(const QHostAddress &address, qint64 now);
    // Attempts from `address` in the current and the previous period; 0 for an address not
    // remembered.
    int recent(const QHostAddress &address, qint64 now) const;
    // Takes back one recent attempt of `address`: one that ended welcomed, by a peer holding the
    // PIN or the code, is no noise, so a phone that comes back often never looks like a flood.
    void forgive(const QHostAddress &address, qint64 now);

    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        qint64 period = 0;
        int current = 0;
        int previous = 0;
    };

    int recentOf(const Entry &entry, qint64 period) const;
    static void moveTo(Entry &entry, qint64 period);
    void forgetQuietest(qint64 period);

    qint64 m_periodMs;
    int m_capacity;
    QHash<QHostAddress, Entry> m_entries;
};

} // namespace qvo
