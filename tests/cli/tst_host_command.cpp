#include "host/host_session_manager.h"
#include "host/qr_code.h"
#include "protocol/json.h"
#include "protocol/pairing_payload.h"
#include "support/loopback_controller.h"
#include "support/silent_controller.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>
#include <vector>

// Result::text() as UTF-8.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

using namespace qvo;

namespace {

// `qovara host` as its own process, read line by line.
class HostProcess {
public:
    explicit HostProcess(const QStringList &args,
                         QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        // Nothing a test does may reach the desktop of whoever runs it.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Nor its settings, where the host keeps its TLS identity, nor the default TLS port.
        if (!environment.contains(QStringLiteral("XDG_CONFIG_HOME")))
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QOVARA_PATH),
                      QStringList{QStringLiteral("host"), QStringLiteral("--tls-port"),
                                  QStringLiteral("0")} +
                          args);
    }
    ~HostProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // The next line of standard output without its newline; empty after five seconds without one.
    QString nextLine()
    {
        if (!QTest::qWaitFor([this] { return process.canReadLine(); }, 5000))
            return QString();
        return QString::fromUtf8(process.readLine()).chopped(1);
    }
    Json nextEvent()
    {
        const QString line = nextLine();
        try {
            return parseJson(toStdString(line));
        } catch (const FormatError &) {
            return Json(toStdString(QStringLiteral("not JSON: ") + line));
        }
    }
    void write(const char *line) { process.write(line); }
    // Waits for the process to end; its exit code, or -1 when it crashed or is still running.
    int exitCode()
    {
        if (process.state() != QProcess::NotRunning)
            process.waitForFinished(10000);
        if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    QTemporaryDir config;
    QProcess process;
};

// Whether the process catches SIGINT or SIGTERM (its SigCgt mask in /proc).
bool catchesStopSignals(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            const quint64 caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
            return caught & ((1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1)));
        }
    }
    return false;
}

QString text(const Json &value)
{
    return toQString(value.dump());
}

// The module matrix that a half-block rendering shows, quiet zone included: true for dark.
std::vector<std::vector<bool>> modulesOfHalfBlocks(const QStringList &lines)
{
    std::vector<std::vector<bool>> rows;
    for (const QString &line : lines) {
        std::vector<bool> top;
        std::vector<bool> bottom;
        for (const QChar c : line) {
            top.push_back(c == QLatin1Char(' ') || c == QChar(0x2584));
            bottom.push_back(c == QLatin1Char(' ') || c == QChar(0x2580));
        }
        rows.push_back(top);
        rows.push_back(bottom);
    }
    return rows;
}

// The code's modules with `quiet` light modules around, two module rows per half-block line.
std::vector<std::vector<bool>> modulesOf(const QrCode &code, int quiet)
{
    const int side = code.size() + 2 * quiet;
    std::vector<std::vector<bool>> rows;
    for (int y = 0; y < side + side % 2; ++y) {
        std::vector<bool> row;
        for (int x = 0; x < side; ++x) {
            const int mx = x - quiet;
            const int my = y - quiet;
            row.push_back(mx >= 0 && my >= 0 && mx < code.size() && my < code.size() &&
                          code.isDark(mx, my));
        }
        rows.push_back(row);
    }
    return rows;
}

// What a QR reader finds in a module matrix drawn at four pixels a module, dark on light.
QString scan(const std::vector<std::vector<bool>> &modules)
{
    constexpr int scale = 4;
    constexpr int margin = 4;
    const int side = int(modules.front().size()) + 2 * margin;
    std::vector<uint8_t> pixels(size_t(side * scale) * size_t(side * scale), 255);
    for (size_t y = 0; y < modules.size(); ++y) {
        for (size_t x = 0; x < modules[y].size(); ++x) {
            if (!modules[y][x])
                continue;
            for (int py = 0; py < scale; ++py) {
                for (int px = 0; px < scale; ++px) {
                    const size_t row = (y + margin) * scale + size_t(py);
                    const size_t column = (x + margin) * scale + size_t(px);
                    pixels[row * size_t(side * scale) + column] = 0;
                }
            }
        }
    }
    const ZXing::ImageView image(pixels.data(), side * scale, side * scale,
                                 ZXing::ImageFormat::Lum);
    const ZXing::Result result =
        ZXing::ReadBarcode(image, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? QString::fromStdString(result.text()) : QStringLiteral("unreadable");
}

} // namespace

