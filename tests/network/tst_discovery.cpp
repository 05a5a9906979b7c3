/*
 * Checks finding hosts over UDP on the loopback interface: first a scanner against scripted
 * answers, then an announcer with the real scanner, then the announcer against hand-written
 * datagrams. Scanner, fake hosts and announcer share one thread, and the event loop that
 * QCoro::waitFor or QTRY_COMPARE spins delivers datagrams and timers to them. A listening side
 * therefore has to exist before the scan starts and stay alive until it ends. Apart from the check
 * of the defaults, the tests let the system pick free ports and pass them on.
 */
#include "network/host_announcer.h"
#include "network/lan_scanner.h"
#include "network/socket_error.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QHash>
#include <QNetworkDatagram>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <qcoro/qcorotask.h>

using namespace qvo;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

struct ScriptedReply {
    // Sent this long after the first request arrives.
    std::chrono::milliseconds delay;
    // Index of the sending socket: 0 answers from 127.0.0.1, 1 from 127.0.0.2, and so on.
    int from;
    // Sent unchanged as the whole datagram, so a script can also hold broken or empty replies.
    QByteArray data;
};

// Stands in for the hosts on the network: listens where the scanner sends its requests, notes
// each one, and answers the first with a script of replies from several loopback addresses.
class FakeHosts : public QObject {
public:
    explicit FakeHosts(QList<ScriptedReply> script) : m_script(std::move(script))
    {
        QVERIFY(m_listener.bind(QHostAddress::LocalHost, 0));
        for (quint32 i = 0; i < kSenders; ++i)
            QVERIFY(m_senders[i].bind(QHostAddress(QHostAddress(QHostAddress::LocalHost).toIPv4Address() + i), 0));
        // Connecting by member pointer needs no Q_OBJECT for the receiving slot, which this class
        // does without.
        connect(&m_listener, &QUdpSocket::readyRead, this, &FakeHosts::onRequests);
        // Starts before any scan can, so a request's atMs is never less than the time since the
        // scan began.
        m_clock.start();
    }

    quint16 port() const { return m_listener.localPort(); }

    struct Request {
        QByteArray data;
        qint64 atMs;
    };
    QList<Request> requests;

private:
    void onRequests()
    {
        // One readyRead can stand for several datagrams, and QUdpSocket does not signal again
        // until the pending one has been read, so the queue is emptied here.
        while (m_listener.hasPendingDatagrams()) {
            const QNetworkDatagram request = m_listener.receiveDatagram();
            requests.append({request.data(), m_clock.elapsed()});
            // Later requests are recorded but not answered; otherwise every request would replay
            // the script and blur its timing.
            if (requests.size() > 1)
                continue;
            for (const ScriptedReply &reply : std::as_const(m_script)) {
                QUdpSocket *sender = &m_senders[reply.from];
                // The lambda copies the reply and the request because both loop variables are gone
                // when the timer fires. With the sender as context, a reply still pending when the
                // fake hosts are destroyed is dropped.
                QTimer::singleShot(reply.delay, sender, [sender, reply, request] {
                    sender->writeDatagram(reply.data, request.senderAddress(),
                                          quint16(request.senderPort()));
                });
            }
        }
    }

    QList<ScriptedReply> m_script;
    QUdpSocket m_listener;
    // Every ScriptedReply::from must lie in 0 to 19, as it indexes m_senders unchecked.
    static constexpr quint32 kSenders = 20;
    QUdpSocket m_senders[kSenders];
    QElapsedTimer m_clock;
};

// Puts the reply prefix before the text without checking that it is JSON, which the malformed
// cases rely on.
QByteArray reply(const char *json)
{
    return QByteArray(kDiscoveryReplyPrefix) + json;
}

// Comparing the printed form checks name, address and port together and makes a mismatch readable.
QStringList texts(const QList<DiscoveredHost> &hosts)
{
    QStringList result;
    for (const DiscoveredHost &host : hosts)
        result.append(host.toString());
    return result;
}

} // namespace

