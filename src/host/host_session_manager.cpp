#include "host/host_session_manager.h"

#include "host/host_identity.h"
#include "host/input_router.h"
#include "network/host_announcer.h"
#include "protocol/pairing_payload.h"
#include "protocol/text_limits.h"
#include "virtual_input/virtual_device_factory.h"

#include <QHostInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

// Controllers coming and going; off below warnings unless QT_LOGGING_RULES asks.
Q_LOGGING_CATEGORY(lcSessions, "qvo.host.sessions", QtWarningMsg)

namespace qvo {

namespace {

const QString kBadPin = QStringLiteral("bad_pin");
const QString kSlotsFull = QStringLiteral("slots_full");
const QString kTooManyTries = QStringLiteral("too_many_tries");
const QString kBadToken = QStringLiteral("bad_token");
const QString kBadDeviceId = QStringLiteral("bad_device_id");

// How long a welcome's resume secret lets its device back in without the PIN, and how many
// devices' secrets are kept at most.
constexpr std::chrono::hours kResumeLifetime{24};
constexpr qsizetype kMaxResumeSecrets = 64;

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

HostSessionManager::Options withSteadyClock(HostSessionManager::Options options)
{
    if (!options.clock)
        options.clock = &steadyMs;
    return options;
}

} // namespace

HostSessionManager::HostSessionManager(QObject *parent) : HostSessionManager(Options{}, parent) {}

HostSessionManager::HostSessionManager(Options options, QObject *parent)
    : QObject(parent), m_options(withSteadyClock(std::move(options))), m_port(m_options.port),
      m_pin(generatePin()), m_pinLimiter(m_options.pinLimits),
      m_token(m_options.tokenLifetime, m_options.clock())
{
    if (!m_options.deviceFactory) {
        m_options.deviceFactory = [this] {
            if (!m_options.backends)
                m_options.backends = InputBackends::automatic();
            return VirtualDeviceFactory::create(*m_options.backends);
        };
    }
    m_tokenTimer.setSingleShot(true);
    m_tokenTimer.setInterval(m_options.tokenLifetime);
    connect(&m_tokenTimer, &QTimer::timeout, this, &HostSessionManager::renewToken);
    m_tokenTimer.start();
    m_hostName = m_options.hostName.isEmpty() ? defaultHostName() : m_options.hostName;
}

HostSessionManager::~HostSessionManager()
{
    // Nothing may stay pressed on the computer once the host is gone, even without stop().
    for (const SlotDevices &set : m_deviceSets)
        set.devices.releaseHeld();
}

QString HostSessionManager::defaultHostName()
{
    const QString name = QHostInfo::localHostName();
    return name.isEmpty() ? QStringLiteral("This computer") : name;
}

QCoro::Task<> HostSessionManager::start()
{
    if (m_running || m_starting)
        co_return;
    m_starting = true;
    QPointer<HostSessionManager> self(this);
    HostServer::Options serverOptions = m_options.server;
    m_tlsProblem.clear();
    m_keyPin.clear();
    if (m_options.tlsPort) {
        const QString directory = m_options.identityDirectory.isEmpty()
                                      ? defaultHostIdentityDirectory()
                                      : m_options.identityDirectory;
        QString problem;
        if (const auto identity = loadOrCreateHostIdentity(directory, m_hostName, &problem)) {
            serverOptions.tls = HostServer::Options::Tls{.port = *m_options.tlsPort,
                                                         .keyPem = identity->keyPem,
                                                         .certPem = identity->certPem,
                                                         .keyPin = identity->keyPin};
            m_keyPin = identity->keyPin;
        } else {
            // Plain controllers are still served; the host says why TLS is off.
            qCWarning(lcSessions) << "TLS is off:" << problem;
            m_tlsProblem = problem;
        }
    }
    try {
        m_server = std::make_unique<HostServer>(
            m_port,
            [this](const HelloMessage &hello,
                   const QHostAddress &peer) -> QCoro::Task<HandshakeDecision> {
                co_return decide(hello, peer);
            },
            [this](ControllerConnection *connection) { onConnected(connection); },
            [this](ControllerConnection *connection) { onDisconnected(connection); },
            [this] { return m_hostName; }, serverOptions);
        const quint16 bound = co_await m_server->start();
        if (!self)
            co_return;
        m_announcer = std::make_unique<HostAnnouncer>(m_hostName, bound, m_options.discoveryPort);
        co_await m_announcer->start();
        if (!self)
            co_return;
        m_port = bound;
    } catch (...) {
        // A start that fails leaves nothing accepting: what it bound is let go again, so that
        // no controller is welcomed and a retry can bind the same ports.
        if (self) {
            m_announcer.reset();
            m_server.reset();
            m_starting = false;
        }
        throw;
    }
    if (!self)
        co_return;
    m_starting = false;
    m_running = true;
    Q_EMIT changed();
}

QCoro::Task<> HostSessionManager::stop()
{
    QPointer<HostSessionManager> self(this);
    for (Controller &controller : m_controllers) {
        QObject::disconnect(controller.input);
        QObject::disconnect(controller.layout);
    }
    // Nothing new is welcomed once the stop has begun: the responder goes quiet, and the server
    // stops listening and drops every socket it has not welcomed yet.
    if (m_announcer) {
        m_announcer->stop();
        m_announcer.reset();
    }
    if (m_server)
        co_await m_server->stop();
    if (!self)
        co_return;

    // Each close ends a socket, whose end reaches onDisconnected: slots and held input go back.
    // The closes run side by side, so a stop takes one close grace at most.
    std::vector<QCoro::Task<>> closes;
    for (const Controller &controller : std::as_const(m_controllers)) {
        if (controller.connection)
            closes.push_back(controller.connection->close());
    }
    for (QCoro::Task<> &close : closes) {
        co_await close;
        if (!self)
            co_return;
    }
    m_controllers.clear();

    // Every slot's devices are let go and destroyed, kept ones included; the keyboard and mouse
    // too, made again for the next controller.
    for (const SlotDevices &set : std::as_const(m_deviceSets)) {
        set.devices.releaseHeld();
        m_slots.release(set.slot);
    }
    m_deviceSets.clear();
    m_slotKeeps.clear();
    m_systemDevices.reset();

    m_running = false;
    Q_EMIT changed();
}

bool HostSessionManager::disconnectController(int slot)
{
    for (const Controller &controller : std::as_const(m_controllers)) {
        if (controller.connection && controller.info.slot == slot) {
            disconnectAsOperator(*controller.connection);
            return true;
        }
    }
    return false;
}

void HostSessionManager::disconnectAsOperator(ControllerConnection &connection)
{
    m_resumeSecrets.remove(m_slots.deviceOf(connection.slot()));
    // Its end reaches onDisconnected, which releases what it held.
    connection.close();
}

int HostSessionManager::controllersFromEarlierPins() const
{
    return int(std::count_if(m_controllers.cbegin(), m_controllers.cend(), [this](const Controller &c) {
        return c.connection && c.pinGeneration < m_pinGeneration;
    }));
}

int HostSessionManager::disconnectControllersFromEarlierPins()
{
    QList<QPointer<ControllerConnection>> earlier;
    for (const Controller &controller : std::as_const(m_controllers)) {
        if (controller.connection && controller.pinGeneration < m_pinGeneration)
            earlier.append(controller.connection);
    }
    // Each end reaches onDisconnected, which releases what it held and changes m_controllers.
    for (const QPointer<ControllerConnection> &connection : std::as_const(earlier)) {
        if (connection)
            disconnectAsOperator(*connection);
    }
    return int(earlier.size());
}

void HostSessionManager::regeneratePin()
{
    m_pin = generatePin();
    ++m_pinGeneration;
    renewToken();
}

void HostSessionManager::renewToken()
{
    m_token.renew(m_options.clock());
    m_tokenTimer.start();
    Q_EMIT pairingChanged();
    Q_EMIT changed();
}

PairingExtras HostSessionManager::pairingExtras() const
{
    const quint16 tls = tlsPort();
    return PairingExtras{.token = m_token.value(),
                         .tlsPort = tls,
                         .keyPin = tls ? m_keyPin : QByteArray()};
}

QList<ConnectedControllerInfo> HostSessionManager::connectedControllers() const
{
    QList<ConnectedControllerInfo> infos;
    infos.reserve(m_controllers.size());
    for (const Controller &controller : m_controllers)
        infos.append(controller.info);
    return infos;
}

HandshakeDecision HostSessionManager::decide(const HelloMessage &hello, const QHostAddress &peer)
{
    // A device id is kept for the slot's grace and compared with every newcomer's: a megabyte of
    // it is refused before anything else is looked at.
    if (hello.deviceId.size() > kMaxDeviceIdLength)
        return HandshakeDecision::refuse(kBadDeviceId);
    const QString sender = peer.toString();
    const qint64 now = m_options.clock();
    // A device that comes back after a drop shows the secret of its last welcome, judged before
    // everything else and by no limit (128 random bits are not guessed), so a PIN guesser
    // elsewhere cannot keep a player out of their own game. A wrong one is judged by the PIN.
    if (!hello.resume.isEmpty() && resumes(hello, now))
        return assignSlot(hello, m_resumeSecrets.value(hello.deviceId).pinGeneration);
    // A token is judged first and never by the PIN limits, so whoever holds the QR code gets in
    // while someone guesses PINs. Its failures are limited per address only.
    if (!hello.token.isEmpty()) {
        if (m_tokenLimiter.mayTry(sender, now)) {
            if (m_token.matches(hello.token, now)) {
                m_tokenLimiter.recordSuccess(sender);
                const HandshakeDecision decision = assignSlot(hello, m_pinGeneration);
                // Spent only on a welcome: a full host leaves the code good for a later try.
                if (decision.accepted)
                    renewToken();
                return decision;
            }
            m_tokenLimiter.recordFailure(sender, now);
            if (m_token.isExpired(now))
                renewToken();
        }
        // A spent token with the PIN from the same code (a reconnect) is judged by its PIN.
        if (hello.pin.isEmpty())
            return HandshakeDecision::refuse(kBadToken);
    }
    // Wrong PINs are limited per address and host-wide; a limited hello is refused for its wait
    // without its PIN being looked at, so guessing gains nothing while it waits, and a person
    // who typed the right PIN learns to wait instead of doubting the digits.
    if (!m_pinLimiter.mayTry(sender, now))
        return HandshakeDecision::refuse(kTooManyTries);
    if (hello.pin != m_pin) {
        m_pinLimiter.recordFailure(sender, now);
        if (const auto report = m_pinLimiter.guessingToReport(now))
            Q_EMIT pinGuessing(*report);
        return HandshakeDecision::refuse(kBadPin);
    }
    m_pinLimiter.recordSuccess(sender);
    return assignSlot(hello, m_pinGeneration);
}

HandshakeDecision HostSessionManager::assignSlot(const HelloMessage &hello, quint64 pinGeneration)
{
    const std::optional<int> slot = m_slots.assign(hello.deviceId);
    if (!slot)
        return HandshakeDecision::refuse(kSlotsFull);
    const qint64 now = m_options.clock();
    // Those given more than a day ago are dropped, and the oldest once there are many.
    m_resumeSecrets.removeIf([now](const auto &entry) {
        return now - entry.value().issuedMs >= std::chrono::milliseconds(kResumeLifetime).count();
    });
    if (m_resumeSecrets.size() >= kMaxResumeSecrets && !m_resumeSecrets.contains(hello.deviceId)) {
        const auto oldest = std::min_element(
            m_resumeSecrets.cbegin(), m_resumeSecrets.cend(),
            [](const ResumeSecret &a, const ResumeSecret &b) { return a.issuedMs < b.issuedMs; });
        m_resumeSecrets.erase(oldest);
    }
    const ResumeSecret secret{
        .value = generatePairingToken(), .issuedMs = now, .pinGeneration = pinGeneration};
    m_resumeSecrets.insert(hello.deviceId, secret);
    return HandshakeDecision::accept(*slot, secret.value);
}

bool HostSessionManager::resumes(const HelloMessage &hello, qint64 now) const
{
    const auto secret = m_resumeSecrets.constFind(hello.deviceId);
    return secret != m_resumeSecrets.cend() && sameSecret(hello.resume, secret->value) &&
           now - secret->issuedMs < std::chrono::milliseconds(kResumeLifetime).count();
}

HostSessionManager::SlotDevices &HostSessionManager::slotDevicesFor(int slot)
{
    m_slotKeeps.remove(slot);
    const QString deviceId = m_slots.deviceOf(slot);
    for (SlotDevices &set : m_deviceSets) {
        if (set.slot == slot && set.deviceId == deviceId)
            return set;
    }
    // A slot kept for a device that did not come back in time, taken by another: its devices
    // (already let go when their controller left) make way for new ones.
    m_deviceSets.removeIf([&](const SlotDevices &set) { return set.slot == slot; });
    if (!m_systemDevices)
        m_systemDevices = m_options.deviceFactory();
    SlotDevices set{slot, deviceId, VirtualDeviceSet::forSlot(*m_systemDevices, slot),
                    std::make_shared<RumbleRelay>()};
    // The pad may outlive its relay (a copy of the set still held elsewhere): it reaches the
    // relay only while the relay is there.
    set.devices.gamepad().onRumble([relay = std::weak_ptr(set.rumble)](const Rumble &rumble) {
        if (const auto alive = relay.lock())
            alive->relay(rumble);
    });
    m_deviceSets.append(std::move(set));
    return m_deviceSets.last();
}

void HostSessionManager::endGrace(int slot, quint64 keep)
{
    if (m_slotKeeps.value(slot) != keep || !m_slots.isKept(slot))
        return;
    m_slotKeeps.remove(slot);
    m_slots.release(slot);
    m_deviceSets.removeIf([&](const SlotDevices &set) { return set.slot == slot; });
    qCInfo(lcSessions) << "Slot" << slot << "is free again";
}

HostSessionManager::Controller *HostSessionManager::find(const QString &sessionId)
{
    for (Controller &controller : m_controllers) {
        if (controller.info.sessionId == sessionId)
            return &controller;
    }
    return nullptr;
}

void HostSessionManager::onConnected(ControllerConnection *connection)
{
    const QString sessionId = connection->sessionId();
    Controller controller;
    controller.connection = connection;
    // The welcome just gave its device a secret that says which PIN it first joined under.
    const auto secret = m_resumeSecrets.constFind(m_slots.deviceOf(connection->slot()));
    controller.pinGeneration =
        secret != m_resumeSecrets.cend() ? secret->pinGeneration : m_pinGeneration;
    controller.info = ConnectedControllerInfo{.sessionId = sessionId,
                                              .deviceName = connection->deviceName(),
                                              .platform = connection->platform(),
                                              .slot = connection->slot(),
                                              .layoutName = QString(),
                                              .encrypted = connection->isEncrypted()};

    SlotDevices &slotDevices = slotDevicesFor(connection->slot());
    auto router = std::make_shared<InputRouter>(slotDevices.devices);
    // A game's rumble on the slot's pad goes to this controller alone.
    slotDevices.rumble->attach([connection = QPointer(connection)](const RumbleMessage &rumble) {
        if (connection)
            connection->send(rumble.toMessage());
    });
    // Cut when the slot is released, so nothing of this controller is applied after that.
    controller.input = connect(connection, &ControllerConnection::inputBatch, this,
                               [router](const QList<InputEvent> &events) { router->route(events); });
    controller.layout = connect(connection, &ControllerConnection::layoutInfo, this,
                                [this, sessionId](const LayoutInfoMessage &report) {
                                    onLayoutReported(sessionId, report);
                                });
    m_controllers.append(controller);
    qCInfo(lcSessions) << "Controller" << controller.info.deviceName << "took slot"
                       << controller.info.slot;
    Q_EMIT controllerConnected(controller.info);
    Q_EMIT changed();
}

void HostSessionManager::onLayoutReported(const QString &sessionId, const LayoutInfoMessage &report)
{
    Controller *known = find(sessionId);
    if (!known)
        return;
    known->info.layoutName = report.layoutName;
    Q_EMIT layoutReported(known->info);
    Q_EMIT changed();
}

void HostSessionManager::onDisconnected(ControllerConnection *connection)
{
    const QString sessionId = connection->sessionId();
    ConnectedControllerInfo info{.sessionId = sessionId,
                                 .deviceName = connection->deviceName(),
                                 .platform = connection->platform(),
                                 .slot = connection->slot(),
                                 .layoutName = QString(),
                                 .encrypted = connection->isEncrypted()};
    if (Controller *known = find(sessionId)) {
        QObject::disconnect(known->input);
        QObject::disconnect(known->layout);
        info = known->info;
        m_controllers.removeIf(
            [&](const Controller &controller) { return controller.info.sessionId == sessionId; });
    }
    // A phone that drops off the network must not leave a key or a button held on this
    // computer: whatever its slot's devices still hold is let go now.
    const int slot = connection->slot();
    for (const SlotDevices &set : std::as_const(m_deviceSets)) {
        if (set.slot == slot) {
            set.devices.releaseHeld();
            set.rumble->detach();
        }
    }
    // The slot and its devices wait a while for the same device to come back (a soft
    // reconnect), so that a game keeps it as the same player.
    if (m_running && m_options.deviceGraceMs > 0) {
        m_slots.keep(slot);
        const quint64 keep = ++m_keeps;
        m_slotKeeps.insert(slot, keep);
        QTimer::singleShot(m_options.deviceGraceMs, this,
                           [this, slot, keep] { endGrace(slot, keep); });
    } else {
        m_slots.release(slot);
        m_deviceSets.removeIf([&](const SlotDevices &set) { return set.slot == slot; });
    }
    connection->close();
    Q_EMIT controllerDisconnected(info);
    Q_EMIT changed();
}

} // namespace qvo
