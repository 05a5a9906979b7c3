/*
 * Checks how network interfaces are sorted into kinds and turned into a list of endpoints, and
 * which transports are then reported as available. Fixed interface tables take the place of the
 * system's list, so the results do not depend on the machine; systemListIsIpv4WithoutLoopback() is
 * the exception and checks general properties of the real list. A table goes through
 * NetworkStatus::listEndpoints() or probe(), and describe() turns the endpoints into text lines
 * for comparison. The small name and address rules are also tested directly, as the list and the
 * ranking build on them.
 */
#include "network/address_scope.h"
#include "network/network_status.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTest>

#include <stdexcept>

using namespace qvo;
using namespace Qt::StringLiterals;

namespace {

using Interfaces = QList<NetworkInterfaceAddresses>;

// Lists a fixed table, or refuses to list anything.
class TableInterfaceList : public NetworkInterfaceList {
public:
    explicit TableInterfaceList(Interfaces table) : m_table(std::move(table)) {}
    // Returns the pointer as the base type, shared and const, ready to pass to listEndpoints() and
    // probe().
    static std::shared_ptr<const NetworkInterfaceList> of(Interfaces table)
    {
        return std::make_shared<const TableInterfaceList>(std::move(table));
    }

    // Gives the same answer on every call, which lets probesTransports() list one table twice and
    // compare the results.
    QList<NetworkInterfaceAddresses> interfaces() const override { return m_table; }

private:
    Interfaces m_table;
};

// Stands for a system that does not allow listing. The text it throws has to turn up again in the
// warning expected by refusedListingGivesNoEndpoints().
class RefusingInterfaceList : public NetworkInterfaceList {
public:
    QList<NetworkInterfaceAddresses> interfaces() const override
    {
        throw std::runtime_error("getifaddrs: Operation not permitted");
    }
};

// "wlan0 192.168.1.5 wifi": one line per endpoint, so a failing comparison shows the whole list.
QStringList describe(const QList<NetworkEndpoint> &endpoints)
{
    QStringList lines;
    for (const NetworkEndpoint &e : endpoints)
        lines.append(e.interfaceName + u' ' + e.address + u' ' + toName(e.kind));
    return lines;
}

// Borrows the list version for a single endpoint, so both print alike; an empty optional becomes
// "none", the word used in the rows of probesTransports_data().
QString describe(const std::optional<NetworkEndpoint> &endpoint)
{
    return endpoint ? describe(QList<NetworkEndpoint>{*endpoint}).first() : u"none"_s;
}

} // namespace

class TstNetworkStatus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void classifiesInterfaces_data();
    void classifiesInterfaces();
    void recognisesMacUsbEnNames_data();
    void recognisesMacUsbEnNames();
    void recognisesAndroidTetherSubnet_data();
    void recognisesAndroidTetherSubnet();

    void listsEndpoints_data();
    void listsEndpoints();
    void refusedListingGivesNoEndpoints();
    void systemListIsIpv4WithoutLoopback();

    void probesTransports_data();
    void probesTransports();
    void sortsCableEndpointsByScoreThenAddressText();
    void localNetworkAddresses_data();
    void localNetworkAddresses();
};

