/*
 * Decides from the text of an address alone, without a name lookup, whether it is local: the
 * address classes Qt knows come first, then a table of IPv4 ranges.
 */
#include "network/address_scope.h"

#include <QHostAddress>

#include <array>
#include <utility>

namespace qvo {

bool isLocalNetworkAddress(const QString &address)
{
    QHostAddress ip;
    if (!ip.setAddress(address))
        return false;
    if (ip.isLoopback() || ip.isLinkLocal() || ip.isUniqueLocalUnicast())
        return true;
    bool v4 = false;
    const quint32 bits = ip.toIPv4Address(&v4);
    // An IPv6 address with no IPv4 form has had its chance above.
    if (!v4)
        return false;
    // Private, loopback and link-local IPv4, judged here for IPv4-mapped IPv6 addresses too.
    constexpr std::array<std::pair<quint32, int>, 5> local{{
        {0x0A000000, 8}, {0xAC100000, 12}, {0xC0A80000, 16}, {0x7F000000, 8}, {0xA9FE0000, 16}}};
    for (const auto &[network, length] : local) {
        if ((bits >> (32 - length)) == (network >> (32 - length)))
            return true;
    }
    return false;
}

} // namespace qvo
