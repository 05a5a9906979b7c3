#pragma once

#include <QString>

#include <chrono>

namespace qvo {

// How long a pairing token shown in the host's QR codes stays good.
inline constexpr std::chrono::milliseconds kPairingTokenLifetime = std::chrono::minutes(10);

// The host's one-time pairing token: carried only in its QR codes and links, good once and for
// `lifetime`, then replaced. Times are milliseconds of a monotonic clock, given by the caller.
class PairingToken {
public:
    PairingToken(std::chrono::milliseconds lifetime, qint64 nowMs);

    const QString &value() const { return m_value; }
    qint64 expiresAtMs() const { return m_issuedMs + m_lifetime.count(); }
    bool isExpired(qint64 nowMs) const { return nowMs >= expiresAtMs(); }

    // A new token from now on; the old one is no longer good. The host renews it once it has
    // been used or has expired.
    void renew(qint64 nowMs);
    // Whether `candidate` is the current token and it has not expired; compared in constant time.
    bool matches(const QString &candidate, qint64 nowMs) const;

private:
    std::chrono::milliseconds m_lifetime;
    QString m_value;
    qint64 m_issuedMs = 0;
};

} // namespace qvo
