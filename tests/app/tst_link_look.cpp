#include "app/controller/link_look.h"

#include <QTest>

using namespace qvo;

// The one table of how a controller screen shows its link: the banner for every status with and
// without a running attempt and a possible retry, and the play screen's pill.
class TestLinkLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void banner_data();
    void banner();
    void pill_data();
    void pill();
};

void TestLinkLook::banner_data()
{
    QTest::addColumn<QvoConnectionState>("status");
    QTest::addColumn<bool>("reconnecting");
    QTest::addColumn<bool>("canRetry");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("retry");
    QTest::addColumn<QString>("message");
    using S = QvoConnectionState;
    const QString busy = QStringLiteral("Reconnecting to host…");
    const QString lost = QStringLiteral("Connection lost — tap Retry to reconnect");
    QTest::newRow("connected") << S::connected << false << false << false << false << false
                               << QStringLiteral("Disconnected from host");
    QTest::newRow("rejected, even with a retry") << S::rejected << false << true << false << false
                                                 << false << lost;
    QTest::newRow("connecting") << S::connecting << false << false << true << true << false << busy;
    QTest::newRow("own attempt hides Retry") << S::disconnected << true << true << true << true
                                             << false << busy;
    QTest::newRow("lost with Retry") << S::disconnected << false << true << true << false << true
                                     << lost;
    QTest::newRow("error, Retry first") << S::error << false << true << true << false << true
                                        << lost;
    QTest::newRow("error") << S::error << false << false << true << false << false
                           << QStringLiteral("Connection error");
    QTest::newRow("disconnected") << S::disconnected << false << false << true << false << false
                                  << QStringLiteral("Disconnected from host");
}

void TestLinkLook::banner()
{
    QFETCH(QvoConnectionState, status);
    QFETCH(bool, reconnecting);
    QFETCH(bool, canRetry);
    const LinkBannerLook look = linkBannerLook(status, reconnecting, canRetry);
    QTEST(look.shown, "shown");
    QTEST(look.busy, "busy");
    QTEST(look.retry, "retry");
    QTEST(look.message, "message");
}

void TestLinkLook::pill_data()
{
    QTest::addColumn<QvoConnectionState>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("dot");
    QTest::addColumn<bool>("overlay");
    using S = QvoConnectionState;
    QTest::newRow("connecting") << S::connecting << "Connecting…" << QColor(0xFBBF24) << false;
    QTest::newRow("connected") << S::connected << "Connected" << QColor(0x34D399) << false;
    QTest::newRow("rejected") << S::rejected << "Rejected" << QColor(0xF87171) << true;
    QTest::newRow("disconnected") << S::disconnected << "Disconnected" << QColor(0xF87171) << true;
    QTest::newRow("error") << S::error << "Connection error" << QColor(0xF87171) << true;
}

void TestLinkLook::pill()
{
    QFETCH(QvoConnectionState, status);
    const LinkPillLook look = linkPillLook(status);
    QTEST(look.text, "text");
    QTEST(look.dot, "dot");
    QTEST(look.overlay, "overlay");
}

QTEST_GUILESS_MAIN(TestLinkLook)
#include "tst_link_look.moc"
