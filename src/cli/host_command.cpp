/*
 * Runs the host from a terminal: it parses the options, chooses the input backends and starts a
 * HostSessionManager on the Qt event loop. HostConsole turns the manager's signals into output, as
 * text or as one JSON object per line, and passes typed commands back to it. A caught signal and
 * "quit" lead to the same stop, which waits for the manager before it leaves the loop. The exit
 * code is 0 after a stop, 1 when the backends cannot be had or the start fails, and 2 for bad
 * options.
 */
#include "cli/host_command.h"

#include "cli/terminal_text.h"
#include "host/qr_code.h"
#include "host_text/uinput_problem_text.h"
#include "network/socket_error.h"
#include "cli/stdin_lines.h"
#include "platform/settings_preferences_store.h"
#include "protocol/json.h"
#include "protocol/pairing_payload.h"
#include "web/page_files.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <qcoro/qcorotask.h>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace qvo {

namespace {

std::optional<quint16> parsePort(const QString &text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    // The range is checked before the cast, which would wrap: 65536 would become port 0. 0 itself
    // is accepted.
    if (!ok || value > 65535)
        return std::nullopt;
    return quint16(value);
}

// Turns the first SIGINT or SIGTERM into a Qt signal on the event loop (a byte through a socket
// pair, the one thing a signal handler may safely do); from then on both have their default
// action again, so a second one ends the program at once while a graceful stop is under way.
class StopSignals : public QObject {
    Q_OBJECT

public:
    StopSignals()
    {
        // The socket pair and its notifier must exist before the handler is installed, since the
        // handler writes to s_fds[0]. If the pair cannot be made, both signals keep the action
        // they had.
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_fds) != 0)
            return;
        m_notifier = new QSocketNotifier(s_fds[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char byte = 0;
            // The byte has to be read, not just noticed: the notifier fires for as long as data is
            // waiting.
            if (::read(s_fds[1], &byte, 1) > 0)
                Q_EMIT stopRequested();
        });
        struct sigaction action {};
        action.sa_handler = &StopSignals::onSignal;
        sigemptyset(&action.sa_mask);
        // Lets a system call such as read() resume after the handler instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }

    // A stop begun another way ("quit") makes the next signal end the program at once too.
    static void restoreDefaults()
    {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }

Q_SIGNALS:
    void stopRequested();

private:
    static void onSignal(int)
    {
        // sigaction and write are async-signal-safe.
        restoreDefaults();
        const char byte = 1;
        // A handler has nowhere to report a failed write. The default actions are back by now, so
        // another signal still ends the program.
        [[maybe_unused]] const auto written = ::write(s_fds[0], &byte, 1);
    }

    // Static because a signal handler gets no object pointer; this allows for one StopSignals at a
    // time. The handler writes to [0] and the notifier watches [1].
    static inline int s_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};

// A caption, a pairing text and its QR code for the terminal, ending in a line break.
QString qrBlock(const QString &caption, const QString &text)
{
    // Filling both places in one arg() call keeps a "%1" within the caption from being taken for a
    // placeholder. A text that cannot be encoded is still shown, only without its QR code.
    QString block = QStringLiteral("%1: %2\n").arg(caption, text);
    if (const auto code = QrCode::encode(text))
        block += code->toHalfBlocks();
    return block;
}

// The app's pairing text and the phone's page link, each with its QR code.
QString pairingBlock(const QString &qr, const QString &webLink)
{
    return qrBlock(QStringLiteral("Pairing"), qr) +
           qrBlock(QStringLiteral("Phone (scan with the camera)"), webLink);
}

// A pairing text as a JSON value: null when no address can be advertised.
Json qrJson(const QString &qr)
{
    return qr.isEmpty() ? Json() : Json(toStdString(qr));
}

