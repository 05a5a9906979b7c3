/*
 * Turns the life of one host session into what the page shows. appear() makes a manager, connects
 * its signals and starts it. From then on the manager's changed signal, the refresh timer and the
 * outcome of a start lead to publish(), which recomputes the values, while readiness results and
 * PIN-guessing reports go straight to their sections. Button presses travel the other way, through
 * the callbacks handed to the sections in the constructor. Outside the span from appear() to
 * leave() m_manager is null, so the code that builds the values tests it first.
 */
#include "app/host/host_screen_model.h"

#include "app/widgets/assign_and_notify.h"
#include "app/widgets/network_labels.h"
#include "protocol/pairing_payload.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>

namespace qvo {

namespace {

bool launchDetached(const QString &program, const QString &argument)
{
    return QProcess::startDetached(program, {argument});
}

void copyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace

HostScreenModel::HostScreenModel(TransportKind transport, TransportAvailability availability,
                                 QObject *parent)
    : HostScreenModel(transport, std::move(availability), Services{}, parent)
{
}

// m_transport must stay declared before the sections: members are initialised in declaration
// order, and transportLabel() and hint() already read it while m_pairing is being built.
HostScreenModel::HostScreenModel(TransportKind transport, TransportAvailability availability,
                                 Services services, QObject *parent)
    : QObject(parent), m_transport(transport), m_availability(std::move(availability)),
      m_services(std::move(services)), m_refreshTimer(this),
      m_pairing(transportLabel(), hint(), [this] { regeneratePin(); }, this),
      m_manual([this] { copyPairingLink(); }, this),
      m_readiness([this](int index) { openSettings(index); }, this),
      m_pinGuessing([this] { regeneratePin(); }, this),
      m_controllers({.disconnect =
                         [this](int slot) {
                             // A press can come when no manager exists, before appear() or after
                             // leave(); it then does nothing.
                             if (m_manager)
                                 m_manager->disconnectController(slot);
                         },
                     .disconnectEarlierPin =
                         [this] {
                             if (m_manager)
                                 m_manager->disconnectControllersFromEarlierPins();
                         }},
                    this)
{
    // Empty functions are replaced once, here, so later calls need no check; calling an empty
    // std::function throws.
    if (!m_services.probeNetwork)
        m_services.probeNetwork = [] { return NetworkStatus::probe(); };
    if (!m_services.probeReadiness)
        m_services.probeReadiness = [] { return HostCapabilityProbe().probe(); };
    if (!m_services.launch)
        m_services.launch = &launchDetached;
    if (!m_services.copyText)
        m_services.copyText = &copyToClipboard;
    m_refreshTimer.setInterval(m_services.networkRefresh);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refreshNetworks(); });
    // There is no manager yet, so the pairing card starts with an empty PIN, no QR data and
    // "Listening :0".
    publish();
}

HostScreenModel::~HostScreenModel()
{
    leave();
}

void HostScreenModel::appear()
{
    // A repeated call changes nothing. After leave() both tests pass again, and the next call
    // builds a fresh manager.
    if (m_shown || m_manager)
        return;
    m_shown = true;
    m_manager = std::make_unique<HostSessionManager>(m_services.manager);
    // Connected before start(), so that a signal sent while the host comes up is not missed.
    connect(m_manager.get(), &HostSessionManager::changed, this, &HostScreenModel::publish);
    connect(m_manager.get(), &HostSessionManager::pinGuessing, this,
            [this](const PinGuessingReport &report) { m_pinGuessing.show(report); });
    // Not awaited: the rest of the setup goes on while the host comes up, and a failure lands in
    // m_error instead of being thrown here.
    start();
    m_refreshTimer.start();
    loadReadiness();
    publish();
}

void HostScreenModel::retryStart()
{
    // m_error doubles as the permission to retry. It is cleared before start(), so a second press
    // during the attempt returns here until a new failure fills it.
    if (!m_shown || m_error.isEmpty())
        return;
    m_error.clear();
    publish();
    start();
}

void HostScreenModel::leave()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_refreshTimer.stop();
    // Cut before the stop begins, so that signals sent during it no longer reach a model that has
    // left the screen or is being destroyed.
    m_manager->disconnect(this);
    // The manager outlives this call by as long as its stop takes; it deletes itself after.
    HostSessionManager *manager = m_manager.release();
    manager->setParent(nullptr);
    // The manager is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would live in this temporary lambda and be gone when the coroutine resumes.
    [](HostSessionManager *stopping) -> QCoro::Task<> {
        co_await stopping->stop();
        stopping->deleteLater();
    }(manager);
    publish();
}