// The rows fix an order of precedence as well as single names: a tether address outranks the
// interface name, and a USB-like name outranks an Ethernet-like one.
void TstNetworkStatus::classifiesInterfaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<NetworkKind>("kind");
    QTest::addColumn<bool>("cableCapable");

    // Lies outside the tether subnets, so in the rows that use it the name alone decides the kind.
    const QString lanAddress = u"10.0.0.7"_s;
    QTest::newRow("tether address beats wlan name")
        << u"wlan0"_s << u"192.168.43.5"_s << NetworkKind::usb << true;
    QTest::newRow("tether address on eth0")
        << u"eth0"_s << u"192.168.42.10"_s << NetworkKind::usb << true;
    // The counterpart to the row above: with 44 as the third part the address says nothing, and
    // the name eth0 decides.
    QTest::newRow("192.168.44 is no tether")
        << u"eth0"_s << u"192.168.44.1"_s << NetworkKind::ethernet << false;
    QTest::newRow("wlan0") << u"wlan0"_s << lanAddress << NetworkKind::wifi << false;
    QTest::newRow("upper case") << u"WLAN0"_s << lanAddress << NetworkKind::wifi << false;
    QTest::newRow("Wi-Fi") << u"Wi-Fi"_s << lanAddress << NetworkKind::wifi << false;
    QTest::newRow("wifi0") << u"wifi0"_s << lanAddress << NetworkKind::wifi << false;
    QTest::newRow("wlp2s0") << u"wlp2s0"_s << lanAddress << NetworkKind::wifi << false;
    // The bare en0 counts as Wi-Fi, while en followed by another number, such as en5 below, counts
    // as USB.
    QTest::newRow("en0") << u"en0"_s << lanAddress << NetworkKind::wifi << false;
    QTest::newRow("awdl0") << u"awdl0"_s << lanAddress << NetworkKind::wifi << false;
    QTest::newRow("usb0") << u"usb0"_s << lanAddress << NetworkKind::usb << true;
    QTest::newRow("rndis0") << u"rndis0"_s << lanAddress << NetworkKind::usb << true;
    // Contains "ether" as well, yet must come out as USB; cdc_ether below has the same overlap.
    QTest::newRow("tether name") << u"ap-tether"_s << lanAddress << NetworkKind::usb << true;
    QTest::newRow("ncm0") << u"ncm0"_s << lanAddress << NetworkKind::usb << true;
    QTest::newRow("cdc_ether") << u"cdc_ether"_s << lanAddress << NetworkKind::usb << true;
    QTest::newRow("enx") << u"enx00e04c680001"_s << lanAddress << NetworkKind::usb << true;
    QTest::newRow("iPhone USB") << u"iPhone USB"_s << lanAddress << NetworkKind::usb << true;
    QTest::newRow("android") << u"android0"_s << lanAddress << NetworkKind::usb << true;
    QTest::newRow("bridge100") << u"bridge100"_s << lanAddress << NetworkKind::usb << true;
    QTest::newRow("en5") << u"en5"_s << lanAddress << NetworkKind::usb << true;
    QTest::newRow("eth0") << u"eth0"_s << lanAddress << NetworkKind::ethernet << false;
    QTest::newRow("usb name beats eth") << u"usb-eth0"_s << lanAddress << NetworkKind::usb << true;
    // The trailing letter makes this neither en0 nor en with a number, so it falls through to
    // Ethernet.
    QTest::newRow("en0a") << u"en0a"_s << lanAddress << NetworkKind::ethernet << false;
    QTest::newRow("en alone") << u"en"_s << lanAddress << NetworkKind::ethernet << false;
    QTest::newRow("eno1") << u"eno1"_s << lanAddress << NetworkKind::ethernet << false;
    // One letter away from wlan, and must not be taken for Wi-Fi.
    QTest::newRow("vlan10") << u"vlan10"_s << lanAddress << NetworkKind::ethernet << false;
    QTest::newRow("rmnet_data0") << u"rmnet_data0"_s << lanAddress << NetworkKind::cellular
                                 << false;
    QTest::newRow("pdp_ip0") << u"pdp_ip0"_s << lanAddress << NetworkKind::cellular << false;
    QTest::newRow("wwan0") << u"wwan0"_s << lanAddress << NetworkKind::cellular << false;
    QTest::newRow("Cellular") << u"Cellular"_s << lanAddress << NetworkKind::cellular << false;
    QTest::newRow("mobile0") << u"mobile0"_s << lanAddress << NetworkKind::cellular << false;
    QTest::newRow("ccmni0") << u"ccmni0"_s << lanAddress << NetworkKind::cellular << false;
    // Matches none of the name groups above, which leaves the kind "other".
    QTest::newRow("utun3") << u"utun3"_s << lanAddress << NetworkKind::other << false;
    QTest::newRow("docker0") << u"docker0"_s << lanAddress << NetworkKind::other << false;
}

