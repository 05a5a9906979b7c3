// Runs the real `qovara send` against a host on 127.0.0.1 and checks what reaches the host and
// what the program prints.
#include "protocol/input_event.h"
#include "protocol/session_messages.h"
#include "qvo_version.h"

#include <QHostInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace qvo;

namespace {

// A host that answers every hello as told and writes down each message it receives, as
// "type:seq" in `log` (and "closed" when a socket ends) and decoded in `received`.
class FakeHost : public QObject {
public:
    // welcome leaves the socket open for the messages that follow; rejectBadPin answers the hello
    // with a reason and then closes.
    enum class Answer { welcome, rejectBadPin };

    explicit FakeHost(Answer answer) : m_answer(answer)
    {
        // Port 0 lets the system pick a free port, so hosts in different tests don't collide.
        // port() passes the chosen number on to the program's arguments.
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            // One signal may stand for several waiting sockets, so the queue is drained until it
            // returns null.
            while (QWebSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    QString port() const { return QString::number(m_server.serverPort()); }

    QStringList log;
    QList<QvoMessage> received;

    // Keeps the "type:seq" entries and drops "closed", for tests where the moment a socket ends
    // should not affect the comparison.
    QStringList messages() const { return log.filter(QRegularExpression(QStringLiteral(":"))); }

    // Every message of a type, in order of arrival.
    QList<QvoMessage> ofType(QLatin1String type) const
    {
        QList<QvoMessage> result;
        for (const QvoMessage &message : received) {
            if (message.type == type)
                result << message;
        }
        return result;
    }

private:
    void accept(QWebSocket *socket)
    {
        // Ties the socket's life to this object, as a pending connection otherwise belongs to the
        // server.
        socket->setParent(this);
        QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                         [this, socket](const QString &text) { onMessage(socket, text); });
        QObject::connect(socket, &QWebSocket::disconnected, this,
                         [this] { log << QStringLiteral("closed"); });
    }

    void onMessage(QWebSocket *socket, const QString &text)
    {
        const QvoMessage message = QvoMessage::decode(text);
        // Logged before any answer is sent, so the log follows the order of arrival: a hello with
        // sequence number 0 is written as "hello:0".
        log << message.type + QLatin1Char(':') + QString::number(message.seq);
        received << message;
        // Later messages are only recorded; a client gets an answer to its hello and nothing else.
        if (message.type != msg::hello)
            return;
        if (m_answer == Answer::welcome) {
            // The host name given here is what the program later prints, as "Connected to Studio"
            // or in the "hostName" of its result event.
            socket->sendTextMessage(WelcomeMessage{
                .sessionId = QStringLiteral("s1"), .slot = 0, .hostName = QStringLiteral("Studio")}
                                        .toMessage()
                                        .encode());
        } else {
            // The reason goes out before the close, so the client can read "bad_pin" before its
            // connection ends.
            socket->sendTextMessage(
                RejectMessage{.reason = QStringLiteral("bad_pin")}.toMessage().encode());
            socket->close();
        }
    }

    const Answer m_answer;
    QWebSocketServer m_server{QStringLiteral("fake host"), QWebSocketServer::NonSecureMode};
};

// What one run of the program left behind. An exit code of -1 means it did not end normally or ran
// out of time, so it can't be mistaken for the program's 0 or 2.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Events as their JSON without the time, for comparing batches.
QStringList describe(const QList<InputEvent> &events)
{
    QStringList result;
    for (const InputEvent &event : events) {
        Json json = event.toJson();
        // The program stamps events with its own clock, so the times can't be predicted and would
        // make equal batches differ.
        json.erase("ts");
        result << toQString(json.dump());
    }
    return result;
}

QStringList batch(const QvoMessage &message)
{
    return describe(InputBatchMessage::fromPayload(message.payload).events);
}

QStringList lines(const QString &text)
{
    // Output ends with a newline, and skipping empty parts avoids a blank last entry.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const QString kPin = QStringLiteral("123456");

} // namespace

class TestSendProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sendsInputLayoutAndDisconnectsAtEndOfInput();
    void quitStopsBeforeLaterLines();
    void rejectedPin();
    void unreachableHost();

private:
    // Runs `qovara send` with `args` and writes `input` to its standard input, closing it
    // unless `keepInputOpen`.
    Run send(const QStringList &args, const QByteArray &input, bool keepInputOpen = false);
    QString storedDeviceId() const;