// Which backends inject, and why not uinput when it cannot be used; ends in a line break.
QString backendsText(const InputBackends &backends)
{
    QString text = QStringLiteral("Input: %1; %2\n")
                       .arg(backends.input == InputBackend::uinput
                                ? QStringLiteral("keyboard and mouse through uinput")
                                : QStringLiteral("keyboard and mouse through XTest (X11 only)"),
                            backends.gamepad == GamepadBackend::uinput
                                ? QStringLiteral("a uinput gamepad per player")
                                : QStringLiteral("gamepad buttons press keys"));
    // Depends on uinput alone, not on the backends chosen, so the reason also shows when the
    // fallbacks were asked for by name.
    if (!backends.uinput.usable())
        text += QStringLiteral("  uinput is not available: %1\n")
                    .arg(UinputProblemText::describe(backends.uinput));
    return text;
}

// Qt WebSockets asks for the default TLS settings in every socket's constructor, which loads
// Qt's OpenSSL backend with libssl and libcrypto (about 6 MB resident) at the first controller,
// plain or not. The headless host keeps Qt's plugin folder (whose only plugins it would load are
// the TLS backends) out of sight until a TLS connection needs it, and Qt's notes that no TLS
// backend is there unsaid meanwhile.
void hideTlsBackends()
{
    QCoreApplication::removeLibraryPath(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    QLoggingCategory::setFilterRules(QStringLiteral("qt.network.ssl.warning=false"));
}

// Puts the plugin folder back on the search path. runHostCommand() hands this to the server as its
// beforeFirstTls hook.
void restoreTlsBackends()
{
    QLoggingCategory::setFilterRules(QString());
    QCoreApplication::addLibraryPath(QLibraryInfo::path(QLibraryInfo::PluginsPath));
}

// Holds references across a co_await: the manager, console and stream are locals of
// runHostCommand(), which stays in exec() while this is resumed. A SocketError ends the program
// with code 1, and printStarted() runs only after a start that did not throw.
QCoro::Task<> startHost(HostSessionManager &manager, HostConsole &console, QTextStream &err)
{
    try {
        co_await manager.start();
    } catch (const SocketError &error) {
        err << "Could not start host: " << error.message() << Qt::endl;
        QCoreApplication::exit(1);
        co_return;
    }
    console.printStarted(NetworkStatus::listEndpoints());
}

QCoro::Task<> stopHost(HostSessionManager &manager)
{
    // The event loop has to keep running until the manager has stopped, so exit() comes after the
    // wait.
    co_await manager.stop();
    QCoreApplication::exit(0);
}

} // namespace

std::optional<HostCommandOptions> HostCommandOptions::parse(const QStringList &args, QString *error)
{
    HostCommandOptions options;
    // Options apply in order and a later one overrides an earlier one; the first bad one ends the
    // parse with `error` set, so `error` must not be null.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--json")) {
            options.json = true;
        } else if (arg == QLatin1String("--input") || arg == QLatin1String("--gamepad")) {
            const QString value = i + 1 < args.size() ? args[i + 1] : QString();
            const bool input = arg == QLatin1String("--input");
            const auto inputRequest = inputBackendRequestFrom(value);
            const auto gamepadRequest = gamepadBackendRequestFrom(value);
            // The value is read both ways, but only the reading that belongs to the option given
            // is tested. That is also the one dereferenced below, so an empty optional is not.
            if (input ? !inputRequest : !gamepadRequest) {
                *error = arg + (input ? QStringLiteral(" needs auto, uinput or xtest")
                                      : QStringLiteral(" needs auto, uinput or keys"));
                return std::nullopt;
            }
            if (input)
                options.input = *inputRequest;
            else
                options.gamepad = *gamepadRequest;
            // Steps over the value, which the next pass would otherwise take for an option.
            ++i;
        } else if (arg == QLatin1String("--port") || arg == QLatin1String("--discovery-port") ||
                   arg == QLatin1String("--tls-port")) {
            // An option at the end of the list has no value to read and fails like a malformed
            // number.
            const auto port = i + 1 < args.size() ? parsePort(args[i + 1]) : std::nullopt;
            if (!port) {
                *error = arg + QStringLiteral(" needs a port number from 0 to 65535");
                return std::nullopt;
            }
            if (arg == QLatin1String("--tls-port"))
                options.tlsPort = *port;
            else
                (arg == QLatin1String("--port") ? options.port : options.discoveryPort) = *port;
            ++i;
        } else if (arg == QLatin1String("--no-tls")) {
            // An empty tlsPort carries "no TLS" on to the manager. The last option wins: "--no-tls
            // --tls-port 5001" ends with 5001.
            options.tlsPort.reset();
        } else {
            *error = QStringLiteral("Unknown option: ") + arg;
            return std::nullopt;
        }
    }
    return options;
}