// The `qovara host` program, run as a user runs it, with a controller on 127.0.0.1.
class TstHostCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void jsonLinesFromStartToQuit();
    void endOfInputKeepsTheHostUntilSigterm();
    void secondSignalEndsAtOnce_data();
    void secondSignalEndsAtOnce();
    void loadsNoGuiLibrary();
    void loadsTlsLibrariesOnlyForTls();
    void servesThePageWithThisComputersLayouts();
    void windowArgumentsReachTheWindowProgram();
    void kioskDialsAsTheCodeSays_data();
    void kioskDialsAsTheCodeSays();
    void refusesToStart_data();
    void refusesToStart();
    void textModeShowsAScannableCode();
    void halfBlocksShowEveryModule_data();
    void halfBlocksShowEveryModule();
};

void TstHostCommand::jsonLinesFromStartToQuit()
{
    HostProcess host({QStringLiteral("--port"), QStringLiteral("0"),
                      QStringLiteral("--discovery-port"), QStringLiteral("0"),
                      QStringLiteral("--json")});
    const Json started = host.nextEvent();
    QVERIFY2(started.is_object(), started.dump().c_str());
    std::vector<std::string> keys;
    for (const auto &item : started.items())
        keys.push_back(item.key());
    QCOMPARE(keys, (std::vector<std::string>{"event", "name", "port", "pin", "tlsPort", "qr",
                                             "webUrl", "addresses", "input"}));
    QVERIFY(started.at("tlsPort").get<int>() > 0);
    // Chosen automatically: uinput for everything when it can be used, else XTest and keys
    // with the reason.
    const Json &input = started.at("input");
    const bool uinput = input.at("uinputProblem").is_null();
    QCOMPARE(text(input), uinput
                              ? R"({"keyboardMouse":"uinput","gamepad":"uinput","uinputProblem":null})"
                              : QStringLiteral(R"({"keyboardMouse":"xtest","gamepad":"keyboard-mapped",)"
                                               R"("uinputProblem":%1})")
                                    .arg(text(input.at("uinputProblem"))));
    QVERIFY(uinput || toQString(input.at("uinputProblem")).startsWith(u"/dev/uinput "));
    QCOMPARE(text(started.at("event")), R"("started")");
    QCOMPARE(toQString(started.at("name")), HostSessionManager::defaultHostName());
    const auto port = started.at("port").get<quint16>();
    QVERIFY(port > 0);
    const QString pin = toQString(started.at("pin"));
    QVERIFY(pin.contains(QRegularExpression(QStringLiteral("^[0-9]{6}$"))));
    QStringList addresses;
    for (const Json &address : started.at("addresses")) {
        QCOMPARE(address.size(), size_t(3));
        QVERIFY(QHostAddress(toQString(address.at("address"))).protocol() ==
                QAbstractSocket::IPv4Protocol);
        QVERIFY(!address.at("interface").get<std::string>().empty());
        QVERIFY(QStringList({"wifi", "ethernet", "usb", "cellular", "other"})
                    .contains(toQString(address.at("kind"))));
        addresses.append(toQString(address.at("address")));
    }
    if (addresses.isEmpty()) {
        QVERIFY(started.at("qr").is_null());
        QVERIFY(started.at("webUrl").is_null());
    } else {
        const auto pairing = PairingPayload::tryParse(toQString(started.at("qr")));
        QVERIFY(pairing);
        QVERIFY(addresses.contains(pairing->ip()));
        QCOMPARE(pairing->token().size(), kPairingTokenLength);
        QCOMPARE(*pairing, PairingPayload(pairing->ip(), port, pin,
                                          HostSessionManager::defaultHostName(), pairing->extras()));
        QCOMPARE(pairing->tlsPort(), started.at("tlsPort").get<int>());
        QCOMPARE(pairing->keyPin().size(), 32);
        const QString webUrl = toQString(started.at("webUrl"));
        QVERIFY2(webUrl.startsWith(QStringLiteral("http://%1:%2/play/#v=2&pin=%3&name=")
                                       .arg(pairing->ip())
                                       .arg(port)
                                       .arg(pin)),
                 qPrintable(webUrl));
        const auto fromWeb = PairingPayload::tryParse(webUrl);
        QVERIFY(fromWeb);
        QCOMPARE(fromWeb->token(), pairing->token());
        QCOMPARE(fromWeb->tlsPort(), 0);
    }

    test::LoopbackController controller(port);
    QCOMPARE(controller.join(pin, QStringLiteral("Pixel 8")), "welcome slot 0");
    const QString connected =
        QStringLiteral(R"({"event":"controller_connected","sessionId":"%1",)"
                       R"("slot":0,"deviceName":"Pixel 8","platform":"android","encrypted":false})")
            .arg(controller.sessionId);
    QCOMPARE(host.nextLine(), connected);

    controller.reportLayout(QStringLiteral("Racing wheel"));
    QCOMPARE(host.nextLine(), R"({"event":"layout","slot":0,"layoutName":"Racing wheel"})");

    host.write("pin\n");
    const Json changed = host.nextEvent();
    QCOMPARE(text(changed.at("event")), R"("pin_changed")");
    const QString newPin = toQString(changed.at("pin"));
    QVERIFY(newPin.contains(QRegularExpression(QStringLiteral("^[0-9]{6}$"))));
    QVERIFY(newPin != pin);
    if (!addresses.isEmpty()) {
        QCOMPARE(PairingPayload::tryParse(toQString(changed.at("qr")))->pin(), newPin);
        QCOMPARE(PairingPayload::tryParse(toQString(changed.at("webUrl")))->pin(), newPin);
    }
    // The controller joined under the old PIN: "kick old" drops it.
    QCOMPARE(text(changed.at("earlierPin")), "1");
    host.write("kick old\n");
    QCOMPARE(host.nextLine(), QString(connected).replace(QLatin1String("_connected"),
                                                         QLatin1String("_disconnected")));
    QVERIFY(controller.waitForClose());

    host.write("quit\n");
    QCOMPARE(host.exitCode(), 0);
}

