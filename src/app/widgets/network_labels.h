#pragma once

#include "network/network_status.h"

#include <QString>

namespace qvo {

// What the screens call a transport: "Wi‑Fi / LAN", "USB cable", "Bluetooth" (a non-breaking
// hyphen in "Wi‑Fi").
QString transportLabel(TransportKind kind);
// What the screens call the link of an address: "Wi‑Fi / LAN", "Ethernet (cable)",
// "USB tether / cable", "Cellular", "Other network".
QString kindLabel(NetworkKind kind);
// The Material Icons ligature that stands for a kind of link.
QString kindIcon(NetworkKind kind);

} // namespace qvo
