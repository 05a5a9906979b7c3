/*
 * Turns the system's interface names and IPv4 addresses into classified endpoints and decides
 * which transports they can serve. `probe` runs `listEndpoints`, which filters, classifies,
 * removes repeats and sorts, and hands the result to `fromEndpoints` for the availability flags.
 * Callers then ask that snapshot for the endpoints of one transport or the preferred one.
 * Classification is by an ordered rule table, while cable capability is a separate test that also
 * looks at the address and name.
 */
#include "network/network_status.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QSet>

#include <algorithm>
#include <array>
#include <exception>

namespace qvo {

Q_LOGGING_CATEGORY(lcNetworkStatus, "qvo.network.status")

namespace {

// Indexed by the value of NetworkKind, so the order here must follow the enum's declaration.
constexpr std::array<QLatin1String, 5> kindNames = {
    QLatin1String("wifi"), QLatin1String("ethernet"), QLatin1String("usb"),
    QLatin1String("cellular"), QLatin1String("other")};
// Indexed by the value of TransportKind; `transportKindFromName` also turns an index back into the
// enum, so a reordering breaks both directions.
constexpr std::array<QLatin1String, 3> transportNames = {
    QLatin1String("lan"), QLatin1String("cable"), QLatin1String("bluetooth")};

bool startsWithBridge(const QString &name)
{
    return name.toLower().startsWith(QLatin1String("bridge"));
}

class SystemNetworkInterfaceList : public NetworkInterfaceList {
public:
    QList<NetworkInterfaceAddresses> interfaces() const override
    {
        QList<NetworkInterfaceAddresses> result;
        const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &interface : all) {
            if (interface.flags().testFlag(QNetworkInterface::IsLoopBack))
                continue;
            // An interface without IPv4 addresses is still listed, with an empty address list.
            NetworkInterfaceAddresses entry{interface.name(), {}};
            const QList<QNetworkAddressEntry> entries = interface.addressEntries();
            for (const QNetworkAddressEntry &address : entries) {
                if (address.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    entry.addresses.append(address.ip().toString());
            }
            result.append(entry);
        }
        return result;
    }
};

// The rules in the order they are tried; the first that holds decides.
enum class Match { contains, startsWith, equals, macUsbEn };
// `text` must be lower case, because names are lower-cased before they are compared; `macUsbEn`
// does not use it.
struct NameRule {
    Match match;
    QLatin1String text;
    NetworkKind kind;
};

// Order matters because the patterns overlap. "wlan0" also contains "lan", "tether" also contains
// "eth", and "enx…" also starts with "en", so the narrower rule has to come first. For example,
// "en0" stops at the Wi-Fi rule, "en5" at the Mac rule, and "enp3s0" falls through to the Ethernet
// rule for "en".
const std::array<NameRule, 25> nameRules = {{
    {Match::contains, QLatin1String("wlan"), NetworkKind::wifi},
    {Match::contains, QLatin1String("wifi"), NetworkKind::wifi},
    {Match::contains, QLatin1String("wi-fi"), NetworkKind::wifi},
    {Match::startsWith, QLatin1String("wl"), NetworkKind::wifi},
    {Match::equals, QLatin1String("en0"), NetworkKind::wifi},
    {Match::startsWith, QLatin1String("awdl"), NetworkKind::wifi},
    {Match::contains, QLatin1String("usb"), NetworkKind::usb},
    {Match::contains, QLatin1String("rndis"), NetworkKind::usb},
    {Match::contains, QLatin1String("tether"), NetworkKind::usb},
    {Match::contains, QLatin1String("ncm"), NetworkKind::usb},
    {Match::contains, QLatin1String("cdc"), NetworkKind::usb},
    {Match::startsWith, QLatin1String("enx"), NetworkKind::usb},
    {Match::contains, QLatin1String("iphone"), NetworkKind::usb},
    {Match::contains, QLatin1String("android"), NetworkKind::usb},
    {Match::startsWith, QLatin1String("bridge"), NetworkKind::usb},
    // Before the Ethernet rules: on a Mac every "en" but en0 is a USB or Thunderbolt link.
    {Match::macUsbEn, QLatin1String(), NetworkKind::usb},
    {Match::contains, QLatin1String("eth"), NetworkKind::ethernet},
    {Match::startsWith, QLatin1String("en"), NetworkKind::ethernet},
    {Match::contains, QLatin1String("lan"), NetworkKind::ethernet},
    {Match::contains, QLatin1String("rmnet"), NetworkKind::cellular},
    {Match::contains, QLatin1String("pdp"), NetworkKind::cellular},
    {Match::contains, QLatin1String("wwan"), NetworkKind::cellular},
    {Match::contains, QLatin1String("cellular"), NetworkKind::cellular},
    {Match::contains, QLatin1String("mobile"), NetworkKind::cellular},
    {Match::contains, QLatin1String("ccmni"), NetworkKind::cellular},
}};
// Compares with regard to case, so `name` must already be lower-cased.
bool matches(const NameRule &rule, const QString &name)
{
    switch (rule.match) {
    case Match::contains:
        return name.contains(rule.text);
    case Match::startsWith:
        return name.startsWith(rule.text);
    case Match::equals:
        return name == rule.text;
    case Match::macUsbEn:
        return NetworkStatus::isMacUsbEnInterface(name);
    }
    return false;
}

int cableScore(const NetworkEndpoint &endpoint)
{
    if (NetworkStatus::isAndroidTetherSubnet(endpoint.address))
        return 0;
    if (endpoint.kind == NetworkKind::usb)
        return 1;
    if (startsWithBridge(endpoint.interfaceName))
        return 2;
    return 3;
}

} // namespace

QLatin1String toName(TransportKind kind)
{
    return transportNames[size_t(kind)];
}

// Only the exact lower-case names match: "cable" is found at index 1 and becomes
// TransportKind::cable, while "LAN" gives none.
std::optional<TransportKind> transportKindFromName(QStringView name)
{
    for (size_t i = 0; i < transportNames.size(); ++i) {
        if (name == transportNames[i])
            return TransportKind(i);
    }
    return std::nullopt;
}

QLatin1String toName(NetworkKind kind)
{
    return kindNames[size_t(kind)];
}

bool NetworkEndpoint::isCableCapable() const
{
    return NetworkStatus::isCableCapable(address, interfaceName, kind);
}

TransportAvailability TransportAvailability::fromEndpoints(QList<NetworkEndpoint> endpoints)
{
    TransportAvailability availability;
    // A USB endpoint counts here although `endpointsFor(lan)` leaves it out; `preferredEndpoint`
    // covers that case with its fallback.
    availability.lanAvailable =
        std::any_of(endpoints.cbegin(), endpoints.cend(),
                    [](const NetworkEndpoint &e) { return e.kind != NetworkKind::cellular; });
    availability.cableAvailable =
        std::any_of(endpoints.cbegin(), endpoints.cend(),
                    [](const NetworkEndpoint &e) { return e.isCableCapable(); });
    // Moved last, since both flags are read from the parameter and the move may leave it empty.
    availability.endpoints = std::move(endpoints);
    return availability;
}

// The lan and cable lists can overlap: "bridge-wlan" is classified as Wi-Fi by an earlier rule,
// yet its prefix makes it cable-capable.
QList<NetworkEndpoint> TransportAvailability::endpointsFor(TransportKind kind) const
{
    QList<NetworkEndpoint> result;
    switch (kind) {
    case TransportKind::lan:
        std::copy_if(endpoints.cbegin(), endpoints.cend(), std::back_inserter(result),
                     [](const NetworkEndpoint &e) {
                         return e.kind == NetworkKind::wifi || e.kind == NetworkKind::ethernet ||
                                e.kind == NetworkKind::other;
                     });
        return result;
    case TransportKind::cable:
        std::copy_if(endpoints.cbegin(), endpoints.cend(), std::back_inserter(result),
                     [](const NetworkEndpoint &e) { return e.isCableCapable(); });
        return NetworkStatus::sortCableEndpoints(std::move(result));
    case TransportKind::bluetooth:
        return result;
    }
    return result;
}

std::optional<NetworkEndpoint> TransportAvailability::preferredEndpoint(TransportKind kind) const
{
    if (const QList<NetworkEndpoint> usable = endpointsFor(kind); !usable.isEmpty())
        return usable.first();
    // Only lan falls back. With just a USB "en5" and a cellular "rmnet0", the lan list is empty
    // and the address of "en5" is returned; with "rmnet0" alone, its own address is.
    if (kind != TransportKind::lan || endpoints.isEmpty())
        return std::nullopt;
    const auto nonCellular =
        std::find_if(endpoints.cbegin(), endpoints.cend(),
                     [](const NetworkEndpoint &e) { return e.kind != NetworkKind::cellular; });
    return nonCellular != endpoints.cend() ? *nonCellular : endpoints.first();
}

// Created on first use and then shared by all callers; it holds no state, as each `interfaces()`
// call asks the system afresh.
std::shared_ptr<const NetworkInterfaceList> NetworkInterfaceList::system()
{
    static const auto instance = std::make_shared<const SystemNetworkInterfaceList>();
    return instance;
}

TransportAvailability NetworkStatus::probe(std::shared_ptr<const NetworkInterfaceList> interfaces)
{
    return TransportAvailability::fromEndpoints(listEndpoints(std::move(interfaces)));
}

// `interfaces` must not be null. A std::exception from it is logged and leaves `listed` empty, so
// the rest runs through to an empty result.
QList<NetworkEndpoint> NetworkStatus::listEndpoints(std::shared_ptr<const NetworkInterfaceList> interfaces)
{
    QList<NetworkInterfaceAddresses> listed;
    try {
        listed = interfaces->interfaces();
    } catch (const std::exception &error) {
        qCWarning(lcNetworkStatus) << "cannot list network interfaces:" << error.what();
    }

    QList<NetworkEndpoint> endpoints;
    // Addresses accepted so far, compared as text; the first interface to offer one keeps it.
    QSet<QString> taken;
    for (const NetworkInterfaceAddresses &interface : std::as_const(listed)) {
        for (const QString &address : interface.addresses) {
            const QHostAddress host(address);
            if (host.isLoopback())
                continue;
            // Classified before the link-local test, because that test depends on the kind.
            const NetworkEndpoint endpoint{address, interface.name,
                                           classifyInterface(interface.name, address)};
            // A self-assigned address is only reachable across a direct cable.
            if (host.isLinkLocal() && !endpoint.isCableCapable())
                continue;
            if (taken.contains(address))
                continue;
            // Marked only once the filters have passed: a 169.254.x.x address skipped on "wlan0"
            // can still be taken from "en5" later in the list.
            taken.insert(address);
            endpoints.append(endpoint);
        }
    }
    // The stable sort keeps the system's order within a kind. Kinds compare by declaration order,
    // so unclassified endpoints come last, even after cellular ones.
    std::stable_sort(
        endpoints.begin(), endpoints.end(),
        [](const NetworkEndpoint &a, const NetworkEndpoint &b) { return a.kind < b.kind; });
    return endpoints;
}

NetworkKind NetworkStatus::classifyInterface(const QString &name, const QString &address)
{
    if (isAndroidTetherSubnet(address))
        return NetworkKind::usb;
    const QString lower = name.toLower();
    const auto rule = std::find_if(nameRules.cbegin(), nameRules.cend(),
                                   [&lower](const NameRule &r) { return matches(r, lower); });
    return rule != nameRules.cend() ? rule->kind : NetworkKind::other;
}

// The name and address are tested again besides the kind, because an earlier name rule, or a
// caller building its own endpoint, may have given another kind.
bool NetworkStatus::isCableCapable(const QString &address, const QString &name, NetworkKind kind)
{
    return kind == NetworkKind::usb || isAndroidTetherSubnet(address) || startsWithBridge(name) ||
           isMacUsbEnInterface(name);
}

bool NetworkStatus::isMacUsbEnInterface(const QString &name)
{
    const QString lower = name.toLower();
    if (!lower.startsWith(QLatin1String("en")))
        return false;
    // A view into `lower`, which must outlive it. "en10" leaves "10" and passes; "en" leaves
    // nothing and "enp3s0" leaves "p3s0", so both fail.
    const QStringView digits = QStringView(lower).mid(2);
    return !digits.isEmpty() && digits != QLatin1String("0") &&
           std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Works on the text alone and needs exactly four dot-separated parts; the last one is not
// examined.
bool NetworkStatus::isAndroidTetherSubnet(const QString &address)
{
    const QStringList parts = address.split(u'.');
    if (parts.size() != 4 || parts[0] != QLatin1String("192") || parts[1] != QLatin1String("168"))
        return false;
    bool ok = false;
    const int third = parts[2].toInt(&ok);
    return ok && (third == 42 || third == 43);
}

QList<NetworkEndpoint> NetworkStatus::sortCableEndpoints(QList<NetworkEndpoint> endpoints)
{
    std::stable_sort(endpoints.begin(), endpoints.end(),
                     [](const NetworkEndpoint &a, const NetworkEndpoint &b) {
                         const int scoreA = cableScore(a);
                         const int scoreB = cableScore(b);
                         return scoreA != scoreB ? scoreA < scoreB : a.address < b.address;
                     });
    return endpoints;
}

} // namespace qvo