// Qt Test runs each private slot as a test; the slot ending in _data supplies the rows for the one
// of the same name.
class TestDiscovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void scanKeepsFirstReplyOrderAndDropsLateReplies();
    void scanIgnoresMalformedReplies_data();
    void scanIgnoresMalformedReplies();
    void scanKeepsFewHostsPerAddressAndInAll();
    void scannerFindsAnnouncer();
    void announcerAnswersOnlyExactRequests();
    void announcerFailsOnTakenPortAndStopsTwice();
};

void TestDiscovery::defaults()
{
    const LanScanner scanner;
    QCOMPARE(scanner.discoveryPort(), quint16(45932));
    QCOMPARE(scanner.destination(), QHostAddress(u"255.255.255.255"_s));
    QCOMPARE(scanner.requestInterval(), 400ms);
    QCOMPARE(scanner.scanDuration(), 2s);
    // Must equal the scanner's default port, or a default scan would ask where no default
    // announcer listens.
    QCOMPARE(HostAnnouncer(u"Den"_s, 47632).discoveryPort(), quint16(45932));
}

void TestDiscovery::scanKeepsFirstReplyOrderAndDropsLateReplies()
{
    constexpr auto interval = 100ms;
    constexpr auto duration = 800ms;
    // Delays count from the first request, which leaves one interval after the scan starts.
    FakeHosts hosts({
        {0ms, 1, reply(R"({"name":"Bravo","port":47632})")},
        {20ms, 0, reply(R"({"name":"Alpha","port":47632})")},
        {40ms, 0, reply(R"({"name":"Alpha second server","port":5000})")},
        {60ms, 1, reply(R"({"name":"Bravo renamed","port":47632})")},
        {duration - interval - 100ms, 1, reply(R"({"name":"Charlie","port":1})")},
        {duration, 0, reply(R"({"name":"Too late","port":2})")},
    });

    // The first request leaves at about 100 ms, so Charlie, due 600 ms after it, arrives near 700
    // ms. "Too late" is due near 900 ms, after the 800 ms scan has ended.
    const LanScanner scanner(hosts.port(), QHostAddress::LocalHost, interval, duration);
    QElapsedTimer clock;
    clock.start();
    const QList<DiscoveredHost> found = QCoro::waitFor(scanner.scan());
    const qint64 elapsedMs = clock.elapsed();

    QCOMPARE(texts(found), QStringList({
                               u"Bravo renamed (127.0.0.2:47632)"_s,
                               u"Alpha (127.0.0.1:47632)"_s,
                               u"Alpha second server (127.0.0.1:5000)"_s,
                               u"Charlie (127.0.0.2:1)"_s,
                           }));
    // Qt's coarse timers may fire up to 5 % early.
    QVERIFY2(elapsedMs >= 760, qPrintable(QString::number(elapsedMs)));

    // A request every interval, the first one interval after the start, each exactly the text.
    QVERIFY(!hosts.requests.isEmpty());
    // An interval of 100 ms less 5 % is 95 ms; 90 leaves a little more room.
    QVERIFY2(hosts.requests.first().atMs >= 90,
             qPrintable(QString::number(hosts.requests.first().atMs)));
    // Ticks at 100, 200 and so on to 800 ms give at most eight requests; the lower bound of five
    // tolerates a slow machine.
    QVERIFY2(hosts.requests.size() >= 5 && hosts.requests.size() <= 8,
             qPrintable(QString::number(hosts.requests.size())));
    for (const auto &request : std::as_const(hosts.requests))
        QCOMPARE(request.data, QByteArray("QVO_DISCOVER_V1"));
}

