#pragma once

#include "protocol/json.h"

#include <QString>

#include <string_view>

namespace qvo {

// The host's WebSocket port unless it is told otherwise.
inline constexpr quint16 kDefaultHostPort = 47632;
// The host's TLS listener for controllers that pin its key.
inline constexpr quint16 kDefaultTlsPort = 47633;
// The UDP port on which hosts answer LAN discovery requests.
inline constexpr quint16 kDiscoveryPort = 45932;
inline constexpr int kEnvelopeVersion = 1;
// The largest WebSocket frame and message either end of a link accepts; a larger one ends the
// link. The biggest real message (a full input batch) is a few kilobytes.
inline constexpr quint64 kMaxMessageBytes = 1024 * 1024;
// What may wait unsent for the other end of a link before the link is given up: a peer that
// stops reading (or sends pings faster than it reads their pongs) must not grow the sender.
inline constexpr qint64 kMaxUnsentBytes = 1 << 20;

// Message types on the wire.
namespace msg {
inline constexpr QLatin1String hello("hello");
inline constexpr QLatin1String welcome("welcome");
inline constexpr QLatin1String reject("reject");
inline constexpr QLatin1String input("input");
inline constexpr QLatin1String layoutInfo("layout_info");
inline constexpr QLatin1String ping("ping");
inline constexpr QLatin1String pong("pong");
inline constexpr QLatin1String disconnect("disconnect");
inline constexpr QLatin1String rumble("rumble");
} // namespace msg

// The envelope of every WebSocket text frame: {"v":…,"type":…,"seq":…,"payload":{…}}.
struct QvoMessage {
    int v = kEnvelopeVersion;
    QString type;
    qint64 seq = 0;
    Json payload = Json::object();

    QString encode() const;
    std::string encodeUtf8() const;

    // Raises FormatError when the text is not a JSON object, lacks a text `type`, or holds a
    // non-integer `v` or `seq` or a non-object `payload`. Absent fields take their defaults.
    static QvoMessage decode(const QString &text);
    static QvoMessage decodeUtf8(std::string_view utf8);
};

QvoMessage pingMessage(qint64 seq);
QvoMessage pongMessage(qint64 seq);
QvoMessage disconnectMessage();

} // namespace qvo
