#include "network/input_coalescer.h"
#include "support/shared_vectors.h"

#include <QTest>

using namespace qvo;

// The cases live in tests/vectors/coalescing.json, which the controller web page's tests replay
// against the page's coalescer, so the two batch alike.
class TestInputCoalescer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void coalesces_data();
    void coalesces();
};

namespace {

Json vectors()
{
    return test::sharedVectors(QStringLiteral("coalescing.json"));
}

QList<InputEvent> events(const Json &list)
{
    QList<InputEvent> out;
    for (const Json &object : list)
        out.append(InputEvent::fromJson(object));
    return out;
}

// The batch as the host will read it, so a mismatch prints readably.
QString wire(const QList<InputEvent> &list)
{
    Json array = Json::array();
    for (const InputEvent &event : list)
        array.push_back(event.toJson());
    return toQString(array.dump());
}

} // namespace

void TestInputCoalescer::coalesces_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("batch");
    const Json doc = vectors();
    for (const Json &c : doc.at("cases"))
        QTest::newRow(c.at("name").get<std::string>().c_str())
            << toQString(c.at("queue").dump()) << wire(events(c.at("batch")));
}

void TestInputCoalescer::coalesces()
{
    QFETCH(QString, queue);
    QFETCH(QString, batch);
    const qint64 now = vectors().at("now").get<qint64>();
    QCOMPARE(wire(coalesceInputs(events(parseJson(toStdString(queue))), now)), batch);
}

QTEST_APPLESS_MAIN(TestInputCoalescer)
#include "tst_input_coalescer.moc"