void TestDiscovery::scanIgnoresMalformedReplies_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QStringList>("hosts");

    QTest::newRow("empty object") << reply("{}") << QStringList{u"Unknown host (127.0.0.1:0)"_s};
    QTest::newRow("null fields") << reply(R"({"name":null,"port":null})")
                                 << QStringList{u"Unknown host (127.0.0.1:0)"_s};
    QTest::newRow("other keys ignored")
        << reply(R"({"port":80,"name":"Den","os":"mac"})") << QStringList{u"Den (127.0.0.1:80)"_s};
    // An ordinary literal, since a raw one would keep \xff as four characters instead of one
    // invalid byte.
    QTest::newRow("malformed UTF-8 replaced") << reply("{\"name\":\"Den\xff\",\"port\":80}")
                                              << QStringList{u"Den\uFFFD (127.0.0.1:80)"_s};
    QTest::newRow("name a number") << reply(R"({"name":5,"port":80})") << QStringList();
    QTest::newRow("port a real") << reply(R"({"name":"Den","port":80.5})") << QStringList();
    QTest::newRow("port as text") << reply(R"({"name":"Den","port":"80"})") << QStringList();
    // Cut to an int, 4294967376 would read as port 80 and send the user to some other service.
    QTest::newRow("port beyond 65535")
        << reply(R"({"name":"Den","port":4294967376})") << QStringList();
    QTest::newRow("negative port") << reply(R"({"name":"Den","port":-1})") << QStringList();
    QTest::newRow("highest port") << reply(R"({"name":"Den","port":65535})")
                                  << QStringList{u"Den (127.0.0.1:65535)"_s};
    QTest::newRow("not JSON after prefix") << reply("Den:80") << QStringList();
    QTest::newRow("JSON array") << reply(R"(["Den",80])") << QStringList();
    QTest::newRow("truncated JSON") << reply(R"({"name":"Den")") << QStringList();
    // Built without reply(), because the prefix itself is what differs.
    QTest::newRow("prefix in lower case")
        << QByteArray(R"(qvo_host_v1:{"name":"Den","port":80})") << QStringList();
    QTest::newRow("a request") << QByteArray("QVO_DISCOVER_V1") << QStringList();
    QTest::newRow("empty datagram") << QByteArray() << QStringList();
}

// Each datagram is followed by a good reply, which must still be heard.
void TestDiscovery::scanIgnoresMalformedReplies()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QStringList, hosts);

    // The good reply comes from another address, so it cannot merge with an entry made by the
    // first datagram.
    FakeHosts fake({{0ms, 0, datagram}, {20ms, 1, reply(R"({"name":"After","port":1})")}});
    const LanScanner scanner(fake.port(), QHostAddress::LocalHost, 50ms, 300ms);

    // Rows that expect no hosts still expect "After", so a scanner that stopped listening on bad
    // input would fail.
    QCOMPARE(texts(QCoro::waitFor(scanner.scan())), hosts << u"After (127.0.0.2:1)"_s);
}

// Twenty addresses answer from ten ports each, as a flood would, then the real host answers: the
// list keeps four ports an address and 64 hosts in all, and the host heard from last is there.
void TestDiscovery::scanKeepsFewHostsPerAddressAndInAll()
{
    QList<ScriptedReply> script;
    for (int from = 0; from < 20; ++from) {
        // The text behind qPrintable lives only until the end of the statement; reply() copies it
        // into its own QByteArray before then.
        for (int port = 1; port <= 10; ++port)
            script.append({10ms, from, reply(qPrintable(u"{\"name\":\"Flood\",\"port\":%1}"_s.arg(port)))});
    }
    script.append({100ms, 0, reply(R"({"name":"Studio PC","port":47632})")});
    FakeHosts hosts(script);
    const LanScanner scanner(hosts.port(), QHostAddress::LocalHost, 50ms, 400ms);

    const QList<DiscoveredHost> found = QCoro::waitFor(scanner.scan());
    QCOMPARE(found.size(), kMaxDiscoveredHosts);
    QHash<QString, int> perAddress;
    for (const DiscoveredHost &host : found)
        QVERIFY(++perAddress[host.address] <= kMaxDiscoveredPortsPerAddress);
    QVERIFY(texts(found).contains(u"Studio PC (127.0.0.1:47632)"_s));
}