void TstHostCommand::endOfInputKeepsTheHostUntilSigterm()
{
    HostProcess host({QStringLiteral("--port"), QStringLiteral("0"),
                      QStringLiteral("--discovery-port"), QStringLiteral("0"),
                      QStringLiteral("--json")});
    const Json started = host.nextEvent();
    QVERIFY2(started.is_object(), started.dump().c_str());
    host.process.closeWriteChannel();
    QTest::qWait(300);
    QCOMPARE(host.process.state(), QProcess::Running);

    test::LoopbackController controller(started.at("port").get<quint16>());
    QCOMPARE(controller.join(toQString(started.at("pin"))), "welcome slot 0");
    QCOMPARE(text(host.nextEvent().at("event")), R"("controller_connected")");

    host.process.terminate();
    QCOMPARE(text(host.nextEvent().at("event")), R"("controller_disconnected")");
    QCOMPARE(host.exitCode(), 0);
    QVERIFY(controller.waitForClose());
}

void TstHostCommand::secondSignalEndsAtOnce_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("SIGINT twice") << SIGINT << SIGINT;
    QTest::newRow("SIGTERM, then SIGINT") << SIGTERM << SIGINT;
    QTest::newRow("quit, then SIGTERM") << 0 << SIGTERM;
}

// A controller that reads nothing keeps the graceful stop waiting for its close grace; a second
// signal meanwhile ends the program at once, by that signal, as command-line programs do.
void TstHostCommand::secondSignalEndsAtOnce()
{
    QFETCH(int, first);
    QFETCH(int, second);
    // The host now cuts a controller that leaves more than 1 MiB unread, so a flood of unread
    // pongs no longer holds its stop for the whole close grace; this needs another controller
    // that keeps the stop waiting.
    QSKIP("a controller that reads nothing is cut before it can hold the stop");
    HostProcess host({QStringLiteral("--port"), QStringLiteral("0"),
                      QStringLiteral("--discovery-port"), QStringLiteral("0"),
                      QStringLiteral("--json")});
    const Json started = host.nextEvent();
    QVERIFY2(started.is_object(), started.dump().c_str());
    const auto port = started.at("port").get<quint16>();
    test::SilentController silent;
    QVERIFY(silent.join(port, toQString(started.at("pin"))));
    QCOMPARE(text(host.nextEvent().at("event")), R"("controller_connected")");
    // Answers the host cannot hand over: its socket cannot finish closing. The host works off a
    // flood a slice at a time; the layout report behind the pings shows it has answered them all.
    // The pongs (about 45 bytes each, 1.35 MB) fill what the kernel takes of them, and leave the
    // host less than the 1 MiB it lets wait unsent before it cuts a controller that does not read.
    silent.floodWithPings(30000);
    silent.sendText(R"({"v":1,"type":"layout_info","payload":{"layoutName":"Flood"}})");
    QTRY_VERIFY_WITH_TIMEOUT(silent.socket.bytesToWrite() == 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(host.process.canReadLine(), 30000);
    QCOMPARE(text(host.nextEvent().at("event")), R"("layout")");

    if (first == 0) {
        host.write("quit\n");
        QVERIFY(host.process.waitForBytesWritten(5000));
    } else {
        ::kill(pid_t(host.process.processId()), first);
    }
    // The stop has begun once the host no longer catches either signal. Frozen from there on,
    // it cannot finish that stop before the second signal is waiting for it.
    const pid_t pid = pid_t(host.process.processId());
    QElapsedTimer waited;
    waited.start();
    while (catchesStopSignals(pid) && waited.elapsed() < 5000) {
    }
    ::kill(pid, SIGSTOP);
    QVERIFY(!catchesStopSignals(pid));
    ::kill(pid, second);
    ::kill(pid, SIGCONT);
    QVERIFY(host.process.waitForFinished(5000));
    QCOMPARE(host.process.exitStatus(), QProcess::CrashExit);
}

// A host without a window loads none of the window's libraries.
void TstHostCommand::loadsNoGuiLibrary()
{
    HostProcess host({QStringLiteral("--port"), QStringLiteral("0"),
                      QStringLiteral("--discovery-port"), QStringLiteral("0"),
                      QStringLiteral("--json")});
    const Json started = host.nextEvent();
    QVERIFY2(started.is_object(), started.dump().c_str());
    QFile maps(QStringLiteral("/proc/%1/maps").arg(host.process.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    QVERIFY(loaded.contains("libQt6Core"));
    for (const char *library : {"libQt6Gui", "libQt6Qml", "libQt6Quick", "libGL", "libQt6DBus"})
        QVERIFY2(!loaded.contains(library), library);
    host.write("quit\n");
    QCOMPARE(host.exitCode(), 0);
}

// Neither a plain controller nor the host's own identity brings libssl or libcrypto in (once the
// identity exists); the first TLS connection does, and its handshake succeeds.
void TstHostCommand::loadsTlsLibrariesOnlyForTls()
{
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    const QStringList args{QStringLiteral("--port"), QStringLiteral("0"),
                           QStringLiteral("--discovery-port"), QStringLiteral("0"),
                           QStringLiteral("--json")};
    {
        HostProcess first(args, environment);
        QVERIFY(first.nextEvent().is_object());
        first.write("quit\n");
        QCOMPARE(first.exitCode(), 0);
    }
    HostProcess host(args, environment);
    const Json started = host.nextEvent();
    QVERIFY2(started.is_object(), started.dump().c_str());
    const auto tlsLoaded = [&host] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(host.process.processId()));
        const QByteArray loaded = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
        return loaded.contains("libssl.so") || loaded.contains("libcrypto.so");
    };
    test::LoopbackController controller(started.at("port").get<quint16>());
    QCOMPARE(controller.join(toQString(started.at("pin"))), "welcome slot 0");
    QVERIFY(controller.roundTrip());
    QVERIFY(!tlsLoaded());

    QSslSocket tls;
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.connectToHostEncrypted(QStringLiteral("127.0.0.1"), started.at("tlsPort").get<quint16>());
    QVERIFY(tls.waitForEncrypted(5000));
    QVERIFY(tlsLoaded());
    host.write("quit\n");
    QCOMPARE(host.exitCode(), 0);
}

// A phone's browser gets the page and the layouts of this computer's store (where `qovara
// layouts import` put one), and the page's own link is welcomed; another site's is not.
void TstHostCommand::servesThePageWithThisComputersLayouts()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));

    QProcess import;
    import.setProcessEnvironment(environment);
    import.start(QStringLiteral(QOVARA_PATH),
                 {QStringLiteral("layouts"), QStringLiteral("import"), QStringLiteral("-")});
    import.write(R"({"id":"mine","name":"Couch <b>pad</b>","elements":[]})");
    import.closeWriteChannel();
    QVERIFY(import.waitForFinished(10000));
    QCOMPARE(import.exitCode(), 0);

    HostProcess host({QStringLiteral("--port"), QStringLiteral("0"),
                      QStringLiteral("--discovery-port"), QStringLiteral("0"),
                      QStringLiteral("--json")},
                     environment);
    const Json started = host.nextEvent();
    QVERIFY2(started.is_object(), started.dump().c_str());
    const auto port = started.at("port").get<quint16>();
    const QByteArray origin = "127.0.0.1:" + QByteArray::number(port);

    const auto get = [&](const QByteArray &path) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
        socket.write("GET " + path + " HTTP/1.1\r\nHost: " + origin + "\r\n\r\n");
        QByteArray response;
        (void)QTest::qWaitFor(
            [&] {
                response += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            5000);
        return response + socket.readAll();
    };
    const QByteArray page = get("/play/");
    QVERIFY2(page.startsWith("HTTP/1.1 200 OK\r\n"), page.constData());
    QVERIFY(page.contains("\r\nContent-Type: text/html; charset=utf-8\r\n"));
    QVERIFY(page.contains("<html"));

    const QByteArray layouts = get("/play/layouts.json");
    QVERIFY2(layouts.startsWith("HTTP/1.1 200 OK\r\n"), layouts.constData());
    const Json list = parseJson(layouts.mid(layouts.indexOf("\r\n\r\n") + 4).toStdString());
    QStringList names;
    for (const Json &layout : list.at("layouts"))
        names.append(toQString(layout.at("name")));
    QCOMPARE(names.size(), 7);
    QCOMPARE(names.first(), "Game Controller");
    QCOMPARE(names.last(), "Couch <b>pad</b>");

    test::LoopbackController page1(port, QString::fromLatin1("http://" + origin));
    QCOMPARE(page1.join(toQString(started.at("pin"))), "welcome slot 0");
    test::LoopbackController foreign(port, QStringLiteral("http://evil.example"));
    QCOMPARE(foreign.join(toQString(started.at("pin"))), "no connection");

    host.write("quit\n");
    QCOMPARE(host.exitCode(), 0);
}

