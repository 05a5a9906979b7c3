/*
 * Replays shared JSON cases against the functions that decide how a link looks. Each case becomes
 * one data row, carried as text and parsed again in the test, which turns the status name into the
 * enum and then compares banner, pill and overlay.
 */
#include "app/controller/link_look.h"
#include "protocol/json.h"
#include "support/shared_vectors.h"

#include <QTest>

using namespace qvo;

// How a controller screen shows its link: the cases of tests/vectors/link_look.json, which the
// web page's tests replay against the page's own look, so the two cannot drift.
class TestLinkLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sharedCases_data();
    void sharedCases();
};

namespace {

// The reverse of toName, found by trying each listed status, so a new status must be added to this
// list before a case can use it.
QvoConnectionState statusNamed(const std::string &name)
{
    for (const QvoConnectionState status :
         {QvoConnectionState::connecting, QvoConnectionState::connected, QvoConnectionState::rejected,
          QvoConnectionState::disconnected, QvoConnectionState::error}) {
        if (toName(status) == QLatin1String(name.data(), qsizetype(name.size())))
            return status;
    }
    // An unknown name stops the case instead of testing some other status.
    throw std::invalid_argument("unknown status " + name);
}

// Turns the pill's colour into the word the cases use.
QString dotName(const QColor &dot)
{
    if (dot == QColor(0xFBBF24))
        return QStringLiteral("amber");
    if (dot == QColor(0x34D399))
        return QStringLiteral("green");
    if (dot == QColor(0xF87171))
        return QStringLiteral("red");
    // Any other colour comes back as its hex name, so a failed comparison shows what was drawn.
    return dot.name();
}

} // namespace

void TestLinkLook::sharedCases_data()
{
    QTest::addColumn<QString>("row");
    const Json doc = test::sharedVectors(QStringLiteral("link_look.json"));
    // The row's own JSON is its name, so a failure shows its inputs.
    for (const Json &row : doc.at("cases"))
        QTest::newRow(row.dump().c_str()) << toQString(row.dump());
}

void TestLinkLook::sharedCases()
{
    QFETCH(QString, row);
    const Json c = parseJson(toStdString(row));
    const QvoConnectionState status = statusNamed(c.at("status").get<std::string>());
    const bool reconnecting = c.at("reconnecting").get<bool>();
    const LinkBannerLook banner = linkBannerLook(status, reconnecting, c.at("canRetry").get<bool>());
    const Json &want = c.at("banner");
    QCOMPARE(banner.shown, want.at("shown").get<bool>());
    QCOMPARE(banner.busy, want.at("busy").get<bool>());
    QCOMPARE(banner.retry, want.at("retry").get<bool>());
    QCOMPARE(banner.message, toQString(want.at("message").get<std::string>()));
    const LinkPillLook pill = linkPillLook(status);
    QCOMPARE(pill.text, toQString(c.at("pill").at("text").get<std::string>()));
    QCOMPARE(dotName(pill.dot), toQString(c.at("pill").at("dot").get<std::string>()));
    QCOMPARE(linkOverlay(status, reconnecting), c.at("overlay").get<bool>());
}

QTEST_GUILESS_MAIN(TestLinkLook)
#include "tst_link_look.moc"