QCoro::Task<> HostScreenModel::start()
{
    // The model can be destroyed while the coroutine waits, so self is tested before any member is
    // read; m_shown then covers a screen that was left meanwhile.
    QPointer<HostScreenModel> self(this);
    QString failure;
    try {
        co_await m_manager->start();
        if (!self || !m_shown)
            co_return;
        refreshNetworks();
        co_return;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (self && m_shown) {
        m_error = failure;
        publish();
    }
}

void HostScreenModel::refreshNetworks()
{
    m_availability = m_services.probeNetwork();
    publish();
}

void HostScreenModel::loadReadiness()
{
    // Kept as well as shown, because openSettings() looks up the address by row index in this
    // copy.
    m_capabilities = m_services.probeReadiness();
    m_readiness.show(*m_capabilities);
}

HostPairingSection::Values HostScreenModel::pairingValues() const
{
    const auto preferred = preferredEndpoint();
    const auto payload = pairingPayload();
    return {.hostName = m_manager ? m_manager->hostName() : QString(),
            .pin = m_manager ? m_manager->pin() : QString(),
            .listeningText = tr("Listening :%1").arg(m_manager ? m_manager->port() : 0),
            .networkOnline = isNetworkOnline(),
            .preferredKindLabel = preferred ? kindLabel(preferred->kind) : QString(),
            .qrData = payload ? payload->toQrString() : QString(),
            .webQrData = payload ? payload->toWebLink() : QString(),
            .tlsProblem = m_manager ? m_manager->tlsProblem() : QString()};
}

void HostScreenModel::publish()
{
    m_manual.endpoints()->setPort(m_manager ? m_manager->port() : 0);
    m_manual.endpoints()->setRows(relevantEndpoints());
    if (m_manager)
        m_controllers.show(m_manager->connectedControllers(),
                           m_manager->controllersFromEarlierPins());
    HostPairingSection::Values pairing = pairingValues();
    // Has to come before the move below, which hands the strings in `pairing` away.
    m_manual.showCopyLink(!pairing.qrData.isEmpty());
    m_pairing.show(std::move(pairing));
    assignAndNotify(this, m_published.running, isRunning(), &HostScreenModel::runningChanged);
    assignAndNotify(this, m_published.errorText, errorText(), &HostScreenModel::errorTextChanged);
}

// There is no publish() here: the new PIN reaches the screen with the next one, from the manager's
// changed signal or, at the latest, the refresh timer.
void HostScreenModel::regeneratePin()
{
    if (!m_manager)
        return;
    m_manager->regeneratePin();
    // What was guessed so far is worth nothing against the new PIN; if the guessing goes on, the
    // next report shows the warning again.
    m_pinGuessing.show(std::nullopt);
}

void HostScreenModel::refresh()
{
    refreshNetworks();
    loadReadiness();
}

// Tries both openers instead of asking for the platform: where `open` cannot be started, launch
// returns false and `xdg-open` gets the same address. An index outside the last probe's items, or
// an item without an address, does nothing.
void HostScreenModel::openSettings(int index)
{
    if (!m_capabilities || index < 0 || index >= m_capabilities->items.size())
        return;
    const QString url = m_capabilities->items[index].actionUrl;
    if (url.isEmpty())
        return;
    // The argument is our own fixed settings address, never text from the network.
    if (!m_services.launch(QStringLiteral("open"), url))
        m_services.launch(QStringLiteral("xdg-open"), url);
}

void HostScreenModel::copyPairingLink()
{
    const QString link = m_pairing.qrData();
    if (link.isEmpty())
        return;
    m_services.copyText(link);
    Q_EMIT message(tr("Pairing link copied"));
}

QString HostScreenModel::title() const
{
    return tr("Host · %1").arg(transportLabel());
}

QString HostScreenModel::transportLabel() const
{
    return qvo::transportLabel(m_transport);
}

QString HostScreenModel::hint() const
{
    return m_transport == TransportKind::cable
               ? tr("Enable USB tethering on the phone, then scan this QR from the controller app.")
               : tr("Scan this QR from the controller app on the same network.");
}

bool HostScreenModel::isRunning() const
{
    return m_manager && m_manager->isRunning();
}

QString HostScreenModel::errorText() const
{
    return m_error.isEmpty() ? QString() : tr("Could not start host: %1").arg(m_error);
}

// The transport's own flag is enough; without it, one relevant endpoint will do. As
// relevantEndpoints() falls back to other networks, a cable host with no tethering but a Wi-Fi
// address still counts as online.
bool HostScreenModel::isNetworkOnline() const
{
    switch (m_transport) {
    case TransportKind::lan:
        if (m_availability.lanAvailable)
            return true;
        break;
    case TransportKind::cable:
        if (m_availability.cableAvailable)
            return true;
        break;
    case TransportKind::bluetooth:
        break;
    }
    return !relevantEndpoints().isEmpty();
}

// A payload needs both an address and a running host. isRunning() is true only with a manager,
// which is why m_manager is used untested below.
std::optional<PairingPayload> HostScreenModel::pairingPayload() const
{
    const auto preferred = preferredEndpoint();
    if (!preferred || !isRunning())
        return std::nullopt;
    return PairingPayload(preferred->address, m_manager->port(), m_manager->pin(),
                          m_manager->hostName(), m_manager->pairingExtras());
}

std::optional<NetworkEndpoint> HostScreenModel::preferredEndpoint() const
{
    return m_availability.preferredEndpoint(m_transport);
}

// The transport's own endpoints win. With none, the fallback is the whole list minus cellular: a
// cable host that finds one Wi-Fi and one cellular address returns just the Wi-Fi one.
QList<NetworkEndpoint> HostScreenModel::relevantEndpoints() const
{
    QList<NetworkEndpoint> endpoints = m_availability.endpointsFor(m_transport);
    if (!endpoints.isEmpty())
        return endpoints;
    for (const NetworkEndpoint &endpoint : m_availability.endpoints) {
        if (endpoint.kind != NetworkKind::cellular)
            endpoints.append(endpoint);
    }
    return endpoints;
}

} // namespace qvo
