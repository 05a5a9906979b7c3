/*
 * Connects to a host as a controller and plays the commands typed on standard input to it, all on
 * one event loop. The entry point checks the arguments, queues a session coroutine and runs the
 * loop until that coroutine ends it with the exit status. The session connects first and only then
 * reads input: lines go into a queue, are parsed one at a time into a SendCommand, and are handed
 * to the client or waited on. A malformed line is reported and skipped, while a failed connect
 * ends the session. Status changes and rumble are printed from signals, so they can appear between
 * commands.
 */
#include "cli/send_command.h"

#include "controller/controller_hello.h"
#include "controller/device_identity.h"
#include "network/controller_client.h"
#include "cli/stdin_lines.h"
#include "cli/terminal_text.h"
#include "controller/connect_form.h"
#include "protocol/input_codes.h"
#include "protocol/json.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QDateTime>
#include <QProcess>
#include <QQueue>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qvo {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
// Shares its value with kUsage, so a caller tells bad usage from a failed connect by the text on
// err.
constexpr int kConnectFailed = 2;

constexpr char kUsageText[] = "Usage: qovara send --host ADDRESS [--port N] --pin PIN [--json]";

// Ends the parsing of a line by exception, which runCommands catches to report the line and go on.
// Being noreturn, it can stand last in a function that must return a value.
[[noreturn]] void fail(const QString &message)
{
    throw FormatError(toStdString(message));
}

// Checks a word against one code table and gives it back unchanged. The match is exact, so a
// different letter case counts as unknown; `what` only names the kind of code in the message.
template <size_t N>
QString code(const QString &word, const std::array<QLatin1String, N> &table, const char *what)
{
    if (std::find(table.begin(), table.end(), word) == table.end())
        fail(QStringLiteral("Unknown %1 \"%2\"").arg(QLatin1String(what), word));
    return word;
}

// JSON has no infinity or NaN, so the host could not read them.
double number(const QString &word)
{
    bool ok = false;
    const double value = word.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        fail(QStringLiteral("Not a number: \"%1\"").arg(word));
    return value;
}

// The events of a button command. `pressAndRelease` names the word that stands for a down
// followed by an up ("tap", "click"); empty when there is none.
QList<InputEvent> buttonEvents(InputTarget target, const QString &buttonCode, const QString &word,
                               const QString &pressAndRelease, std::optional<double> value,
                               qint64 nowMs)
{
    // Both halves of a tap or click are built here with the same time and value; only their order
    // in the list says which comes first.
    const auto event = [&](ButtonState state) {
        return InputEvent{.target = target,
                          .kind = InputKind::button,
                          .code = buttonCode,
                          .state = state,
                          .value = value,
                          .ts = nowMs};
    };
    if (word == toWire(ButtonState::down))
        return {event(ButtonState::down)};
    if (word == toWire(ButtonState::up))
        return {event(ButtonState::up)};
    if (!pressAndRelease.isEmpty() && word == pressAndRelease)
        return {event(ButtonState::down), event(ButtonState::up)};
    fail(pressAndRelease.isEmpty()
             ? QStringLiteral("Expected down or up, not \"%1\"").arg(word)
             : QStringLiteral("Expected down, up or %1, not \"%2\"").arg(pressAndRelease, word));
}

// Prints what `qovara send` reports, as text or as one JSON object a line.
class SendConsole {
public:
    SendConsole(QTextStream &out, QTextStream &err, bool json)
        : m_out(out), m_err(err), m_json(json)
    {}

    void printStatus(QvoConnectionState state)
    {
        if (m_json)
            printJson(Json{{"event", "status"}, {"state", toStdString(toName(state))}});
        else
            printLine(m_out, QStringLiteral("Status: ") + toName(state));
    }

    // In JSON mode a failure is reported twice: as a result object on out, and as plain text on
    // err. Success in text mode goes to out alone.
    void printResult(const ConnectResult &result)
    {
        if (m_json) {
            printJson(Json{{"event", "result"},
                           {"ok", result.ok},
                           {"hostName", toStdString(result.hostName)},
                           {"reason", toStdString(result.reason)}});
        } else if (result.ok) {
            printLine(m_out, QStringLiteral("Connected to ") + terminalText(result.hostName));
        }
        if (!result.ok)
            printLine(m_err, QStringLiteral("Could not connect: ") + terminalText(result.reason));
    }