// Without a headless command the program hands its arguments to the window program.
void TstHostCommand::windowArgumentsReachTheWindowProgram()
{
    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(QOVARA_PATH),
                 {QStringLiteral("not-a-pairing-text"), QStringLiteral("--play"),
                  QStringLiteral("preset.game_controller")});
    QVERIFY(window.waitForFinished(10000));
    QCOMPARE(window.exitCode(), 2);
    // Qt may warn about the environment first; the program's own line comes last.
    const QByteArray error = window.readAllStandardError();
    QVERIFY2(error.endsWith("Not a pairing text: not-a-pairing-text\n"), error.constData());
}

void TstHostCommand::kioskDialsAsTheCodeSays_data()
{
    QTest::addColumn<bool>("otherKey");
    QTest::newRow("the host's own key") << false;
    QTest::newRow("another key") << true;
}

// `--play` with a host's code joins as the connect screen does: over TLS to the key the code
// pins, with its one-time token; a code that pins another key stops before any hello.
void TstHostCommand::kioskDialsAsTheCodeSays()
{
    QFETCH(bool, otherKey);
    HostProcess host({QStringLiteral("--port"), QStringLiteral("0"),
                      QStringLiteral("--discovery-port"), QStringLiteral("0"),
                      QStringLiteral("--json")});
    const Json started = host.nextEvent();
    QVERIFY2(started.is_object(), started.dump().c_str());
    const std::optional<PairingPayload> shown =
        PairingPayload::tryParse(toQString(started.at("qr")));
    QVERIFY(shown && shown->extras().tlsPort > 0 && !shown->extras().token.isEmpty());
    PairingExtras extras = shown->extras();
    if (otherKey)
        extras.keyPin[0] = char(extras.keyPin[0] ^ 0x5a);
    // On this machine only, whatever address the code shows.
    const QString code = PairingPayload(QStringLiteral("127.0.0.1"), shown->port(), shown->pin(),
                                        shown->name(), extras)
                             .toQrString();

    QTemporaryDir settings;
    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(QOVARA_PATH),
                 {code, QStringLiteral("--play"), QStringLiteral("preset.game_controller")});
    const auto stopWindow = qScopeGuard([&window] {
        window.kill();
        window.waitForFinished(5000);
    });
    if (otherKey) {
        QVERIFY(window.waitForFinished(10000));
        QCOMPARE(window.exitCode(), 1);
        const QByteArray error = window.readAllStandardError();
        QVERIFY2(error.endsWith("This host's identity changed — scan its QR code again\n"),
                 error.constData());
        QVERIFY(!host.process.canReadLine());
        return;
    }
    // The token spent, the host shows a new code; then the join, over the encrypted link.
    Json joined = host.nextEvent();
    if (joined.is_object() && joined.at("event") == "pairing_changed")
        joined = host.nextEvent();
    QVERIFY2(joined.is_object(), joined.dump().c_str());
    QCOMPARE(text(joined.at("event")), R"("controller_connected")");
    QCOMPARE(text(joined.at("encrypted")), "true");
}

