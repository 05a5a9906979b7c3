#pragma once

#include "platform/preferences_store.h"
#include "protocol/input_event.h"

#include <QStringList>
#include <QTextStream>

#include <chrono>
#include <optional>
#include <variant>

namespace qvo {

// Input handed to the client's queue, so it is batched and coalesced like a control's.
struct SendInputCommand {
    QList<InputEvent> events;

    friend bool operator==(const SendInputCommand &, const SendInputCommand &) = default;
};

// Names the layout on show, as the play screen does when it opens.
struct SendLayoutCommand {
    QString name;
    QString category;

    friend bool operator==(const SendLayoutCommand &, const SendLayoutCommand &) = default;
};

// Holds back the commands that follow it.
struct SendWaitCommand {
    std::chrono::milliseconds duration;

    friend bool operator==(const SendWaitCommand &, const SendWaitCommand &) = default;
};

struct SendQuitCommand {
    friend bool operator==(const SendQuitCommand &, const SendQuitCommand &) = default;
};

using SendCommand =
    std::variant<SendInputCommand, SendLayoutCommand, SendWaitCommand, SendQuitCommand>;

// Reads one line of `qovara send`'s input: words separated by white space, double quotes around
// a word that holds spaces. Codes are those of the input code tables, compared exactly.
//   button CODE down|up [VALUE]   gamepad button; VALUE an analog trigger's pressure
//   key CODE down|up|tap          keyboard key; tap is down then up
//   mouse CODE down|up|click      mouse button; click is down then up
//   move DX DY                    mouse pointer, screen points
//   scroll DX DY                  mouse wheel, lines
//   axis CODE VALUE               gamepad stick axis
//   layout NAME CATEGORY
//   wait MS
//   quit
// Events carry `nowMs` as their time. Raises FormatError saying what is wrong with the line.
SendCommand parseSendCommand(const QString &line, qint64 nowMs);

struct SendCommandOptions {
    QString host;
    quint16 port = kDefaultHostPort;
    QString pin;
    bool json = false;

    // Reads `--host ADDRESS`, `--port N`, `--pin PIN` and `--json`, and checks the address, port
    // and PIN as the connect screen checks its form (a missing or unusable port is the default
    // one); on a bad argument gives nothing and sets `error`.
    static std::optional<SendCommandOptions> parse(const QStringList &args, QString *error);
};

// `qovara send --host ADDRESS [--port N] --pin PIN [--json]`: connects to a host as this
// device's controller, prints each status change and the connect result, then hands the
// commands on standard input to the client, in order, until `quit` or the end of input, and
// disconnects. Text mode prints statuses and the result on `out`, failures and skipped lines
// on `err`; with --json every line on `out` is one JSON object: {"event":"status","state":…},
// {"event":"result","ok":…,"hostName":…,"reason":…}, or {"event":"error","line":<the line's
// text>,"message":…}. Needs a QCoreApplication. Returns 0 after a disconnect, 1 when the device id could
// not be stored, 2 for bad usage or a failed connect ("Could not connect: " and the reason).
int runSendCommand(const QStringList &args, PreferencesStore &preferences, QTextStream &out,
                   QTextStream &err);

} // namespace qvo
