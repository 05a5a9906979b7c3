#pragma once

#include <QString>

namespace qvo {

// Whether `address` is an IP address that stays on this side of a router: loopback, link-local
// (169.254/16, fe80::/10), private IPv4 (10/8, 172.16/12, 192.168/16, also as IPv4-mapped IPv6)
// or unique-local IPv6 (fc00::/7). A host name, or any other address, is not.
bool isLocalNetworkAddress(const QString &address);

} // namespace qvo