void TstNetworkStatus::classifiesInterfaces()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(NetworkKind, kind);
    QFETCH(bool, cableCapable);

    // Compares the names of the kinds, so a failure prints words and not bare enum numbers.
    QCOMPARE(toName(NetworkStatus::classifyInterface(name, address)), toName(kind));
    // Address first and name second, the reverse of classifyInterface() above. Both are QStrings,
    // so swapping them would still compile.
    QCOMPARE(NetworkStatus::isCableCapable(address, name, kind), cableCapable);
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE((NetworkEndpoint{address, name, kind}.isCableCapable()), cableCapable);
}

void TstNetworkStatus::recognisesMacUsbEnNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("macUsb");

    QTest::newRow("en1") << u"en1"_s << true;
    QTest::newRow("en7") << u"en7"_s << true;
    // Judged as text and not as a number: en00 is not the string en0, so it passes although its
    // digits amount to zero.
    QTest::newRow("en00") << u"en00"_s << true;
    QTest::newRow("EN12") << u"EN12"_s << true;
    QTest::newRow("en0") << u"en0"_s << false;
    QTest::newRow("en") << u"en"_s << false;
    QTest::newRow("en1a") << u"en1a"_s << false;
    QTest::newRow("xen1") << u"xen1"_s << false;
    // U+0661 is an Arabic-Indic digit. QChar::isDigit() would accept it, so the check has to be
    // limited to 0 to 9.
    QTest::newRow("non-ASCII digit") << u"en\u0661"_s << false;
}

void TstNetworkStatus::recognisesMacUsbEnNames()
{
    QFETCH(QString, name);
    QFETCH(bool, macUsb);

    QCOMPARE(NetworkStatus::isMacUsbEnInterface(name), macUsb);
}

void TstNetworkStatus::recognisesAndroidTetherSubnet_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("tether");

    QTest::newRow("42") << u"192.168.42.129"_s << true;
    QTest::newRow("43") << u"192.168.43.1"_s << true;
    // The leading zero is dropped when the part is read as a number: 042 becomes 42 and matches.
    QTest::newRow("third part read as a number") << u"192.168.042.7"_s << true;
    QTest::newRow("44") << u"192.168.44.1"_s << false;
    QTest::newRow("41") << u"192.168.41.1"_s << false;
    QTest::newRow("other first part") << u"10.168.42.1"_s << false;
    // Exactly four parts are required; this row has one too few and the next has one too many.
    QTest::newRow("three parts") << u"192.168.42"_s << false;
    QTest::newRow("five parts") << u"192.168.42.1.5"_s << false;
    QTest::newRow("third not a number") << u"192.168.4x.1"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TstNetworkStatus::recognisesAndroidTetherSubnet()
{
    QFETCH(QString, address);
    QFETCH(bool, tether);

    QCOMPARE(NetworkStatus::isAndroidTetherSubnet(address), tether);
}