    // One home for all the tests of this class, so the device id stored by one run is found by the
    // next; rejectedPin() relies on that.
    QTemporaryDir m_home;
};

void TestSendProgram::initTestCase()
{
    QVERIFY(m_home.isValid());
}

Run TestSendProgram::send(const QStringList &args, const QByteArray &input, bool keepInputOpen)
{
    QProcess process;
    // The device id goes to these settings, not to the real user's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // On Linux Qt looks for user settings under XDG_CONFIG_HOME and falls back to HOME, so both
    // point into the temporary directory. storedDeviceId() reads below the same "config" folder.
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(environment);

    // Set up before the start so that even a program that ends immediately is noticed.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral(QOVARA_PATH), QStringList{QStringLiteral("send")} + args);
    process.write(input);
    // Closing takes effect after the written data has been passed on, and the program then sees
    // the end of its input, which makes it disconnect.
    if (!keepInputOpen)
        process.closeWriteChannel();
    // The host lives in this process, so its loop must run while the program does.
    if (!finished.wait(20000)) {
        // Twenty seconds without an end counts as a hang. The process is killed and waited for so
        // that it does not outlive this call.
        process.kill();
        process.waitForFinished();
        return Run{.exitCode = -1, .out = QString(), .err = process.errorString()};
    }
    // The exit code means nothing after a crash, so -1 is reported in its place.
    return Run{.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
               .out = QString::fromUtf8(process.readAllStandardOutput()),
               .err = QString::fromUtf8(process.readAllStandardError())};
}

QString TestSendProgram::storedDeviceId() const
{
    // The path repeats where the program's own settings land under the XDG_CONFIG_HOME set in
    // send(), and it must change along with them.
    const QSettings settings(m_home.filePath(QStringLiteral("config/Qovara/Qovara.conf")),
                             QSettings::IniFormat);
    return settings.value(QStringLiteral("qvo.device_id")).toString();
}

void TestSendProgram::sendsInputLayoutAndDisconnectsAtEndOfInput()
{
    // The script also holds an unknown command and an empty line, neither of which may end the
    // run, and its last line has no newline yet must still be carried out.
    FakeHost host(FakeHost::Answer::welcome);
    // The first input after a quiet spell leaves at once; what follows it before "wait" is
    // handled at once and leaves in the next batch, coalesced; the layout goes out at once,
    // ahead of that batch. After the wait the first line leaves at once again, and the rest in
    // the final batch of the disconnect that the end of input brings.
    const QByteArray script = "move 1 2\n"
                              "move 3 4\n"
                              "button A down\n"
                              "scroll 0 2\n"
                              "scroll 0 3\n"
                              "layout \"Racing Wheel\" Driving\n"
                              "jump 3\n"
                              "\n"
                              "wait 150\n"
                              "key KEY_SPACE tap\n"
                              "axis LEFT_STICK_X 0.2\n"
                              "axis LEFT_STICK_X 0.5\n"
                              "mouse MOUSE_LEFT click";
    // The blanks around the PIN are there to be trimmed: the hello below is expected to carry
    // plain "123456".
    const Run run =
        send({"--host", "127.0.0.1", "--port", host.port(), "--pin", " " + kPin + " ", "--json"},
             script);

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Retried because the program may be gone before this process has handled its last messages
    // and the close. The numbers run from 1 to 5 across input and layout_info, while hello and
    // disconnect carry 0.
    QTRY_COMPARE(host.log, (QStringList{"hello:0", "input:1", "layout_info:2", "input:3",
                                        "input:4", "input:5", "disconnect:0", "closed"}));

    const Json &hello = host.received[0].payload;
    const QString deviceId = toQString(hello.value("deviceId", ""));
    // A UUID in lower case without braces: groups of 8, 4, 4, 4 and 12 hex digits.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"))
                 .match(deviceId)
                 .hasMatch(),
             qPrintable(deviceId));
    // The id that was sent must be the one kept on disk, or the next run would introduce itself as
    // another device.
    QCOMPARE(deviceId, storedDeviceId());
    const QString hostName = QHostInfo::localHostName();
    // The whole payload is compared, so an extra or missing key fails too. The three values go
    // into one arg() call, which keeps a percent sign in the host name from being taken for a
    // placeholder.
    QCOMPARE(
        toQString(hello.dump()),
        QStringLiteral(R"({"deviceId":"%1","deviceName":"%2","platform":"linux",)"
                       R"("appVersion":"%3","pin":"123456",)"
                       R"("capabilities":{"gyroscope":true,"accelerometer":true,"haptics":true}})")
            .arg(deviceId, hostName.isEmpty() ? QStringLiteral("My device") : hostName,
                 kAppVersion));

