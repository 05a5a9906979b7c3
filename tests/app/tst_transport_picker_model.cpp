/*
 * Tests the model behind the screen where a user picks a connection type, with a fake probe in
 * place of the real network interfaces. appear() runs the probe and turns its answer into three
 * tiles and a list of interfaces. refresh() probes again, but only between appear() and leave().
 * choose() may emit a hint, and emits selected with the probed availability when the chosen kind
 * can be continued with. The fake answers within the call, so results can be checked right after
 * it, without waiting.
 */
#include "app/transport_picker_model.h"
#include "support/model_rows.h"

#include <QSignalSpy>
#include <QTest>


#include <stdexcept>

using namespace qvo;
using qvo::test::column;

// Test data columns hold their values by metatype, so the endpoint type used in the lists has to
// be known there. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(qvo::NetworkEndpoint)

namespace {

// Answers each probe with `next`, or with an error when `failure` is set.
struct FakeProbe {
    TransportAvailability next;
    // Doubles as the switch: while it is empty, probes succeed.
    QString failure;
    int probes = 0;

    TransportAvailability probe()
    {
        // Counted before the throw, so failed probes are included.
        ++probes;
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        // Returned by copy, so repeated probes give the same answer until a test changes it.
        return next;
    }
};

TransportAvailability availabilityOf(QList<NetworkEndpoint> endpoints)
{
    return TransportAvailability::fromEndpoints(std::move(endpoints));
}

} // namespace

class TestTransportPickerModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so a probe count or a failure left by
    // one does not reach the next.
    void init()
    {
        m_probe = {};
    }
    void probesOnAppearAndShowsTiles_data();
    void probesOnAppearAndShowsTiles();
    void choosingHintsAndHandsOn_data();
    void choosingHintsAndHandsOn();
    void refreshProbesOnlyWhileShown();
    void probeErrorKeepsTheLastAvailability();

private:
    std::unique_ptr<TransportPickerModel>
    makeModel(TransportPickerModel::Role role = TransportPickerModel::Role::Host)
    {
        // The lambda reaches the member through this and reads it on each probe. A test can
        // therefore change the answer or the failure after the model exists.
        return std::make_unique<TransportPickerModel>(role, [this] { return m_probe.probe(); });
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

    // Chips are listed in tile order: lan, cable, bluetooth. The Bluetooth chip is the same in
    // both rows, since no endpoint affects it.
    QTest::newRow("no network") << QList<NetworkEndpoint>{}
                                << QStringList{"Offline", "Not detected", "Coming soon"}
                                << QStringList{} << QStringList{} << QStringList{};
    // The wifi endpoint turns the first chip to "Online" and the usb endpoint the second to
    // "Detected". The cellular one has no tile but still appears in the interface list.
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
    auto model = makeModel(TransportPickerModel::Role::Controller);
    QCOMPARE(model->heading(), QStringLiteral("How will this controller connect?"));
    // The model counts as probing before the first probe has run, so a view can tell "not known
    // yet" from "no network found".
    QVERIFY(model->isProbing());
    QVERIFY(!model->hasAvailability());
    QCOMPARE(model->tiles()->rowCount(), 0);

    model->appear();
    QVERIFY(!model->isProbing());
    QVERIFY(model->hasAvailability());

    const TransportTileListModel &tiles = *model->tiles();
    QCOMPARE(column(tiles, "kind"), (QStringList{"lan", "cable", "bluetooth"}));
    // "Wi‑Fi" is spelled with a non-breaking hyphen here and in the hints; typed with a plain one,
    // the compare fails.
    QCOMPARE(column(tiles, "title"), (QStringList{"Wi‑Fi / LAN", "USB cable", "Bluetooth"}));
    QCOMPARE(column(tiles, "subtitle"),
             (QStringList{"Same Wi‑Fi or local network", "USB tether / Ethernet link",
                          "Nearby without Wi‑Fi"}));
    QCOMPARE(column(tiles, "icon"), (QStringList{"wifi", "usb", "bluetooth"}));
    // column() gives the values as text. LAN and cable are offered even in the row without any
    // network; only Bluetooth is not.
    QCOMPARE(column(tiles, "offered"), (QStringList{"true", "true", "false"}));
    QTEST(column(tiles, "chip"), "chips");
    QTEST(column(*model->interfaces(), "address"), "titles");
    QTEST(column(*model->interfaces(), "subtitle"), "subtitles");
    QTEST(column(*model->interfaces(), "icon"), "icons");
}

// An empty hint means that no hint may be emitted. A missing network does not stop the user: LAN
// and cable are handed on with a hint, as the network can still be set up afterwards.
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
    // The one row that stops here: the hint explains why, and selected is not emitted.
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
    // choose() works with what the probe found, so the model must have appeared first.
    model->appear();
    QVERIFY(model->hasAvailability());

    model->choose(kind);
    // Both counts are exact, so a second hint or a hint where none is due fails as well.
    QCOMPARE(hints.size(), hint.isEmpty() ? 0 : 1);
    if (!hint.isEmpty())
        QCOMPARE(hints.first().first().toString(), hint);
    QCOMPARE(selected.size(), handedOn ? 1 : 0);
    if (handedOn) {
        QCOMPARE(selected.first().at(0).toString(), kind);
        // The listener gets the availability along with the kind and need not probe again.
        QCOMPARE(selected.first().at(1).value<TransportAvailability>().endpoints, endpoints);
    }
}

// The probe count tells the story: 0 after a refresh before appearing, 1 after appear(), 2 after a
// refresh while shown, and still 2 after leaving.
void TestTransportPickerModel::refreshProbesOnlyWhileShown()
{
    auto model = makeModel();
    model->refresh();
    QCOMPARE(m_probe.probes, 0);
    model->appear();
    QCOMPARE(m_probe.probes, 1);

    m_probe.next = availabilityOf({{"192.168.1.20", "wlan0", NetworkKind::wifi}});
    model->refresh();
    QCOMPARE(m_probe.probes, 2);
    // The new answer replaces the empty list of the first probe.
    QCOMPARE(column(*model->interfaces(), "address"), QStringList{"192.168.1.20"});

    model->leave();
    model->refresh();
    QCOMPARE(m_probe.probes, 2);
}

// A failing probe must not empty a list that was good a moment ago. The message from the exception
// is shown beside the old interfaces, and the next successful probe clears it.
void TestTransportPickerModel::probeErrorKeepsTheLastAvailability()
{
    m_probe.next = availabilityOf({{"192.168.1.20", "wlan0", NetworkKind::wifi}});
    auto model = makeModel();
    model->appear();

    // Set after appear(), so there is an earlier result to keep.
    m_probe.failure = QStringLiteral("interfaces unavailable");
    model->refresh();
    QCOMPARE(model->probeError(), QStringLiteral("interfaces unavailable"));
    QCOMPARE(column(*model->interfaces(), "address"), QStringList{"192.168.1.20"});

    m_probe.failure.clear();
    model->refresh();
    QVERIFY(model->probeError().isEmpty());
}

QTEST_GUILESS_MAIN(TestTransportPickerModel)
#include "tst_transport_picker_model.moc"