void TstNetworkStatus::listsEndpoints_data()
{
    QTest::addColumn<Interfaces>("interfaces");
    QTest::addColumn<QStringList>("endpoints");

    QTest::newRow("no interfaces") << Interfaces{} << QStringList{};
    // The expected order of kinds is wifi, ethernet, usb, cellular, other. Within wifi, wlan1
    // stays ahead of wlan0 because the table lists it first, so the sort must be stable. The two
    // addresses of wlan0 become two endpoints.
    QTest::newRow("sorted by kind, system order within a kind")
        << Interfaces{{u"utun3"_s, {u"10.8.0.2"_s}},
                      {u"eth0"_s, {u"192.168.1.20"_s}},
                      {u"wlan1"_s, {u"10.0.0.3"_s}},
                      {u"rmnet0"_s, {u"10.1.1.1"_s}},
                      {u"usb0"_s, {u"192.168.42.129"_s}},
                      {u"wlan0"_s, {u"192.168.1.21"_s, u"192.168.2.21"_s}}}
        << QStringList{u"wlan1 10.0.0.3 wifi"_s,     u"wlan0 192.168.1.21 wifi"_s,
                       u"wlan0 192.168.2.21 wifi"_s, u"eth0 192.168.1.20 ethernet"_s,
                       u"usb0 192.168.42.129 usb"_s, u"rmnet0 10.1.1.1 cellular"_s,
                       u"utun3 10.8.0.2 other"_s};
    // Both addresses are link-local. The one on en6 stays because that name counts as USB, and the
    // one on utun1 is dropped.
    QTest::newRow("link-local kept only where a cable can reach it")
        << Interfaces{{u"utun1"_s, {u"169.254.10.3"_s}}, {u"en6"_s, {u"169.254.10.2"_s}}}
        << QStringList{u"en6 169.254.10.2 usb"_s};
    // A dropped link-local address must not claim the address for the interface that can use it.
    QTest::newRow("dropped link-local does not hide a later copy")
        << Interfaces{{u"utun1"_s, {u"169.254.10.2"_s}}, {u"en6"_s, {u"169.254.10.2"_s}}}
        << QStringList{u"en6 169.254.10.2 usb"_s};
    // Wi-Fi sorts before Ethernet, yet eth0 keeps the address. Duplicates therefore have to be
    // removed in system order, before sorting by kind.
    QTest::newRow("same address twice: the first interface wins")
        << Interfaces{{u"eth0"_s, {u"10.0.0.5"_s}}, {u"wlan0"_s, {u"10.0.0.5"_s}}}
        << QStringList{u"eth0 10.0.0.5 ethernet"_s};
    // The address is filtered out by itself; the second address of the same interface must
    // survive.
    QTest::newRow("loopback address on another interface")
        << Interfaces{{u"dummy0"_s, {u"127.0.0.2"_s, u"10.9.9.9"_s}}}
        << QStringList{u"dummy0 10.9.9.9 other"_s};
}

void TstNetworkStatus::listsEndpoints()
{
    QFETCH(Interfaces, interfaces);
    QFETCH(QStringList, endpoints);

    const QList<NetworkEndpoint> listed =
        NetworkStatus::listEndpoints(TableInterfaceList::of(interfaces));
    QCOMPARE(describe(listed), endpoints);
}

void TstNetworkStatus::refusedListingGivesNoEndpoints()
{
    const auto refusing = std::make_shared<const RefusingInterfaceList>();

    // Has to come before the call that logs. The text is the prefix plus the message of the
    // exception, and the test also fails if the warning never arrives.
    QTest::ignoreMessage(QtWarningMsg,
                         "cannot list network interfaces: getifaddrs: Operation not permitted");
    // The exception must not leave probe(): the result is an empty list with both transports
    // unavailable.
    const TransportAvailability availability = NetworkStatus::probe(refusing);
    QVERIFY(availability.endpoints.isEmpty());
    QVERIFY(!availability.lanAvailable);
    QVERIFY(!availability.cableAvailable);
}

void TstNetworkStatus::systemListIsIpv4WithoutLoopback()
{
    // What is listed depends on the machine, so the loops check each entry and expect no
    // particular one. On a machine without a network they have nothing to check and the test
    // passes.
    const QList<NetworkInterfaceAddresses> listed = NetworkInterfaceList::system()->interfaces();
    for (const NetworkInterfaceAddresses &interface : listed) {
        QVERIFY2(!QNetworkInterface::interfaceFromName(interface.name)
                      .flags()
                      .testFlag(QNetworkInterface::IsLoopBack),
                 qPrintable(interface.name));
        for (const QString &address : interface.addresses)
            QCOMPARE(QHostAddress(address).protocol(), QAbstractSocket::IPv4Protocol);
    }
    // Called without a table, unlike in the other tests.
    const QList<NetworkEndpoint> endpoints = NetworkStatus::listEndpoints();
    for (const NetworkEndpoint &endpoint : endpoints)
        QVERIFY2(!QHostAddress(endpoint.address).isLoopback(), qPrintable(endpoint.address));
}