    QCOMPARE(host.ofType(msg::layoutInfo)[0].payload.dump(),
             R"({"layoutName":"Racing Wheel","layoutType":"Driving"})");
    // These are the log's input:1, input:3, input:4 and input:5, at indexes 0 to 3.
    const QList<QvoMessage> batches = host.ofType(msg::input);
    QCOMPARE(batch(batches[0]), describe({InputEvent::pointer(InputTarget::mouse, 1, 2)}));
    // Scrolls add up, so "scroll 0 2" and "scroll 0 3" arrive as one event of 0, 5. The move is
    // not merged with the first one, which has already left in the batch before.
    QCOMPARE(batch(batches[1]),
             describe({InputEvent::pointer(InputTarget::mouse, 3, 4),
                       InputEvent::button(QStringLiteral("A"), ButtonState::down),
                       InputEvent::scroll(InputTarget::mouse, 0, 5)}));
    // Both halves of the tap come from one line, so they leave together in the batch sent right
    // after the wait.
    QCOMPARE(batch(batches[2]),
             describe({InputEvent::button(QStringLiteral("KEY_SPACE"), ButtonState::down,
                                          InputTarget::keyboard),
                       InputEvent::button(QStringLiteral("KEY_SPACE"), ButtonState::up,
                                          InputTarget::keyboard)}));
    // Axis values replace each other instead of adding up: 0.2 is dropped and 0.5 stays. The axis
    // event comes after the click, although its lines stand earlier in the script.
    QCOMPARE(
        batch(batches[3]),
        describe(
            {InputEvent::button(QStringLiteral("MOUSE_LEFT"), ButtonState::down,
                                InputTarget::mouse),
             InputEvent::button(QStringLiteral("MOUSE_LEFT"), ButtonState::up, InputTarget::mouse),
             InputEvent::axis(QStringLiteral("LEFT_STICK_X"), InputTarget::gamepad, 0.5)}));
    QCOMPARE(host.ofType(msg::disconnect)[0].payload.dump(), R"({"reason":"client_left"})");

    // The bad line is reported between the result and the end and quotes its text; the empty line
    // gives no output at all.
    QCOMPARE(
        lines(run.out),
        (QStringList{R"({"event":"status","state":"connecting"})",
                     R"({"event":"status","state":"connected"})",
                     R"({"event":"result","ok":true,"hostName":"Studio","reason":""})",
                     R"({"event":"error","line":"jump 3","message":"Unknown command \"jump\"; )"
                     R"(use button, key, mouse, move, scroll, axis, layout, wait or quit"})",
                     R"({"event":"status","state":"disconnected"})"}));
}

void TestSendProgram::quitStopsBeforeLaterLines()
{
    FakeHost host(FakeHost::Answer::welcome);
    // With the input left open, only "quit" can end this run. KEY_B stands after it and must not
    // reach the host.
    const Run run = send({"--host", "127.0.0.1", "--port", host.port(), "--pin", kPin},
                         "key KEY_A tap\nquit\nkey KEY_B tap\n", /*keepInputOpen=*/true);

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QTRY_COMPARE(host.log, (QStringList{"hello:0", "input:1", "disconnect:0", "closed"}));
    QCOMPARE(
        batch(host.received[1]),
        describe(
            {InputEvent::button(QStringLiteral("KEY_A"), ButtonState::down, InputTarget::keyboard),
             InputEvent::button(QStringLiteral("KEY_A"), ButtonState::up, InputTarget::keyboard)}));
    // Without --json the same progress is printed as plain sentences, and the connection result
    // becomes "Connected to Studio".
    QCOMPARE(run.out, "Status: connecting\nStatus: connected\nConnected to Studio\n"
                      "Status: disconnected\n");
    QCOMPARE(run.err, "");
}

void TestSendProgram::rejectedPin()
{
    FakeHost host(FakeHost::Answer::rejectBadPin);
    const QStringList args{"--host", "127.0.0.1", "--port", host.port(), "--pin", "654321"};
    const Run first = send(args, "key KEY_A tap\n");
    // The second run has no input at all, which shows that the refusal is reported the same way
    // whether or not lines are waiting.
    const Run second = send(args, QByteArray());

    for (const Run &run : {first, second}) {
        // Exit code 2 stands for a connection that was not made; unreachableHost() expects it as
        // well.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, "Status: connecting\nStatus: rejected\n");
        QCOMPARE(run.err, "Could not connect: bad_pin\n");
    }
    // Nothing follows a refused hello, and the device keeps its id from one run to the next.
    QTRY_COMPARE(host.messages(), (QStringList{"hello:0", "hello:0"}));
    QCOMPARE(toQString(host.received[0].payload.value("pin", "")), "654321");
    const QString deviceId = toQString(host.received[0].payload.value("deviceId", ""));
    QCOMPARE(toQString(host.received[1].payload.value("deviceId", "")), deviceId);
    QCOMPARE(deviceId, storedDeviceId());
}

void TestSendProgram::unreachableHost()
{
    // Listening briefly and closing again yields a port number on which nothing answers, so the
    // connection is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(closed.serverPort());
    closed.close();

    const Run run =
        send({"--host", "127.0.0.1", "--port", port, "--pin", kPin, "--json"}, "key KEY_A tap\n");
    QCOMPARE(run.exitCode, 2);
    // No status: the socket never opened.
    QCOMPARE(lines(run.out).size(), 1);
    // Only the fixed beginning is compared; the words after "connect_error: " are left open.
    QVERIFY2(run.out.startsWith(
                 R"({"event":"result","ok":false,"hostName":"","reason":"connect_error: )"),
             qPrintable(run.out));
    // The readable message goes to standard error even with --json, so standard output holds
    // nothing but JSON.
    QVERIFY2(run.err.contains(QStringLiteral("Could not connect: connect_error: ")),
             qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestSendProgram)

#include "tst_send_program.moc"
