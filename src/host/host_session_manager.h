#pragma once

#include "host/pairing_token.h"
#include "host/pin_attempt_limiter.h"
#include "host/rumble_relay.h"
#include "host/slot_manager.h"
#include "network/host_server.h"
#include "protocol/pairing_payload.h"
#include "virtual_input/input_backends.h"
#include "virtual_input/virtual_device_set.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace qvo {

class HostAnnouncer;

// One welcomed controller as the host screen lists it.
struct ConnectedControllerInfo {
    QString sessionId;
    QString deviceName;
    QString platform;
    int slot = 0;
    // "" until the controller's play screen reports its layout.
    QString layoutName;
    // The link came through the TLS listener (a Qt controller that pinned the host's key).
    bool encrypted = false;

    friend bool operator==(const ConnectedControllerInfo &, const ConnectedControllerInfo &) = default;
};

// The host's session hub: owns the PIN and the host name, runs the WebSocket server and the
// discovery responder, decides handshakes, gives each controller a player slot and routes its
// input to that slot's devices. `changed` fires after every change the host screen shows.
class HostSessionManager : public QObject {
    Q_OBJECT

public:
    // The computer's keyboard and mouse and how gamepads are made; asked when the first
    // controller is welcomed, and again after a stop.
    using DeviceFactory = std::function<SystemDevices()>;
    using Clock = std::function<qint64()>; // monotonic milliseconds

    struct Options {
        quint16 port = kDefaultHostPort;    // 0: any free port
        quint16 discoveryPort = kDiscoveryPort; // 0: any free port (tests)
        HostServer::Options server;
        PinLimits pinLimits;
        // How long each one-time pairing token stays good.
        std::chrono::milliseconds tokenLifetime = kPairingTokenLifetime;
        DeviceFactory deviceFactory;        // empty: the system's devices for `backends`
        // What the system's devices go through; empty: chosen when they are first needed.
        std::optional<InputBackends> backends;
        // How long a dropped controller's slot and devices are kept for its device (by its
        // device id), so that coming back it is the same player to a game; 0: not kept.
        int deviceGraceMs = 10'000;
        Clock clock;                        // empty: the steady clock
        QString hostName;                   // empty: this computer's name
        // The TLS listener's port (0: any free port); none: no TLS. Its key and certificate
        // are read from `identityDirectory`, made there at the first start.
        std::optional<quint16> tlsPort;
        QString identityDirectory;          // empty: beside this computer's Qovara settings
    };

    explicit HostSessionManager(QObject *parent = nullptr);
    explicit HostSessionManager(Options options, QObject *parent = nullptr);
    ~HostSessionManager() override;

    // Binds the server, then the discovery responder; raises SocketError when either port is
    // taken. Does nothing while running.
    QCoro::Task<> start();
    // Closes the responder and the server first, so nothing is welcomed from then on, then every
    // controller at once (releasing what each held); done within one close grace (about 2 s)
    // however the controllers behave.
    QCoro::Task<> stop();
    // A new PIN for new controllers; those connected stay. The pairing token is renewed too, so
    // every code shown before stops working.
    void regeneratePin();
    // Closes the link of the controller in `slot` (0 to 3) as the operator asks, letting go of
    // what it held; false when no controller is in that slot.
    bool disconnectController(int slot);
    // The controllers welcomed before the PIN last changed, which still play on what was shown
    // then; and closing all of their links as the operator asks (how many were closed).
    int controllersFromEarlierPins() const;
    int disconnectControllersFromEarlierPins();

    // In the order in which the controllers were welcomed.
    QList<ConnectedControllerInfo> connectedControllers() const;
    const QString &pin() const { return m_pin; }
    // The current one-time pairing token, for the QR codes and links only: never logged.
    const QString &pairingToken() const { return m_token.value(); }
    // What the QR codes carry beyond the PIN: the token, and the TLS port and key pin while a
    // TLS listener is open.
    PairingExtras pairingExtras() const;
    const QString &hostName() const { return m_hostName; }
    quint16 port() const { return m_port; }
    bool isRunning() const { return m_running; }
    // The TLS listener's port while running with TLS, else 0.
    quint16 tlsPort() const { return m_server && m_running ? m_server->tlsPort() : 0; }
    // Why TLS was asked for but is off (the identity could not be read or made); empty otherwise.
    const QString &tlsProblem() const { return m_tlsProblem; }
    // The backends the system's devices go through: as given, or once chosen automatically.
    const std::optional<InputBackends> &inputBackends() const { return m_options.backends; }