void TestDiscovery::scannerFindsAnnouncer()
{
    // The last argument is the discovery port; 0 takes any free one, which localPort() reports
    // once started.
    HostAnnouncer announcer(u"Studio Mac"_s, 47632, 0);
    QCOMPARE(test::errorText(announcer.start()), QString());
    QVERIFY(announcer.localPort() != 0);

    const LanScanner scanner(announcer.localPort(), QHostAddress::LocalHost, 50ms, 300ms);
    // Name and port come from the announcer's reply, the address from where the datagram came.
    QCOMPARE(texts(QCoro::waitFor(scanner.scan())), QStringList{u"Studio Mac (127.0.0.1:47632)"_s});
}

void TestDiscovery::announcerAnswersOnlyExactRequests()
{
    // The accented letter shows that the name travels as UTF-8.
    HostAnnouncer announcer(u"Café Mac"_s, 47633, 0);
    QCOMPARE(test::errorText(announcer.start()), QString());

    QUdpSocket controller;
    QVERIFY(controller.bind(QHostAddress::LocalHost, 0));
    QList<QNetworkDatagram> replies;
    connect(&controller, &QUdpSocket::readyRead, this, [&] {
        while (controller.hasPendingDatagrams())
            replies.append(controller.receiveDatagram());
    });

    // Each entry misses the request text by case, an extra byte, the version or a missing end. The
    // NUL entry gives its length, 15 characters plus one, because the constructor would otherwise
    // stop at the NUL and produce a valid request.
    const QByteArray ignored[] = {
        "qvo_discover_v1",
        "QVO_DISCOVER_V1\n",
        " QVO_DISCOVER_V1",
        "QVO_DISCOVER_V2",
        QByteArray("QVO_DISCOVER_V1\0", 16),
        "QVO_DISCOVER_V",
        "",
    };
    for (const QByteArray &request : ignored)
        controller.writeDatagram(request, QHostAddress::LocalHost, announcer.localPort());
    // Two good requests, two answers. The announcer reads in order, so once both answers are in,
    // any answer to an earlier request would be too.
    controller.writeDatagram("QVO_DISCOVER_V1", QHostAddress::LocalHost, announcer.localPort());
    controller.writeDatagram("QVO_DISCOVER_V1", QHostAddress::LocalHost, announcer.localPort());
    QTRY_COMPARE(replies.size(), 2);

    for (const QNetworkDatagram &answer : std::as_const(replies)) {
        QCOMPARE(answer.data(), uR"(QVO_HOST_V1:{"name":"Café Mac","port":47633})"_s.toUtf8());
        // The answer must leave from the very port that was asked.
        QCOMPARE(answer.senderPort(), int(announcer.localPort()));
    }
}

void TestDiscovery::announcerFailsOnTakenPortAndStopsTwice()
{
    QUdpSocket other;
    QVERIFY(other.bind(QHostAddress::LocalHost, 0));
    const quint16 port = other.localPort();

    // The error names the port, so that whoever reads it knows which one to free.
    HostAnnouncer announcer(u"Den"_s, 47632, port);
    QCOMPARE(test::errorText(announcer.start()), QStringLiteral("UDP port %1 is in use").arg(port));
    // A failed start leaves no port behind, and the same announcer can be started again once the
    // port is free.
    QCOMPARE(announcer.localPort(), quint16(0));

    other.close();
    QCOMPARE(test::errorText(announcer.start()), QString());
    QCOMPARE(announcer.localPort(), port);
    announcer.stop();
    // A second stop must do no harm.
    announcer.stop();
    QCOMPARE(announcer.localPort(), quint16(0));
    // Stopping released the port.
    QVERIFY(other.bind(QHostAddress::LocalHost, port));
}

// Supplies a QCoreApplication, whose event loop the sockets and timers need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