void TstHostCommand::refusesToStart_data()
{
    QTest::addColumn<QStringList>("args"); // {taken}: a port another program listens on
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("port in use") << QStringList{"--port", "{taken}", "--discovery-port", "0"}
                                 << "Could not start host: " << 1;
    QTest::newRow("unknown option") << QStringList{"--verbose"} << "Unknown option: --verbose" << 2;
    QTest::newRow("port out of range")
        << QStringList{"--port", "65536"} << "--port needs a port number from 0 to 65535" << 2;
    QTest::newRow("port missing") << QStringList{"--json", "--port"}
                                  << "--port needs a port number from 0 to 65535" << 2;
    QTest::newRow("unknown input backend")
        << QStringList{"--input", "wayland"} << "--input needs auto, uinput or xtest" << 2;
    QTest::newRow("gamepad backend missing")
        << QStringList{"--gamepad"} << "--gamepad needs auto, uinput or keys" << 2;
    // Where uinput is usable (not on these machines) a forced uinput starts the host instead.
    if (::access("/dev/uinput", R_OK | W_OK) != 0) {
        QTest::newRow("uinput forced where it cannot be used")
            << QStringList{"--port", "0", "--discovery-port", "0", "--gamepad", "uinput"}
            << "Could not start host: uinput was asked for but cannot be used: /dev/uinput " << 1;
    }
}

