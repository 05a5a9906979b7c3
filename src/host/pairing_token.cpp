#include "host/pairing_token.h"

#include "protocol/pairing_payload.h"

namespace qvo {

PairingToken::PairingToken(std::chrono::milliseconds lifetime, qint64 nowMs)
    : m_lifetime(lifetime)
{
    renew(nowMs);
}

void PairingToken::renew(qint64 nowMs)
{
    m_value = generatePairingToken();
    m_issuedMs = nowMs;
}

bool PairingToken::matches(const QString &candidate, qint64 nowMs) const
{
    // Both parts are always computed, so the time taken tells nothing either.
    const bool same = sameSecret(candidate, m_value);
    return same && !isExpired(nowMs);
}

} // namespace qvo