void TstNetworkStatus::probesTransports_data()
{
    QTest::addColumn<Interfaces>("interfaces");
    QTest::addColumn<bool>("lanAvailable");
    QTest::addColumn<bool>("cableAvailable");
    QTest::addColumn<QStringList>("lanEndpoints");
    QTest::addColumn<QStringList>("cableEndpoints");
    QTest::addColumn<QString>("preferredLan");
    QTest::addColumn<QString>("preferredCable");

    QTest::newRow("nothing") << Interfaces{} << false << false << QStringList{} << QStringList{}
                             << u"none"_s << u"none"_s;
    // The preferred endpoint is a last resort and does not imply availability: the cellular
    // address is offered although lanAvailable is false and the LAN list is empty.
    QTest::newRow("only cellular: shown anyway, but no lan")
        << Interfaces{{u"rmnet_data0"_s, {u"10.20.30.40"_s}}} << false << false << QStringList{}
        << QStringList{} << u"rmnet_data0 10.20.30.40 cellular"_s << u"none"_s;
    // Here lanAvailable is true while the LAN list is empty, because the USB endpoint appears only
    // in the cable list but can carry LAN traffic too. Code that reads the LAN list alone would
    // miss it.
    QTest::newRow("only usb: lan falls back to it")
        << Interfaces{{u"en5"_s, {u"172.20.10.2"_s}}} << true << true << QStringList{}
        << QStringList{u"en5 172.20.10.2 usb"_s} << u"en5 172.20.10.2 usb"_s
        << u"en5 172.20.10.2 usb"_s;
    // The cellular interface comes first in the table, but USB is the better fallback for LAN.
    QTest::newRow("usb and cellular: lan falls back to usb")
        << Interfaces{{u"rmnet0"_s, {u"10.1.1.1"_s}}, {u"usb0"_s, {u"10.42.0.7"_s}}} << true << true
        << QStringList{} << QStringList{u"usb0 10.42.0.7 usb"_s} << u"usb0 10.42.0.7 usb"_s
        << u"usb0 10.42.0.7 usb"_s;
    // The tether address on en7 leads the cable list. The address ending in 10 comes before the
    // one ending in 9, which is not numeric order: as text, "1" sorts before "9". In the LAN list,
    // utun2 shows that kind "other" is included, after Wi-Fi.
    QTest::newRow("cable ranking")
        << Interfaces{{u"en5"_s, {u"10.0.0.9"_s}},
                      {u"bridge100"_s, {u"10.0.0.10"_s}},
                      {u"wlan0"_s, {u"192.168.1.5"_s}},
                      {u"en7"_s, {u"192.168.42.129"_s}},
                      {u"utun2"_s, {u"10.8.0.1"_s}}}
        << true << true << QStringList{u"wlan0 192.168.1.5 wifi"_s, u"utun2 10.8.0.1 other"_s}
        << QStringList{u"en7 192.168.42.129 usb"_s, u"bridge100 10.0.0.10 usb"_s,
                       u"en5 10.0.0.9 usb"_s}
        << u"wlan0 192.168.1.5 wifi"_s << u"en7 192.168.42.129 usb"_s;
}