// Keeps references to the manager and the stream, so both must outlive the console. Connecting
// here, before the host is started, means that no controller joins unannounced.
HostConsole::HostConsole(HostSessionManager &manager, QTextStream &out, bool json, QObject *parent)
    : QObject(parent), m_manager(manager), m_out(out), m_json(json)
{
    connect(&manager, &HostSessionManager::controllerConnected, this,
            [this](const ConnectedControllerInfo &info) {
                printController("controller_connected", info);
            });
    connect(&manager, &HostSessionManager::controllerDisconnected, this,
            [this](const ConnectedControllerInfo &info) {
                printController("controller_disconnected", info);
            });
    connect(&manager, &HostSessionManager::layoutReported, this,
            [this](const ConnectedControllerInfo &info) {
                if (m_json) {
                    // The slot counts from 0 in JSON and from 1 in text: slot 0 is "Player 1". The
                    // name goes in as it is, because JSON escapes control characters; the text
                    // form passes it through terminalText().
                    printLine(toQString(Json{{"event", "layout"},
                                             {"slot", info.slot},
                                             {"layoutName", toStdString(info.layoutName)}}
                                            .dump()));
                } else {
                    printLine(QStringLiteral("Player %1 shows layout \"%2\"")
                                  .arg(info.slot + 1)
                                  .arg(terminalText(info.layoutName)));
                }
            });
    // The manager tells at most once a minute, so the console never floods.
    connect(&manager, &HostSessionManager::pinGuessing, this, &HostConsole::printPinGuessing);
    // A used or expired one-time token: the codes shown so far no longer pair, new ones do.
    connect(&manager, &HostSessionManager::pairingChanged, this, [this] {
        // While handleCommand() renews the PIN, the flag holds this back, since
        // printPin("pin_changed") is about to show the new codes. A host that is not running has
        // no codes worth showing.
        if (!m_renewingPin && m_manager.isRunning())
            printPin("pairing_changed");
    });
}

void HostConsole::printPinGuessing(const PinGuessingReport &report)
{
    // JSON keeps the addresses as an array, for programs to read one by one; the text form joins
    // them into a sentence.
    if (m_json) {
        Json addresses = Json::array();
        for (const QString &address : report.addresses)
            addresses.push_back(toStdString(address));
        printLine(toQString(Json{{"event", "pin_guessing"},
                                 {"wrong", report.wrong},
                                 {"addresses", std::move(addresses)}}
                                .dump()));
        return;
    }
    printLine(QStringLiteral("Someone on this network is guessing the PIN: %1 wrong PINs from %2; "
                             "new controllers are refused for a while. Type \"pin\" for a new PIN.")
                  .arg(report.wrong)
                  .arg(report.addresses.join(QStringLiteral(", "))));
}

std::optional<PairingPayload> HostConsole::pairing() const
{
    // Empty until printStarted() has picked an endpoint, and after it too if none was found. The
    // text and the link then come out empty, which JSON shows as null and the text form leaves
    // out.
    if (!m_endpoint)
        return std::nullopt;
    // Built afresh on each call from the manager's current values, so a renewed PIN shows up in
    // the next code without anything to refresh.
    return PairingPayload(m_endpoint->address, m_manager.port(), m_manager.pin(),
                          m_manager.hostName(), m_manager.pairingExtras());
}

QString HostConsole::pairingText() const
{
    const auto payload = pairing();
    return payload ? payload->toQrString() : QString();
}

