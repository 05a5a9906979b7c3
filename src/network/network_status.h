#pragma once

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qvo {

// Declared in order of preference: endpoints are listed Wi-Fi first.
enum class NetworkKind { wifi, ethernet, usb, cellular, other };
enum class TransportKind { lan, cable, bluetooth };

QLatin1String toName(NetworkKind kind);
// "lan", "cable", "bluetooth": how the screens name a transport between each other.
QLatin1String toName(TransportKind kind);
std::optional<TransportKind> transportKindFromName(QStringView name);

// One local IPv4 address and the link it sits on.
struct NetworkEndpoint {
    // Dotted decimal.
    QString address;
    // As the system reports it ("en0", "wlan0").
    QString interfaceName;
    NetworkKind kind = NetworkKind::other;

    bool isCableCapable() const;

    friend bool operator==(const NetworkEndpoint &, const NetworkEndpoint &) = default;
};

// One probe's verdict on which transports can work and which address each should advertise.
struct TransportAvailability {
    // Some endpoint is not cellular.
    bool lanAvailable = false;
    // Some endpoint is cable-capable.
    bool cableAvailable = false;
    bool bluetoothAvailable = false;
    // In the order of NetworkStatus::listEndpoints.
    QList<NetworkEndpoint> endpoints;

    // The availability of `endpoints`, which keep their order.
    static TransportAvailability fromEndpoints(QList<NetworkEndpoint> endpoints);

    // lan: Wi-Fi, Ethernet and unclassified endpoints in `endpoints` order; cable: the
    // cable-capable ones, best first; bluetooth: none.
    QList<NetworkEndpoint> endpointsFor(TransportKind kind) const;
    // The address to show and put in the QR code. For lan with no lan endpoint, the first
    // non-cellular endpoint, else the first endpoint: a host reachable only over a USB tether or
    // a phone's own network still has something to show.
    std::optional<NetworkEndpoint> preferredEndpoint(TransportKind kind) const;
};

// One network interface as the system lists it.
struct NetworkInterfaceAddresses {
    QString name;
    // IPv4 only, dotted decimal, in the system's order.
    QStringList addresses;
};

// The system's list of network interfaces, behind a seam so that tests can supply a table.
class NetworkInterfaceList {
public:
    virtual ~NetworkInterfaceList() = default;

    // Every interface except loopback ones, in the system's order, with its IPv4 addresses
    // including link-local ones. Throws a std::exception when the system refuses to list them.
    virtual QList<NetworkInterfaceAddresses> interfaces() const = 0;

    // The list QNetworkInterface reports.
    static std::shared_ptr<const NetworkInterfaceList> system();
};

// Which local IPv4 addresses exist and what kind of link each is on. Everything is derived from
// interface names and addresses; nothing opens a connection.
class NetworkStatus {
public:
    // Never fails; with no endpoints both transports are unavailable.
    static TransportAvailability
    probe(std::shared_ptr<const NetworkInterfaceList> interfaces = NetworkInterfaceList::system());

    // The usable endpoints, sorted by kind in NetworkKind order, otherwise in the system's order.
    // Loopback addresses, link-local addresses that cannot carry the cable transport and repeats
    // of an address already listed (from any interface) are left out. Never fails: when the
    // system refuses to list its interfaces the result is empty.
    static QList<NetworkEndpoint> listEndpoints(
        std::shared_ptr<const NetworkInterfaceList> interfaces = NetworkInterfaceList::system());

    // The first matching rule decides: an Android tether address is usb whatever the name; then
    // Wi-Fi names (wlan…, wl…, and en0, the Mac's Wi-Fi), USB and tether names (en1… on a Mac),
    // Ethernet names, cellular names; anything else is other. Names compare lower-cased.
    static NetworkKind classifyInterface(const QString &name, const QString &address);
    static bool isCableCapable(const QString &address, const QString &name, NetworkKind kind);
    // "en" and one or more ASCII digits other than exactly "0", any case: en1, en7, en00.
    static bool isMacUsbEnInterface(const QString &name);
    // 192.168.42.x or 192.168.43.x, the subnets Android phones give out when tethering over USB.
    static bool isAndroidTetherSubnet(const QString &address);
    // Android tether addresses first, then other usb endpoints, then bridges, then the rest; ties
    // by address text, compared character by character.
    static QList<NetworkEndpoint> sortCableEndpoints(QList<NetworkEndpoint> endpoints);
};

} // namespace qvo