    void printRumble(const RumbleMessage &rumble)
    {
        if (m_json) {
            printJson(Json{{"event", "rumble"},
                           {"strong", rumble.strong},
                           {"weak", rumble.weak},
                           {"durationMs", rumble.durationMs}});
        } else if (rumble.strong == 0.0 && rumble.weak == 0.0) {
            printLine(m_out, QStringLiteral("Rumble stopped"));
        } else {
            printLine(m_out, QStringLiteral("Rumble: strong %1, weak %2, %3 ms")
                                 .arg(rumble.strong, 0, 'f', 2)
                                 .arg(rumble.weak, 0, 'f', 2)
                                 .arg(rumble.durationMs));
        }
    }

    void printError(const QString &line, const QString &message)
    {
        if (m_json) {
            // The line goes in unescaped because JSON strings carry their own escapes;
            // terminalText here would double every backslash for the reader.
            printJson(Json{{"event", "error"},
                           {"line", toStdString(line)},
                           {"message", toStdString(message)}});
        } else {
            printLine(m_err, QStringLiteral("Skipped \"%1\": %2").arg(terminalText(line), message));
        }
    }

private:
    void printJson(const Json &object) { printLine(m_out, toQString(object.dump())); }

    static void printLine(QTextStream &stream, const QString &text)
    {
        stream << text << '\n';
        // Flushed per line, so a program reading through a pipe sees each report when it happens
        // and not when a buffer fills.
        stream.flush();
    }

    QTextStream &m_out;
    QTextStream &m_err;
    bool m_json;
};

// Standard input's lines in the order read, kept while earlier commands still wait.
class CommandQueue : public QObject {
    Q_OBJECT

public:
    CommandQueue()
    {
        connect(&m_input, &StdinLines::lineRead, this, [this](const QString &line) {
            m_lines.enqueue(line);
            wake();
        });
        connect(&m_input, &StdinLines::finished, this, [this] {
            m_finished = true;
            wake();
        });
    }

    // The next line, or none once the input has ended and every line was taken.
    QCoro::Task<std::optional<QString>> next()
    {
        // Lines are looked at before the end of input, so commands read just before the end are
        // still handed out. The condition is tested again after each wake-up, and nothing is
        // awaited when a line is already queued.
        while (m_lines.isEmpty() && !m_finished) {
            // Set before suspending, since wake() stays silent unless someone waits. No line can
            // slip in between, because input is delivered by the same event loop that this
            // coroutine has not yet returned to.
            m_waiting = true;
            co_await qCoro(this, &CommandQueue::changed);
        }
        if (m_lines.isEmpty())
            co_return std::nullopt;
        co_return m_lines.dequeue();
    }

Q_SIGNALS:
    void changed();

private:
    // Once per wait: an awaited signal resumes its waiter through a queued call, and a second
    // emission before that call ran would reach a waiter that is gone.
    void wake()
    {
        // If one read brings three lines while next() waits, the first clears the flag and emits,
        // and the other two are only queued. The resumed waiter takes the first, and later calls
        // find the rest without waiting.
        if (std::exchange(m_waiting, false))
            Q_EMIT changed();
    }

    StdinLines m_input;
    QQueue<QString> m_lines;
    bool m_finished = false;
    bool m_waiting = false;
};

// Status changes are delivered on a later turn of the loop than the step that causes them;
// waiting one turn lets them print before what the step's caller prints next.
QCoro::Task<> laterTurn()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// Carries out queued lines strictly one after another until quit or the end of input. A wait
// suspends only this coroutine, so input is still collected and statuses and rumble still print
// meanwhile.
QCoro::Task<> runCommands(ControllerClient &client, SendConsole &console)
{
    // Created only once the session is connected, so standard input is left unread when the
    // connect fails.
    CommandQueue queue;
    while (const std::optional<QString> line = co_await queue.next()) {
        if (line->isEmpty())
            continue;
        SendCommand command;
        try {
            // The time is taken when the command's turn comes, not when its line was read. With
            // "wait 500" between two piped key commands, their events are therefore stamped about
            // 500 ms apart.
            command = parseSendCommand(*line, QDateTime::currentMSecsSinceEpoch());
        } catch (const FormatError &error) {
            console.printError(*line, QString::fromUtf8(error.what()));
            continue;
        }
        // Lines queued behind quit are dropped together with the queue.
        if (std::holds_alternative<SendQuitCommand>(command))
            co_return;
        if (const auto *input = std::get_if<SendInputCommand>(&command))
            client.sendInput(input->events);
        else if (const auto *layout = std::get_if<SendLayoutCommand>(&command))
            client.sendLayoutInfo(layout->name, layout->category);
        else if (const auto *wait = std::get_if<SendWaitCommand>(&command))
            co_await QCoro::sleepFor(wait->duration);
    }
}

