#include "host/host_session_manager.h"
#include "platform/memory_preferences_store.h"
#include "support/page_browser.h"
#include "support/recording_devices.h"
#include "support/recording_uinput.h"
#include "support/run_task.h"
#include "virtual_input/uinput/uinput_codes.h"
#include "virtual_input/uinput/uinput_gamepad.h"
#include "web/page_files.h"

#include <QTest>

#include <memory>

using namespace qvo;

// The page in Chromium against a host in this process whose players' pads are recorded, so the
// test plays the game: a rumble on the player's pad reaches the phone's motor (the page's
// navigator.vibrate, recorded), a stop stops it, and the page's Vibration switch keeps the motor
// still.
class TestPageRumble : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aGamesRumbleVibratesThePhone();

private:
    // What the page asked of the phone's motor since the record began, as JSON text.
    QString vibrations()
    {
        return QString::fromStdString(
            m_browser->run({{"cmd", "vibrations"}}).value("calls", Json()).dump());
    }

    MemoryPreferencesStore m_preferences;
    test::RecordingUinput m_uinput;
    test::RecordingDeviceSet m_devices;
    std::unique_ptr<HostSessionManager> m_host;
    std::unique_ptr<test::PageBrowser> m_browser;
};

void TestPageRumble::initTestCase()
{
    if (!QFile::exists(QStringLiteral("/usr/bin/chromium")))
        QFAIL("Chromium is missing: scripts/install-deps installs it");
    m_devices.set.gamepad = test::uinputPads(m_uinput);
    HostSessionManager::Options options;
    options.port = 0;
    options.discoveryPort = 0;
    options.server.bindAddress = QHostAddress::LocalHost;
    options.server.pageFiles = controllerPageFiles(storedLayouts(m_preferences));
    options.deviceFactory = [this] { return m_devices.set; };
    m_host = std::make_unique<HostSessionManager>(options);
    test::run(m_host->start());

    m_browser = std::make_unique<test::PageBrowser>("blink");
    QString error;
    QVERIFY2(m_browser->start(&error), qPrintable(error));
}

void TestPageRumble::cleanupTestCase()
{
    m_browser.reset();
    if (m_host)
        test::run(m_host->stop());
}

void TestPageRumble::aGamesRumbleVibratesThePhone()
{
    const QString url = QStringLiteral("http://127.0.0.1:%1/play/#v=2&pin=%2&name=Den")
                            .arg(m_host->port())
                            .arg(m_host->pin());
    const Json opened = m_browser->run(
        {{"cmd", "open"}, {"url", url.toStdString()}, {"width", 915}, {"height", 412}});
    QVERIFY2(opened.value("ok", false), opened.dump().c_str());
    QVERIFY(m_browser->run({{"cmd", "recordVibrations"}}).value("ok", false));
    const Json played = m_browser->run({{"cmd", "play"}, {"name", "Game Controller"}});
    QVERIFY2(played.value("ok", false), played.dump().c_str());
    QTRY_COMPARE(m_uinput.devices.size(), 1);
    ForceFeedbackHandler *game = m_uinput.devices.first()->forceFeedback;
    QVERIFY(game);

    QCOMPARE(game->upload(test::rumbleEffect(0, 0xffff, 0, 400)), 0);
    game->play(0, 1);
    QTRY_COMPARE(vibrations(), "[[400]]");
    game->play(0, 0);
    QTRY_COMPARE(vibrations(), "[[400],0]");

    // Switched off on the cards: the press pulse and the game's rumble both stay away.
    QVERIFY(m_browser->run({{"cmd", "leave"}}).value("ok", false));
    QVERIFY(m_browser->run({{"cmd", "tap"}, {"selector", "#vibration"}}).value("ok", false));
    QVERIFY(m_browser->run({{"cmd", "recordVibrations"}}).value("ok", false));
    QVERIFY(m_browser->run({{"cmd", "play"}, {"name", "Game Controller"}}).value("ok", false));
    game->play(0, 1);
    QTest::qWait(200);
    QCOMPARE(vibrations(), "[]");
}

QTEST_GUILESS_MAIN(TestPageRumble)
#include "tst_page_rumble.moc"