QString HostConsole::webLink() const
{
    const auto payload = pairing();
    return payload ? payload->toWebLink() : QString();
}

void HostConsole::printStarted(const QList<NetworkEndpoint> &endpoints)
{
    // The one place where m_endpoint is set. It must come before pairingText() and webLink(),
    // which have nothing to build on without it; later PIN lines reuse the same address.
    m_endpoint = TransportAvailability::fromEndpoints(endpoints).preferredEndpoint(TransportKind::lan);
    const QString qr = pairingText();
    const QString web = webLink();

    if (m_json) {
        Json addresses = Json::array();
        for (const NetworkEndpoint &endpoint : endpoints) {
            addresses.push_back(Json{{"address", toStdString(endpoint.address)},
                                     {"interface", toStdString(endpoint.interfaceName)},
                                     {"kind", toStdString(toName(endpoint.kind))}});
        }
        // Most missing values are written as null, so their keys stay present: tlsPort when the
        // manager reports 0, and qr and webUrl without an address. tlsProblem and input are added
        // below only when there is something to tell.
        Json started{{"event", "started"},
                     {"name", toStdString(m_manager.hostName())},
                     {"port", m_manager.port()},
                     {"pin", toStdString(m_manager.pin())},
                     {"tlsPort", m_manager.tlsPort() ? Json(m_manager.tlsPort()) : Json()},
                     {"qr", qrJson(qr)},
                     {"webUrl", qrJson(web)},
                     {"addresses", std::move(addresses)}};
        if (!m_manager.tlsProblem().isEmpty())
            started["tlsProblem"] = toStdString(m_manager.tlsProblem());
        if (const auto &backends = m_manager.inputBackends()) {
            started["input"] = Json{
                {"keyboardMouse", toStdString(toName(backends->input))},
                {"gamepad", toStdString(toName(backends->gamepad))},
                {"uinputProblem",
                 backends->uinput.usable()
                     ? Json()
                     : Json(toStdString(UinputProblemText::describe(backends->uinput)))}};
        }
        printLine(toQString(started.dump()));
        return;
    }

    QString text = QStringLiteral("Qovara host \"%1\" is listening on port %2\n")
                       .arg(m_manager.hostName())
                       .arg(m_manager.port());
    if (endpoints.isEmpty())
        text += QStringLiteral("No network address found: controllers cannot reach this host.\n");
    for (const NetworkEndpoint &endpoint : endpoints) {
        text += QStringLiteral("  %1  (%2, %3)\n")
                    .arg(endpoint.address, endpoint.interfaceName, toName(endpoint.kind));
    }
    if (const auto &backends = m_manager.inputBackends())
        text += backendsText(*backends);
    // A TLS port and a TLS problem are told as alternatives here, the port first. With neither,
    // nothing is said about TLS.
    if (m_manager.tlsPort())
        text += QStringLiteral("TLS for controllers that scan the code: port %1\n")
                    .arg(m_manager.tlsPort());
    else if (!m_manager.tlsProblem().isEmpty())
        text += QStringLiteral("TLS is off: %1\n").arg(m_manager.tlsProblem());
    text += QStringLiteral("PIN: %1\n").arg(m_manager.pin());
    // Without an address to advertise there are no codes, but the PIN above is still printed.
    if (!qr.isEmpty())
        text += pairingBlock(qr, web);
    text += QStringLiteral(
        "Type \"pin\" for a new PIN, \"kick N\" to disconnect player N, \"kick old\" to "
        "disconnect those who joined under an earlier PIN, \"quit\" to stop.");
    printLine(text);
}