// Runs one connection from start to finish and gives the exit status. The arguments are references
// held across suspensions, so the caller must keep them alive until the task is done.
QCoro::Task<int> session(const SendCommandOptions &options, PreferencesStore &preferences,
                         SendConsole &console, QTextStream &err)
{
    try {
        ControllerClient client(options.host, options.port);
        // Connected before connect() is called, so the first status changes are printed too.
        QObject::connect(&client, &ControllerClient::statusStream, &client,
                         [&console](QvoConnectionState state) { console.printStatus(state); });
        QObject::connect(&client, &ControllerClient::rumbled, &client,
                         [&console, &client] { console.printRumble(client.lastRumble()); });

        // Fetched before connecting: when the id cannot be stored, the session ends with status 1
        // and the host is never contacted.
        const QString deviceId = DeviceIdentity::get(preferences);
        const ConnectResult result =
            co_await client.connect(controllerHello(deviceId, options.pin));
        co_await laterTurn();
        console.printResult(result);
        if (!result.ok)
            co_return kConnectFailed;

        co_await runCommands(client, console);
        co_await client.disconnect();
        // Gives the last status change a turn to print while the client still exists; leaving the
        // scope destroys it and its connections.
        co_await laterTurn();
        co_return kOk;
    } catch (const PreferencesError &error) {
        err << "Could not store the device id: " << error.what() << Qt::endl;
        co_return kFailed;
    }
}

// The session catches its own failures, so it always ends the event loop with its status.
QCoro::Task<> sessionThenExit(const SendCommandOptions &options, PreferencesStore &preferences,
                              SendConsole &console, QTextStream &err)
{
    QCoreApplication::exit(co_await session(options, preferences, console, err));
}

// The same words as the connect screen's.
QString connectFormMessage(ConnectFormError error)
{
    switch (error) {
    case ConnectFormError::noAddress:
        return QStringLiteral("Enter the host's IP address.");
    case ConnectFormError::badPinLength:
        return QStringLiteral("Enter the 6-digit PIN shown on the host.");
    }
    // Reached only by a value outside the enum; with no default case, the compiler can warn when a
    // new error lacks its message.
    return {};
}

} // namespace

