#pragma once

#include "protocol/qvo_message.h"

#include <QString>

namespace qvo {

inline constexpr int kMaxSlots = 4;
inline constexpr int kProtocolVersion = 1;

struct DeviceCapabilities {
    bool gyroscope = false;
    bool accelerometer = false;
    bool haptics = false;

    Json toJson() const;
    static DeviceCapabilities fromJson(const Json &object);

    friend bool operator==(const DeviceCapabilities &, const DeviceCapabilities &) = default;
};

// The controller's first message on a socket.
struct HelloMessage {
    QString deviceId;
    QString deviceName;
    QString platform;
    QString appVersion = QStringLiteral("unknown");
    QString pin;
    // The host's one-time pairing token, when the controller has one from a QR code; empty
    // otherwise, and then not sent. A hello with a token is judged by it first.
    QString token{};
    // The resume secret of this device's last welcome by the same host, when it comes back after
    // a drop; empty otherwise, and then not sent. Judged before the PIN and its limits.
    QString resume{};
    DeviceCapabilities capabilities;

    QvoMessage toMessage(qint64 seq) const;
    static HelloMessage fromPayload(const Json &payload);
};

struct WelcomeMessage {
    QString sessionId;
    int slot = 0;
    QString hostName;
    int maxSlots = kMaxSlots;
    // What this device may show instead of the PIN when it comes back (a soft reconnect); empty
    // from a host that gives none.
    QString resume{};

    QvoMessage toMessage() const;
    static WelcomeMessage fromPayload(const Json &payload);
};

struct RejectMessage {
    QString reason = QStringLiteral("unknown");

    QvoMessage toMessage() const;
    static RejectMessage fromPayload(const Json &payload);
};

// The layout shown on the controller's play screen: its name and its category.
struct LayoutInfoMessage {
    QString layoutName = QStringLiteral("Unknown");
    QString layoutType = QStringLiteral("custom");

    QvoMessage toMessage(qint64 seq) const;
    static LayoutInfoMessage fromPayload(const Json &payload);
};

// Host to controller: what a game asks of the motors of the pad in the controller's slot. The
// strong and weak motors' strength from 0.0 to 1.0 for `durationMs` (0 to 65535); both 0 stops.
struct RumbleMessage {
    double strong = 0.0;
    double weak = 0.0;
    int durationMs = 0;

    QvoMessage toMessage() const;
    // Every key is required and a number; values outside their range are brought within it.
    static RumbleMessage fromPayload(const Json &payload);

    friend bool operator==(const RumbleMessage &, const RumbleMessage &) = default;
};

} // namespace qvo
