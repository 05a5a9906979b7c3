#include "network/host_announcer.h"
#include "network/lan_scanner.h"
#include "support/ip_command.h"
#include "support/run_task.h"
#include "network/socket_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

using namespace qvo;
using qvo::test::ip;
using namespace Qt::StringLiterals;

namespace {

// Sockets belong to the network namespace their creator was in when it made them, and stay
// there. While one of these is alive, sockets this thread creates belong to the named namespace.
class NamespaceScope {
public:
    explicit NamespaceScope(const QString &name)
        : m_home(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC))
    {
        const int target =
            ::open(QFile::encodeName(u"/run/netns/"_s + name).constData(), O_RDONLY | O_CLOEXEC);
        m_entered = m_home >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
        if (target >= 0)
            ::close(target);
    }
    ~NamespaceScope()
    {
        if (m_entered)
            ::setns(m_home, CLONE_NEWNET);
        if (m_home >= 0)
            ::close(m_home);
    }
    NamespaceScope(const NamespaceScope &) = delete;
    NamespaceScope &operator=(const NamespaceScope &) = delete;

    bool entered() const { return m_entered; }

private:
    int m_home;
    bool m_entered = false;
};

} // namespace

// A host and a controller on a private two-machine network: two namespaces joined by a veth
// pair. The broadcast cannot leave it, so announcer and scanner run with their real defaults.
class TestDiscoveryBroadcast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void scanFindsHostByBroadcast();
    void cleanupTestCase();

private:
    const QString m_suffix = QString::number(QCoreApplication::applicationPid());
    const QString m_hostSide = u"qvo-host-"_s + m_suffix;
    const QString m_controllerSide = u"qvo-ctl-"_s + m_suffix;
    QStringList m_namespaces;
};

void TestDiscoveryBroadcast::initTestCase()
{
    if (const QString error = ip({u"netns"_s, u"add"_s, m_hostSide}); !error.isEmpty())
        QSKIP(qPrintable(u"network namespaces cannot be created: "_s + error));
    m_namespaces << m_hostSide;
    QCOMPARE(ip({u"netns"_s, u"add"_s, m_controllerSide}), QString());
    m_namespaces << m_controllerSide;

    const QString hostLink = u"qvoh"_s + m_suffix;
    const QString controllerLink = u"qvoc"_s + m_suffix;
    QCOMPARE(ip({u"link"_s, u"add"_s, hostLink, u"netns"_s, m_hostSide, u"type"_s, u"veth"_s,
                 u"peer"_s, u"name"_s, controllerLink, u"netns"_s, m_controllerSide}),
             QString());
    QCOMPARE(ip({u"-n"_s, m_hostSide, u"addr"_s, u"add"_s, u"10.203.0.1/24"_s, u"dev"_s, hostLink}),
             QString());
    QCOMPARE(ip({u"-n"_s, m_hostSide, u"link"_s, u"set"_s, hostLink, u"up"_s}), QString());
    QCOMPARE(ip({u"-n"_s, m_controllerSide, u"addr"_s, u"add"_s, u"10.203.0.2/24"_s, u"dev"_s,
                 controllerLink}),
             QString());
    QCOMPARE(ip({u"-n"_s, m_controllerSide, u"link"_s, u"set"_s, controllerLink, u"up"_s}),
             QString());
    // Like any controller on a LAN, this one has a default route; without one the kernel has
    // nowhere to send 255.255.255.255.
    QCOMPARE(ip({u"-n"_s, m_controllerSide, u"route"_s, u"add"_s, u"default"_s, u"dev"_s,
                 controllerLink}),
             QString());
}

void TestDiscoveryBroadcast::scanFindsHostByBroadcast()
{
    HostAnnouncer announcer(u"Studio Mac"_s, 47632);
    {
        const NamespaceScope hostSide(m_hostSide);
        QVERIFY(hostSide.entered());
        QCOMPARE(test::errorText(announcer.start()), QString());
    }
    QCOMPARE(announcer.localPort(), kDiscoveryPort);

    const LanScanner scanner;
    QList<DiscoveredHost> hosts;
    {
        // For the whole scan, so no socket it makes can reach the machine's real network.
        const NamespaceScope controllerSide(m_controllerSide);
        QVERIFY(controllerSide.entered());
        hosts = QCoro::waitFor(scanner.scan());
    }

    QCOMPARE(hosts.size(), 1);
    QCOMPARE(hosts.first().toString(), u"Studio Mac (10.203.0.1:47632)"_s);
}

void TestDiscoveryBroadcast::cleanupTestCase()
{
    // Deleting a namespace also deletes its end of the veth pair, and with it the pair.
    for (const QString &name : std::as_const(m_namespaces))
        QCOMPARE(ip({u"netns"_s, u"del"_s, name}), QString());
}

QTEST_GUILESS_MAIN(TestDiscoveryBroadcast)
#include "tst_discovery_broadcast.moc"