void TstNetworkStatus::probesTransports()
{
    QFETCH(Interfaces, interfaces);
    QFETCH(bool, lanAvailable);
    QFETCH(bool, cableAvailable);
    QFETCH(QStringList, lanEndpoints);
    QFETCH(QStringList, cableEndpoints);
    QFETCH(QString, preferredLan);
    QFETCH(QString, preferredCable);

    const auto table = TableInterfaceList::of(interfaces);
    const TransportAvailability availability = NetworkStatus::probe(table);

    // The full list must be the same one listEndpoints() gives for this table, in the same order.
    QCOMPARE(describe(availability.endpoints),
             describe(NetworkStatus::listEndpoints(table)));
    QCOMPARE(availability.lanAvailable, lanAvailable);
    QCOMPARE(availability.cableAvailable, cableAvailable);
    QCOMPARE(describe(availability.endpointsFor(TransportKind::lan)), lanEndpoints);
    QCOMPARE(describe(availability.endpointsFor(TransportKind::cable)), cableEndpoints);
    QCOMPARE(describe(availability.preferredEndpoint(TransportKind::lan)), preferredLan);
    QCOMPARE(describe(availability.preferredEndpoint(TransportKind::cable)), preferredCable);

    // Holds for every row: probe() has no Bluetooth to report from an interface table, so the list
    // is empty and there is no preferred endpoint.
    QVERIFY(!availability.bluetoothAvailable);
    QVERIFY(availability.endpointsFor(TransportKind::bluetooth).isEmpty());
    QVERIFY(!availability.preferredEndpoint(TransportKind::bluetooth));
}

void TstNetworkStatus::sortsCableEndpointsByScoreThenAddressText()
{
    // Built by hand, so kinds need not agree with what classifyInterface() would return: wlan0 is
    // marked as Wi-Fi despite its tether address.
    const QList<NetworkEndpoint> endpoints{
        {u"10.0.0.1"_s, u"utun3"_s, NetworkKind::other},
        {u"10.0.0.2"_s, u"Bridge0"_s, NetworkKind::ethernet},
        {u"10.0.0.3"_s, u"usb0"_s, NetworkKind::usb},
        {u"192.168.42.9"_s, u"wlan0"_s, NetworkKind::wifi},
        {u"192.168.42.10"_s, u"usb1"_s, NetworkKind::usb},
    };

    // All five endpoints come back, so the function orders without filtering, even for utun3. The
    // two tether addresses lead, which puts wlan0 ahead of usb0: the address weighs more than the
    // kind. Between those two, the one ending in 10 precedes the one ending in 9, although the
    // input has them the other way round.
    QCOMPARE(describe(NetworkStatus::sortCableEndpoints(endpoints)),
             (QStringList{u"usb1 192.168.42.10 usb"_s, u"wlan0 192.168.42.9 wifi"_s,
                          u"usb0 10.0.0.3 usb"_s, u"Bridge0 10.0.0.2 ethernet"_s,
                          u"utun3 10.0.0.1 other"_s}));
}

void TstNetworkStatus::localNetworkAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("local");
    // Several rows sit on the edges of a range: with 172 as the first part, 16 and 31 are inside
    // and 32 is outside. An IPv4 address written in IPv6 form is judged by the IPv4 address within
    // it, so the two ::ffff rows differ. The shared range starting at 100.64 does not count as
    // local.
    const std::pair<const char *, bool> rows[] = {
        {"10.1.2.3", true},           {"172.16.0.1", true},         {"172.31.255.254", true},
        {"172.32.0.1", false},        {"192.168.1.20", true},       {"192.169.0.1", false},
        {"127.0.0.1", true},          {"169.254.3.4", true},        {"::1", true},
        {"fe80::1", true},            {"fd12:3456::1", true},       {"::ffff:192.168.1.2", true},
        {"::ffff:8.8.8.8", false},    {"8.8.8.8", false},           {"100.64.0.1", false},
        {"2001:db8::1", false},       {"localhost", false},         {"studio.example", false},
        {"", false},
    };
    // The empty address gets the row name "empty", since a blank name could not be recognised in
    // the test output.
    for (const auto &[address, local] : rows)
        QTest::newRow(*address ? address : "empty") << QString::fromLatin1(address) << local;
}

// A host name is not judged by what it resolves to: a link may name anything.
void TstNetworkStatus::localNetworkAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, local);
    QCOMPARE(isLocalNetworkAddress(address), local);
}

// Creates a QCoreApplication for the run but needs no display.
QTEST_GUILESS_MAIN(TstNetworkStatus)
#include "tst_network_status.moc"
