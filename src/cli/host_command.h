#pragma once

#include "host/host_session_manager.h"
#include "network/network_status.h"
#include "protocol/pairing_payload.h"

#include <QObject>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace qvo {

struct HostCommandOptions {
    quint16 port = kDefaultHostPort;
    quint16 discoveryPort = kDiscoveryPort;
    // The TLS listener's port (0: any free port); none: no TLS (`--no-tls`).
    std::optional<quint16> tlsPort = kDefaultTlsPort;
    bool json = false;
    InputBackendRequest input = InputBackendRequest::automatic;
    GamepadBackendRequest gamepad = GamepadBackendRequest::automatic;

    // Reads `--port N`, `--discovery-port N`, `--tls-port N` (0: any free port), `--no-tls`,
    // `--input auto|uinput|xtest`, `--gamepad auto|uinput|keys` and `--json`; on a bad argument
    // gives nothing and sets `error`.
    static std::optional<HostCommandOptions> parse(const QStringList &args, QString *error);
};

// What `qovara host` prints: the host's details once it runs, then one line per controller
// joining, leaving or reporting a layout, per new PIN and per PIN-guessing report (at most one a
// minute), as text or as one JSON object a line.
class HostConsole : public QObject {
    Q_OBJECT

public:
    HostConsole(HostSessionManager &manager, QTextStream &out, bool json,
                QObject *parent = nullptr);

    // Once the manager is running: name, addresses, port, PIN, the pairing text and the phone's
    // page link, each with its QR code, and the input backends when the manager was given them.
    void printStarted(const QList<NetworkEndpoint> &endpoints);

    // One line from standard input: "pin" makes a new PIN; "quit" asks to stop (returns
    // false); anything else is reported and ignored.
    bool handleCommand(const QString &line);

Q_SIGNALS:
    void quitRequested();

private:
    std::optional<PairingPayload> pairing() const;
    QString pairingText() const;
    QString webLink() const;
    void printPin(const char *event);
    void printPinGuessing(const PinGuessingReport &report);
    void printController(const char *event, const ConnectedControllerInfo &info);
    void printLine(const QString &text);
    // A command that could not be done: the message alone, or an "error" event naming the line.
    void printError(const QString &line, const QString &message);

    HostSessionManager &m_manager;
    QTextStream &m_out;
    bool m_json;
    // While "pin" renews the codes, which it reports itself.
    bool m_renewingPin = false;
    std::optional<NetworkEndpoint> m_endpoint;
};

// `qovara host [--port N] [--discovery-port N] [--input auto|uinput|xtest]
// [--gamepad auto|uinput|keys] [--json]`: runs a host until "quit" on standard input, SIGINT or
// SIGTERM. Needs a QCoreApplication; returns the exit code (1 when uinput is asked for and
// cannot be used).
int runHostCommand(const QStringList &args);

} // namespace qvo