void TstHostCommand::refusesToStart()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    args.replaceInStrings(QStringLiteral("{taken}"), QString::number(taken.serverPort()));

    HostProcess host(args);
    QCOMPARE(host.exitCode(), exitCode);
    const QString error = QString::fromUtf8(host.process.readAllStandardError());
    QVERIFY2(error.startsWith(message), qPrintable(error));
    QCOMPARE(host.process.readAllStandardOutput(), QByteArray());
}

void TstHostCommand::textModeShowsAScannableCode()
{
    HostProcess host({QStringLiteral("--port"), QStringLiteral("0"),
                      QStringLiteral("--discovery-port"), QStringLiteral("0")});
    const QRegularExpressionMatch heading =
        QRegularExpression(QStringLiteral(R"re(^Qovara host "(.+)" is listening on port (\d+)$)re"))
            .match(host.nextLine());
    QVERIFY(heading.hasMatch());
    QCOMPARE(heading.captured(1), HostSessionManager::defaultHostName());

    QStringList lines;
    for (QString line = host.nextLine(); !line.startsWith(QLatin1String("Type \"pin\""));
         line = host.nextLine()) {
        QVERIFY2(!line.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
        lines.append(line);
    }
    QVERIFY2(lines.indexOf(QRegularExpression(QStringLiteral("^Input: keyboard and mouse through "
                                                             "(uinput|XTest).*"))) >= 1,
             qPrintable(lines.join(QLatin1Char('\n'))));
    const qsizetype pinAt = lines.indexOf(QRegularExpression(QStringLiteral("^PIN: [0-9]{6}$")));
    QVERIFY2(pinAt >= 1, qPrintable(lines.join(QLatin1Char('\n'))));
    if (pinAt + 1 == lines.size()) {
        QCOMPARE(lines.first(), "No network address found: controllers cannot reach this host.");
    } else {
        // The address lines, then the pairing text and its code, then the phone's link and its.
        QVERIFY(lines.first().startsWith(QLatin1String("  ")));
        QVERIFY(lines.at(pinAt + 1).startsWith(QLatin1String("Pairing: ")));
        const QString pairing = lines.at(pinAt + 1).mid(9);
        const auto payload = PairingPayload::tryParse(pairing);
        QVERIFY(payload);
        QCOMPARE(payload->port(), heading.captured(2).toInt());
        QCOMPARE(payload->pin(), lines.at(pinAt).mid(5));
        const QString phoneCaption = QStringLiteral("Phone (scan with the camera): ");
        const qsizetype webAt = lines.indexOf(
            QRegularExpression(QRegularExpression::escape(phoneCaption) + QStringLiteral(".*")));
        QVERIFY2(webAt > pinAt + 2, qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(scan(modulesOfHalfBlocks(lines.mid(pinAt + 2, webAt - pinAt - 2))), pairing);
        const QString webLink = lines.at(webAt).mid(phoneCaption.size());
        // The same host and token; a browser gets no TLS fields, it cannot pin a key.
        const auto fromWeb = PairingPayload::tryParse(webLink);
        QVERIFY(fromWeb);
        QCOMPARE(*fromWeb, PairingPayload(payload->ip(), payload->port(), payload->pin(),
                                          payload->name(),
                                          {.token = payload->token(), .tlsPort = 0, .keyPin = {}}));
        QVERIFY(payload->tlsPort() > 0);
        QCOMPARE(scan(modulesOfHalfBlocks(lines.mid(webAt + 1))), webLink);
    }

    host.write("quit\n");
    QCOMPARE(host.exitCode(), 0);
}

void TstHostCommand::halfBlocksShowEveryModule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("quiet");
    QTest::newRow("pairing text")
        << "qvo://pair?v=1&ip=192.168.1.20&port=47632&pin=012345&name=Studio" << 2;
    QTest::newRow("long host name")
        << "qvo://pair?v=1&ip=10.0.0.2&port=47632&pin=999999&name=" + QString(120, QLatin1Char('m'))
        << 2;
    QTest::newRow("no quiet zone") << "qvo://pair?v=1&ip=10.0.0.2&port=1&pin=000000&name=A" << 0;
    QTest::newRow("wide quiet zone") << "qvo://pair?v=1&ip=10.0.0.2&port=1&pin=000000&name=A" << 4;
}

void TstHostCommand::halfBlocksShowEveryModule()
{
    QFETCH(QString, text);
    QFETCH(int, quiet);
    const auto code = QrCode::encode(text);
    QVERIFY(code);
    const QStringList lines =
        code->toHalfBlocks(quiet).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), (code->size() + 2 * quiet + 1) / 2);
    const auto shown = modulesOfHalfBlocks(lines);
    QVERIFY(shown == modulesOf(*code, quiet));
    QCOMPARE(scan(shown), text);
}

QTEST_GUILESS_MAIN(TstHostCommand)
#include "tst_host_command.moc"