// Carries out one typed line and returns false for "quit" alone; unknown and failed commands
// return true. "kick old" has to be matched before the "kick " prefix, which would otherwise take
// "old" for a player number. An empty line is ignored.
bool HostConsole::handleCommand(const QString &line)
{
    if (line == QLatin1String("pin")) {
        // Raised around the call so that a pairingChanged sent during regeneratePin() does not
        // print the codes a second time, as a "pairing_changed" event.
        m_renewingPin = true;
        m_manager.regeneratePin();
        m_renewingPin = false;
        printPin("pin_changed");
    } else if (line == QLatin1String("quit")) {
        // Only announces the wish to stop; the stop itself is connected to this signal in
        // runHostCommand().
        Q_EMIT quitRequested();
        return false;
    } else if (line == QLatin1String("kick old")) {
        // Each leaving is printed as any other.
        m_manager.disconnectControllersFromEarlierPins();
    } else if (line.startsWith(QLatin1String("kick "))) {
        // Players are numbered from 1, as the lines about them say; the controller's leaving is
        // printed as any other.
        const QString player = line.sliced(5).trimmed();
        // "kick 2" gives slot 1. For a text that is no number toInt() returns 0, which would make
        // slot -1, so `number` is tested first and the manager is not asked.
        bool number = false;
        const int slot = player.toInt(&number) - 1;
        if (!number || !m_manager.disconnectController(slot))
            printError(line, QStringLiteral("No controller is player %1").arg(terminalText(player)));
    } else if (!line.isEmpty()) {
        // The text message has to quote the line itself, because printError() writes the line only
        // in JSON, as a field of its own.
        if (m_json)
            printError(line, QStringLiteral("Unknown command; use pin, kick N, kick old or quit"));
        else
            printLine(QStringLiteral("Unknown command \"%1\"; use pin, kick N, kick old or quit")
                          .arg(terminalText(line)));
    }
    return true;
}

// In JSON the rejected line goes along with the message, so a program can match an error to the
// command it sent.
void HostConsole::printError(const QString &line, const QString &message)
{
    if (m_json)
        printLine(toQString(
            Json{{"event", "error"}, {"line", toStdString(line)}, {"message", toStdString(message)}}
                .dump()));
    else
        printLine(message);
}

