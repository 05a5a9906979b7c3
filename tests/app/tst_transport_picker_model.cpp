#include "app/transport_picker_model.h"
#include "support/model_rows.h"

#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include <stdexcept>

using namespace qvo;
using qvo::test::column;

Q_DECLARE_METATYPE(qvo::NetworkEndpoint)

namespace {

// Answers each probe with `next`, or with an error when `failure` is set, once the test releases
// it.
class FakeProbe : public QObject {
    Q_OBJECT
public:
    TransportAvailability next;
    QString failure;
    bool held = false;

    QCoro::Task<TransportAvailability> probe()
    {
        if (held)
            co_await qCoro(this, &FakeProbe::released);
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        // QCoro moves from a non-const value it returns: hand it a copy.
        TransportAvailability copy = next;
        co_return copy;
    }
Q_SIGNALS:
    void released();
};

TransportAvailability availabilityOf(QList<NetworkEndpoint> endpoints)
{
    return TransportAvailability::fromEndpoints(std::move(endpoints));
}

} // namespace

class TestTransportPickerModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_probe.next = {};
        m_probe.failure.clear();
        m_probe.held = false;
    }
    void probesOnAppearAndShowsTiles_data();
    void probesOnAppearAndShowsTiles();
    void choosingHintsAndHandsOn_data();
    void choosingHintsAndHandsOn();
    void refreshIsIgnoredWhileProbing();
    void probeErrorKeepsTheLastAvailability();
    void probeEndingAfterLeavingChangesNothing();

private:
    std::unique_ptr<TransportPickerModel> makeModel(const QString &role = QStringLiteral("host"))
    {
        return std::make_unique<TransportPickerModel>(QStringLiteral("Host transport"), role,
                                                      [this] { return m_probe.probe(); });
    }

    FakeProbe m_probe;
};

void TestTransportPickerModel::probesOnAppearAndShowsTiles_data()
{
    QTest::addColumn<QList<NetworkEndpoint>>("endpoints");
    QTest::addColumn<QStringList>("chips");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("subtitles");
    QTest::addColumn<QStringList>("icons");

    QTest::newRow("no network") << QList<NetworkEndpoint>{}
                                << QStringList{"Offline", "Not detected", "Coming soon"}
                                << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("wifi and usb tether")
        << QList<NetworkEndpoint>{{"192.168.1.20", "wlan0", NetworkKind::wifi},
                                  {"192.168.42.129", "usb0", NetworkKind::usb},
                                  {"10.0.0.5", "rmnet0", NetworkKind::cellular}}
        << QStringList{"Online", "Detected", "Coming soon"}
        << QStringList{"192.168.1.20", "192.168.42.129", "10.0.0.5"}
        << QStringList{"Wi‑Fi / LAN · wlan0", "USB tether / cable · usb0", "Cellular · rmnet0"}
        << QStringList{"wifi", "usb", "signal_cellular_alt"};
}

void TestTransportPickerModel::probesOnAppearAndShowsTiles()
{
    QFETCH(QList<NetworkEndpoint>, endpoints);
    m_probe.next = availabilityOf(endpoints);
    m_probe.held = true;
    auto model = makeModel(QStringLiteral("controller"));
    QCOMPARE(model->heading(), QStringLiteral("How will this controller connect?"));
    QVERIFY(model->isProbing());
    QCOMPARE(model->tiles()->rowCount(), 0);

    model->appear();
    QVERIFY(model->isProbing());
    QVERIFY(!model->hasAvailability());
    Q_EMIT m_probe.released();
    QTRY_VERIFY(!model->isProbing());

    const TransportTileListModel &tiles = *model->tiles();
    QCOMPARE(column(tiles, "kind"), (QStringList{"lan", "cable", "bluetooth"}));
    QCOMPARE(column(tiles, "title"), (QStringList{"Wi‑Fi / LAN", "USB cable", "Bluetooth"}));
    QCOMPARE(column(tiles, "subtitle"),
             (QStringList{"Same Wi‑Fi or local network", "USB tether / Ethernet link",
                          "Nearby without Wi‑Fi"}));
    QCOMPARE(column(tiles, "icon"), (QStringList{"wifi", "usb", "bluetooth"}));
    QCOMPARE(column(tiles, "offered"), (QStringList{"true", "true", "false"}));
    QTEST(column(tiles, "chip"), "chips");
    QTEST(column(*model->interfaces(), "address"), "titles");
    QTEST(column(*model->interfaces(), "subtitle"), "subtitles");
    QTEST(column(*model->interfaces(), "icon"), "icons");
}