// Turns one line into a command by its first word. Every branch checks the number of arguments
// before it indexes them, then checks codes and numbers, so a command is either complete or not
// returned at all.
SendCommand parseSendCommand(const QString &line, qint64 nowMs)
{
    const QStringList words = QProcess::splitCommand(line);
    const QString verb = words.value(0);
    // Arguments after the verb: "move 3 -4" gives 2. A blank line would give -1 and end as an
    // unknown command, but runCommands skips empty lines before parsing.
    const qsizetype count = words.size() - 1;
    // Always leaves by exception, so the code after each count check can rely on the words being
    // there.
    const auto usage = [&](const char *text) {
        fail(QStringLiteral("Usage: ") + QLatin1String(text));
    };

    if (verb == QLatin1String("button")) {
        if (count != 2 && count != 3)
            usage("button CODE down|up [VALUE]");
        // The optional third argument; left out, the event carries no value at all, which differs
        // from a value of 0.
        const std::optional<double> value =
            count == 3 ? std::optional(number(words[3])) : std::nullopt;
        // The empty word means that gamepad buttons have no tap or click form, so each press needs
        // its own down and up lines.
        return SendInputCommand{buttonEvents(
            InputTarget::gamepad, code(words[1], codes::gamepadButtons, "gamepad button"), words[2],
            QString(), value, nowMs)};
    }
    if (verb == QLatin1String("key")) {
        if (count != 2)
            usage("key CODE down|up|tap");
        return SendInputCommand{buttonEvents(InputTarget::keyboard,
                                             code(words[1], codes::keyboardKeys, "keyboard key"),
                                             words[2], QStringLiteral("tap"), std::nullopt, nowMs)};
    }
    if (verb == QLatin1String("mouse")) {
        if (count != 2)
            usage("mouse CODE down|up|click");
        return SendInputCommand{
            buttonEvents(InputTarget::mouse, code(words[1], codes::mouseButtons, "mouse button"),
                         words[2], QStringLiteral("click"), std::nullopt, nowMs)};
    }
    if (verb == QLatin1String("move") || verb == QLatin1String("scroll")) {
        if (count != 2)
            usage(verb == QLatin1String("move") ? "move DX DY" : "scroll DX DY");
        const InputKind kind =
            verb == QLatin1String("move") ? InputKind::pointer : InputKind::scroll;
        // Pointer and wheel share one event shape and differ only in kind: "scroll 0 -2" gives dx
        // 0 and dy -2 with no code or state.
        return SendInputCommand{{InputEvent{.target = InputTarget::mouse,
                                            .kind = kind,
                                            .dx = number(words[1]),
                                            .dy = number(words[2]),
                                            .ts = nowMs}}};
    }
    if (verb == QLatin1String("axis")) {
        if (count != 2)
            usage("axis CODE VALUE");
        return SendInputCommand{{InputEvent{.target = InputTarget::gamepad,
                                            .kind = InputKind::axis,
                                            .code = code(words[1], codes::axes, "axis"),
                                            .value = number(words[2]),
                                            .ts = nowMs}}};
    }
    if (verb == QLatin1String("layout")) {
        if (count != 2)
            usage("layout NAME CATEGORY (quote a name with spaces)");
        return SendLayoutCommand{.name = words[1], .category = words[2]};
    }
    if (verb == QLatin1String("wait")) {
        if (count != 1)
            usage("wait MS");
        bool ok = false;
        const int ms = words[1].toInt(&ok);
        // toInt refuses fractions and values beyond int, so "1.5" fails here just like "-1". Zero
        // is allowed and merely yields to the event loop.
        if (!ok || ms < 0)
            fail(QStringLiteral("Not a number of milliseconds: \"%1\"").arg(words[1]));
        return SendWaitCommand{std::chrono::milliseconds(ms)};
    }
    if (verb == QLatin1String("quit")) {
        if (count != 0)
            usage("quit");
        return SendQuitCommand{};
    }
    fail(QStringLiteral("Unknown command \"%1\"; use button, key, mouse, move, scroll, axis, "
                        "layout, wait or quit")
             .arg(verb));
}

std::optional<SendCommandOptions> SendCommandOptions::parse(const QStringList &args, QString *error)
{
    QCommandLineParser parser;
    const QCommandLineOption host(QStringLiteral("host"), QString(), QStringLiteral("ADDRESS"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("N"));
    const QCommandLineOption pin(QStringLiteral("pin"), QString(), QStringLiteral("PIN"));
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOptions({host, port, pin, json});
    // The parser takes the first entry for the program's name and skips it, so a word is put in
    // front to keep the first real argument. parse() reports errors back, whereas process() would
    // end the application itself.
    if (!parser.parse(QStringList{QStringLiteral("send")} + args)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first();
        return std::nullopt;
    }

    // An option that was not given reads as an empty string, so missing and empty values are
    // judged alike by the form check.
    const ConnectFormResult form = checkConnectForm(
        {.address = parser.value(host), .port = parser.value(port), .pin = parser.value(pin)});
    if (form.error) {
        *error = connectFormMessage(*form.error);
        return std::nullopt;
    }
    return SendCommandOptions{
        .host = form.address, .port = form.port, .pin = form.pin, .json = parser.isSet(json)};
}

int runSendCommand(const QStringList &args, PreferencesStore &preferences, QTextStream &out,
                   QTextStream &err)
{
    QString error;
    const std::optional<SendCommandOptions> options = SendCommandOptions::parse(args, &error);
    if (!options) {
        err << error << '\n' << kUsageText << Qt::endl;
        return kUsage;
    }
    SendConsole console(out, err, options->json);
    // Started from inside the event loop, so that an early end's exit() is not lost.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] { sessionThenExit(*options, preferences, console, err); }, Qt::QueuedConnection);
    // Blocks until the session calls exit() and returns the status given there. This keeps options
    // and console, which the queued lambda and the coroutines use by reference, alive for the
    // whole session.
    return QCoreApplication::exec();
}

} // namespace qvo

#include "send_command.moc"
