/*
 * Keeps a list of holder and code pairs so that several holders can share one key. claim() and
 * drop() keep each pair unique, and drop() tells its caller whether the code is now free.
 */
#include "virtual_input/held_claims.h"

#include <algorithm>

namespace qvo {

void HeldClaims::claim(Holder holder, const QString &code)
{
    // Without this check a repeated press would make heldBy() list the code twice.
    const bool already = std::any_of(m_claims.cbegin(), m_claims.cend(), [&](const Claim &claim) {
        return claim.holder == holder && claim.code == code;
    });
    if (!already)
        m_claims.append({holder, code});
}

bool HeldClaims::drop(Holder holder, const QString &code)
{
    m_claims.removeIf(
        [&](const Claim &claim) { return claim.holder == holder && claim.code == code; });
    // Looks only after the removal. If holders 0 and 1 both claim KEY_W, the first drop gives
    // false and the second true; a code nobody claimed gives true as well.
    return std::none_of(m_claims.cbegin(), m_claims.cend(),
                        [&](const Claim &claim) { return claim.code == code; });
}

QStringList HeldClaims::heldBy(Holder holder) const
{
    QStringList codes;
    for (const Claim &claim : m_claims) {
        if (claim.holder == holder)
            codes.append(claim.code);
    }
    return codes;
}

QStringList HeldClaims::held() const
{
    QStringList codes;
    for (const Claim &claim : m_claims) {
        if (!codes.contains(claim.code))
            codes.append(claim.code);
    }
    return codes;
}

} // namespace qvo