void TestTransportPickerModel::choosingHintsAndHandsOn_data()
{
    QTest::addColumn<QList<NetworkEndpoint>>("endpoints");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("handedOn");

    const QList<NetworkEndpoint> none;
    const QList<NetworkEndpoint> tether{{"192.168.42.129", "usb0", NetworkKind::usb}};
    QTest::newRow("lan offline") << none << "lan"
                                 << "No Wi‑Fi / LAN address detected yet — connect to a network "
                                    "on the next screen."
                                 << true;
    QTest::newRow("cable not detected")
        << none << "cable"
        << "No USB tether detected yet — enable tethering on the phone after continuing." << true;
    QTest::newRow("cable detected") << tether << "cable" << QString() << true;
    QTest::newRow("bluetooth") << tether << "bluetooth"
                               << "Bluetooth pairing is not available yet. Use Wi‑Fi / LAN for "
                                  "now."
                               << false;
}

void TestTransportPickerModel::choosingHintsAndHandsOn()
{
    QFETCH(QList<NetworkEndpoint>, endpoints);
    QFETCH(QString, kind);
    QFETCH(QString, hint);
    QFETCH(bool, handedOn);
    m_probe.next = availabilityOf(endpoints);
    auto model = makeModel();
    QSignalSpy hints(model.get(), &TransportPickerModel::hint);
    QSignalSpy selected(model.get(), &TransportPickerModel::selected);
    model->appear();
    QTRY_VERIFY(model->hasAvailability());

    model->choose(kind);
    QCOMPARE(hints.size(), hint.isEmpty() ? 0 : 1);
    if (!hint.isEmpty())
        QCOMPARE(hints.first().first().toString(), hint);
    QCOMPARE(selected.size(), handedOn ? 1 : 0);
    if (handedOn) {
        QCOMPARE(selected.first().at(0).toString(), kind);
        QCOMPARE(selected.first().at(1).value<TransportAvailability>().endpoints, endpoints);
    }
}

void TestTransportPickerModel::refreshIsIgnoredWhileProbing()
{
    m_probe.held = true;
    int probes = 0;
    auto counting = std::make_unique<TransportPickerModel>(
        QStringLiteral("Host transport"), QStringLiteral("host"), [this, &probes] {
            ++probes;
            return m_probe.probe();
        });
    counting->appear();
    counting->refresh();
    QCOMPARE(probes, 1);
    Q_EMIT m_probe.released();
    QTRY_VERIFY(!counting->isProbing());
    counting->refresh();
    QCOMPARE(probes, 2);
    QVERIFY(counting->isProbing());
    Q_EMIT m_probe.released();
    QTRY_VERIFY(!counting->isProbing());
}

void TestTransportPickerModel::probeErrorKeepsTheLastAvailability()
{
    m_probe.next = availabilityOf({{"192.168.1.20", "wlan0", NetworkKind::wifi}});
    auto model = makeModel();
    model->appear();
    QTRY_VERIFY(model->hasAvailability());

    m_probe.failure = QStringLiteral("interfaces unavailable");
    m_probe.held = true;
    model->refresh();
    QVERIFY(model->probeError().isEmpty());
    Q_EMIT m_probe.released();
    QTRY_VERIFY(!model->isProbing());
    QCOMPARE(model->probeError(), QStringLiteral("interfaces unavailable"));
    QCOMPARE(column(*model->interfaces(), "address"), QStringList{"192.168.1.20"});

    m_probe.failure.clear();
    model->refresh();
    QVERIFY(model->probeError().isEmpty());
}

void TestTransportPickerModel::probeEndingAfterLeavingChangesNothing()
{
    m_probe.held = true;
    auto model = makeModel();
    model->appear();
    QSignalSpy probing(model.get(), &TransportPickerModel::probingChanged);
    QSignalSpy availability(model.get(), &TransportPickerModel::hasAvailabilityChanged);
    model->leave();
    Q_EMIT m_probe.released();
    QVERIFY(!model->hasAvailability());
    QCOMPARE(probing.size(), 0);
    QCOMPARE(availability.size(), 0);
}

QTEST_GUILESS_MAIN(TestTransportPickerModel)
#include "tst_transport_picker_model.moc"
