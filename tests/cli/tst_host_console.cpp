/*
 * Runs a HostConsole against a HostSessionManager on the loopback address, with LoopbackController
 * clients joining it. The console writes to a QTextStream over a local QString, so the tests
 * compare that string with what an operator would read. One test checks how often PIN guessing is
 * reported, the other the kick command. Both start the manager before a client connects, because
 * clients take their port from manager.port().
 */
#include "cli/host_command.h"
#include "support/loopback_controller.h"
#include "support/recording_devices.h"
#include "support/run_task.h"

#include <QTest>

#include <memory>

using namespace qvo;
using namespace std::chrono_literals;

// What `qovara host` prints while someone guesses the PIN, with the host's clock in the test's
// hands: one line when the host-wide limit trips, then nothing for a minute however often it
// trips again.
class TstHostConsole : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportsPinGuessingAtMostOnceAMinute_data();
    void reportsPinGuessingAtMostOnceAMinute();
    void kickDisconnectsOnePlayer();
};

// Qt Test runs the test once per row. The expected line has no line break here; the test adds it.
void TstHostConsole::reportsPinGuessingAtMostOnceAMinute_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("line");
    QTest::newRow("json") << true
                          << R"({"event":"pin_guessing","wrong":3,"addresses":["127.0.0.1"]})";
    QTest::newRow("text")
        << false
        << "Someone on this network is guessing the PIN: 3 wrong PINs from 127.0.0.1; new "
           "controllers are refused for a while. Type \"pin\" for a new PIN.";
}

void TstHostConsole::reportsPinGuessingAtMostOnceAMinute()
{
    QFETCH(bool, json);
    QFETCH(QString, line);
    qint64 nowMs = 1'000'000;
    HostSessionManager::Options options;
    options.port = 0;
    options.discoveryPort = 0;
    options.server.bindAddress = QHostAddress::LocalHost;
    // All 11 guesses come from one address, so 1000 free failures keep the per-address backoff out
    // of play and the host-wide limit of 3 is what trips.
    options.pinLimits = PinLimits{.freeFailuresPerAddress = 1000,
                                  .firstBackoff = 100ms,
                                  .maxBackoff = 100ms,
                                  .maxFailuresPerWindow = 3,
                                  .hostWindow = 1000ms};
    options.deviceFactory = [] { return test::RecordingDeviceSet().set; };
    // Captured by reference, so adding to nowMs moves the host's clock without sleeping.
    options.clock = [&] { return nowMs; };
    HostSessionManager manager(options);
    QString printed;
    QTextStream out(&printed);
    HostConsole console(manager, out, json);
    test::run(manager.start());

    const QString wrong = manager.pin() == QLatin1String("000000") ? QStringLiteral("111111")
                                                                   : QStringLiteral("000000");
    // Each refusal is answered after the report would have been printed.
    const auto guess = [&](int times) {
        for (int i = 0; i < times; ++i) {
            test::LoopbackController guesser(manager.port());
            const QString answer = guesser.join(wrong);
            QVERIFY2(answer == QLatin1String("reject bad_pin") ||
                         answer == QLatin1String("reject too_many_tries"),
                     qPrintable(answer));
        }
    };

    // The third wrong PIN reaches the limit and prints the line with its count of 3; the two after
    // it add nothing.
    guess(5);
    QCOMPARE(printed, line + QLatin1Char('\n'));

    // The limit trips again once the window has passed, but within the minute nothing is printed.
    nowMs += 1000;
    guess(3);
    QCOMPARE(printed, line + QLatin1Char('\n'));

    // The clock now reads 1'060'000, exactly 60'000 ms after the first report, so the line is due
    // again. The silent trip at 1'001'000 did not restart the minute.
    nowMs += 59'000;
    guess(3);
    QCOMPARE(printed, line + QLatin1Char('\n') + line + QLatin1Char('\n'));
    test::run(manager.stop());
}

// Four sockets holding the PIN keep every slot; the operator can remove one by its number.
void TstHostConsole::kickDisconnectsOnePlayer()
{
    HostSessionManager::Options options;
    options.port = 0;
    options.discoveryPort = 0;
    options.server.bindAddress = QHostAddress::LocalHost;
    options.deviceFactory = [] { return test::RecordingDeviceSet().set; };
    HostSessionManager manager(options);
    QString printed;
    QTextStream out(&printed);
    HostConsole console(manager, out, false);
    test::run(manager.start());
    std::vector<std::unique_ptr<test::LoopbackController>> players;
    // P1 gets slot 0 and P4 slot 3: a player number is the slot plus one, so "kick 2" below means
    // players[1].
    for (int i = 0; i < 4; ++i) {
        players.push_back(std::make_unique<test::LoopbackController>(manager.port()));
        QCOMPARE(players.back()->join(manager.pin(), QStringLiteral("P%1").arg(i + 1)),
                 QStringLiteral("welcome slot %1").arg(i));
    }
    test::LoopbackController newcomer(manager.port());
    QCOMPARE(newcomer.join(manager.pin(), QStringLiteral("New")), "reject slots_full");
    printed.clear();

    QVERIFY(console.handleCommand(QStringLiteral("kick 2")));
    QVERIFY(players[1]->waitForClose());
    // The client may see its socket close before the manager has dropped the controller, so this
    // polls while events are processed.
    QTRY_COMPARE(manager.connectedControllers().size(), 3);
    for (const int kept : {0, 2, 3})
        QCOMPARE(players[kept]->socket.state(), QAbstractSocket::ConnectedState);
    QVERIFY2(printed.contains("P2 (android) left as player 2"), qPrintable(printed));

    printed.clear();
    // handleCommand returns true even when no player matches; the failure shows only in the text,
    // which repeats the argument as typed.
    QVERIFY(console.handleCommand(QStringLiteral("kick 2")));
    QVERIFY(console.handleCommand(QStringLiteral("kick x")));
    QCOMPARE(printed, "No controller is player 2\nNo controller is player x\n");
    // The slot it held is given to the next controller.
    test::LoopbackController next(manager.port());
    QCOMPARE(next.join(manager.pin(), QStringLiteral("Next")), "welcome slot 1");
    test::run(manager.stop());
}

QTEST_GUILESS_MAIN(TstHostConsole)
#include "tst_host_console.moc"