// Shows the current codes after a change. `event` is the JSON event name and also picks the
// wording: "pin_changed" for a PIN renewed by command, anything else for codes renewed under the
// same heading as used or expired ones.
void HostConsole::printPin(const char *event)
{
    const QString qr = pairingText();
    const QString web = webLink();
    // Compared as a string_view because == on two char pointers would compare addresses, not
    // characters.
    const bool newPin = std::string_view(event) == "pin_changed";
    // After a new PIN, those who joined under an earlier one still play: the operator may drop them.
    const int earlier = newPin ? m_manager.controllersFromEarlierPins() : 0;
    if (m_json) {
        Json line{{"event", event},
                  {"pin", toStdString(m_manager.pin())},
                  {"qr", qrJson(qr)},
                  {"webUrl", qrJson(web)}};
        // Present in each "pin_changed" line, even when it is 0, and absent from the other event.
        if (newPin)
            line["earlierPin"] = earlier;
        printLine(toQString(line.dump()));
        return;
    }
    QString text = newPin ? QStringLiteral("New PIN: %1").arg(m_manager.pin())
                          : QStringLiteral("New pairing codes (the last ones were used or expired)");
    if (!qr.isEmpty()) {
        text += QLatin1Char('\n') + pairingBlock(qr, web);
        // The block ends in a line break and printLine() adds another, which would leave a blank
        // line; the sentence about earlier controllers below brings its own break in front.
        text.chop(1);
    }
    if (earlier > 0)
        text += QStringLiteral("\n%1 joined under an earlier PIN; type \"kick old\" to disconnect %2.")
                    .arg(earlier == 1 ? QStringLiteral("1 controller")
                                      : QStringLiteral("%1 controllers").arg(earlier),
                         earlier == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    printLine(text);
}

// Prints a joining or a leaving. In text, any event other than "controller_connected" reads as
// "left"; in JSON the name is passed on as given, with the slot counted from 0.
void HostConsole::printController(const char *event, const ConnectedControllerInfo &info)
{
    if (m_json) {
        printLine(toQString(Json{{"event", event},
                                 {"sessionId", toStdString(info.sessionId)},
                                 {"slot", info.slot},
                                 {"deviceName", toStdString(info.deviceName)},
                                 {"platform", toStdString(info.platform)},
                                 {"encrypted", info.encrypted}}
                                .dump()));
        return;
    }
    const bool joined = std::string_view(event) == "controller_connected";
    printLine(QStringLiteral("%1 (%2) %3 as player %4, %5")
                  .arg(terminalText(info.deviceName), terminalText(info.platform),
                       joined ? QStringLiteral("joined") : QStringLiteral("left"))
                  .arg(info.slot + 1)
                  .arg(info.encrypted ? QStringLiteral("encrypted link")
                                      : QStringLiteral("plain link, not encrypted")));
}

// The console's only way to the stream. The flush matters when output goes to a pipe, where a
// reader would otherwise wait until the buffer fills. Text may span several lines, while a JSON
// object stays on one because dump() is called without indentation.
void HostConsole::printLine(const QString &text)
{
    m_out << text << '\n';
    m_out.flush();
}

// Blocks until the host has stopped and returns the exit code. It needs an existing
// QCoreApplication, whose event loop it runs. The locals are destroyed in reverse order, so the
// console, signals and input go before the manager they are connected to.
int runHostCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const auto options = HostCommandOptions::parse(args, &error);
    if (!options) {
        err << error
            << "\nUsage: qovara host [--port N] [--discovery-port N] [--tls-port N | --no-tls] "
               "[--input auto|uinput|xtest] [--gamepad auto|uinput|keys] [--json]"
            << Qt::endl;
        return 2;
    }
    // Looked up once and used for both the choice and the error message, so the reason given
    // matches the state the choice was based on.
    const UinputAccess uinput = UinputAccess::now();
    const auto backends = InputBackends::choose(options->input, options->gamepad, uinput);
    if (!backends) {
        err << "Could not start host: " << UinputProblemText::unmetRequest(uinput) << Qt::endl;
        return 1;
    }

    // The layouts the page lists, made again once this computer's store has changed.
    SettingsPreferencesStore preferences;
    HostSessionManager::Options managerOptions;
    managerOptions.port = options->port;
    managerOptions.discoveryPort = options->discoveryPort;
    managerOptions.tlsPort = options->tlsPort;
    managerOptions.server.pageFiles = controllerPageFiles(storedLayouts(preferences));
    // Done before the manager exists, and paired with the hook on the next line: without it the
    // plugin folder would stay hidden when the first TLS connection needs a backend.
    hideTlsBackends();
    managerOptions.server.beforeFirstTls = &restoreTlsBackends;
    managerOptions.backends = *backends;
    HostSessionManager manager(managerOptions);
    HostConsole console(manager, out, options->json);
    // Created before the start is queued, so a signal that arrives while the host is starting
    // already leads to a graceful stop.
    StopSignals signals;
    // End of input just stops reading: the host keeps running.
    StdinLines input;

    bool stopping = false;
    const auto stop = [&] {
        // A signal and a typed "quit" can both arrive. exchange() returns the old value, so the
        // first call goes on and later ones return before a second stopHost().
        if (std::exchange(stopping, true))
            return;
        StopSignals::restoreDefaults();
        // The returned task can be dropped: a QCoro coroutine starts at once and runs to its end
        // without it.
        stopHost(manager);
    };
    QObject::connect(&signals, &StopSignals::stopRequested, &manager, stop);
    QObject::connect(&console, &HostConsole::quitRequested, &manager, stop);
    // The result of handleCommand() is not needed here, because "quit" arrives through
    // quitRequested.
    QObject::connect(&input, &StdinLines::lineRead, &console,
                     [&](const QString &line) { console.handleCommand(line); });

    // Started from inside the event loop, so that a start failure's exit() is not lost.
    QMetaObject::invokeMethod(&manager, [&] { startHost(manager, console, err); },
                              Qt::QueuedConnection);
    // The lambdas above capture locals by reference, which holds because this call does not return
    // before the loop ends.
    return QCoreApplication::exec();
}

} // namespace qvo

#include "host_command.moc"