    // The name of this computer as the system reports it, or "This computer".
    static QString defaultHostName();

Q_SIGNALS:
    void changed();
    void controllerConnected(const qvo::ConnectedControllerInfo &info);
    void controllerDisconnected(const qvo::ConnectedControllerInfo &info);
    void layoutReported(const qvo::ConnectedControllerInfo &info);
    // So many wrong PINs that every newcomer is refused for a while; at most once a minute.
    void pinGuessing(const qvo::PinGuessingReport &report);
    // The pairing token was used or expired and has been replaced: the codes are to be drawn
    // again. `changed` follows.
    void pairingChanged();

private:
    struct Controller {
        QPointer<ControllerConnection> connection;
        ConnectedControllerInfo info;
        QMetaObject::Connection input;
        QMetaObject::Connection layout;
        // Which PIN was in force when it was welcomed (m_pinGeneration then).
        quint64 pinGeneration = 0;
    };

    HandshakeDecision decide(const HelloMessage &hello, const QHostAddress &peer);
    // A welcome for `hello` into the lowest free slot, with a new resume secret, or "slots_full".
    // `pinGeneration`: the PIN it counts as having joined under.
    HandshakeDecision assignSlot(const HelloMessage &hello, quint64 pinGeneration);
    // The operator closes `connection`: its device's resume secret dies with it, so it cannot
    // come straight back.
    void disconnectAsOperator(ControllerConnection &connection);
    // Whether `hello` shows the live resume secret of its device.
    bool resumes(const HelloMessage &hello, qint64 now) const;
    void renewToken();
    void onConnected(ControllerConnection *connection);
    // The controller of `sessionId` shows `report`'s layout now.
    void onLayoutReported(const QString &sessionId, const LayoutInfoMessage &report);
    void onDisconnected(ControllerConnection *connection);
    // The slot's grace ran out (`keep` tells which keep): slot and devices are let go.
    void endGrace(int slot, quint64 keep);
    Controller *find(const QString &sessionId);

    Options m_options;
    quint16 m_port;
    bool m_running = false;
    bool m_starting = false;
    QString m_pin;
    // Counts the PINs made so far, so each controller knows the PIN it joined under.
    quint64 m_pinGeneration = 0;
    QString m_hostName;
    QString m_tlsProblem;
    QByteArray m_keyPin;
    SlotManager m_slots;
    PinAttemptLimiter m_pinLimiter;
    PairingToken m_token;
    // The resume secret of each welcomed device (by device id) and when it was given: shown
    // instead of the PIN when the device comes back. They die with the host, or a day after.
    struct ResumeSecret {
        QString value;
        qint64 issuedMs = 0;
        // The PIN the device first joined under; a return with the secret keeps it.
        quint64 pinGeneration = 0;
    };
    QHash<QString, ResumeSecret> m_resumeSecrets;
    PinAttemptLimiter m_tokenLimiter{kTokenLimits};
    // Renews the token when it expires, so the codes on show are always good.
    QTimer m_tokenTimer;
    std::unique_ptr<HostServer> m_server;
    std::unique_ptr<HostAnnouncer> m_announcer;
    QList<Controller> m_controllers;
    // One keyboard and one mouse for the whole host; each slot's set holds its own claims on
    // them, so one player's release or drop never lifts what another player holds.
    std::optional<SystemDevices> m_systemDevices;
    struct SlotDevices {
        int slot;
        // The device id whose controller drives them; another device on the slot gets new ones.
        QString deviceId;
        VirtualDeviceSet devices;
        // The pad's rumble, on its way to the slot's controller.
        std::shared_ptr<RumbleRelay> rumble;
    };
    // The devices of `slot` for the device that holds it, made when it has none.
    SlotDevices &slotDevicesFor(int slot);
    QList<SlotDevices> m_deviceSets;
    // Counts keeps, so a grace timer of a slot taken and dropped again since does nothing.
    quint64 m_keeps = 0;
    QHash<int, quint64> m_slotKeeps;
};

} // namespace qvo
