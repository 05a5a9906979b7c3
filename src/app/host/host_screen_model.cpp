#include "app/host/host_screen_model.h"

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

HostScreenModel::HostScreenModel(TransportKind transport, TransportAvailability availability,
                                 Services services, QObject *parent)
    : QObject(parent), m_transport(transport), m_availability(std::move(availability)),
      m_services(std::move(services)), m_refreshTimer(this), m_endpoints(this),
      m_controllers(this), m_readinessItems(this)
{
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
    m_published = current();
    m_endpoints.setRows(relevantEndpoints());
}

HostScreenModel::~HostScreenModel()
{
    leave();
}

void HostScreenModel::appear()
{
    if (m_shown || m_manager)
        return;
    m_shown = true;
    m_manager = std::make_unique<HostSessionManager>(m_services.manager);
    connect(m_manager.get(), &HostSessionManager::changed, this, &HostScreenModel::publish);
    connect(m_manager.get(), &HostSessionManager::pinGuessing, this,
            [this](const PinGuessingReport &report) { showPinGuessing(report); });
    start();
    m_refreshTimer.start();
    loadReadiness();
    publish();
}

void HostScreenModel::retryStart()
{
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
    m_manager->disconnect(this);
    // The manager outlives this call by as long as its stop takes; it deletes itself after.
    HostSessionManager *manager = m_manager.release();
    manager->setParent(nullptr);
    [](HostSessionManager *stopping) -> QCoro::Task<> {
        co_await stopping->stop();
        stopping->deleteLater();
    }(manager);
    publish();
}

QCoro::Task<> HostScreenModel::start()
{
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
    m_capabilities = m_services.probeReadiness();
    m_readinessItems.setRows(m_capabilities->items);
    Q_EMIT readinessChanged();
}

HostScreenModel::Shown HostScreenModel::current() const
{
    return {.running = isRunning(),
            .errorText = errorText(),
            .hostName = hostName(),
            .pin = pin(),
            .listeningText = listeningText(),
            .networkOnline = isNetworkOnline(),
            .preferredKindLabel = preferredKindLabel(),
            .qrData = qrData(),
            .webQrData = webQrData(),
            .controllersHeading = controllersHeading()};
}

void HostScreenModel::publish()
{
    m_endpoints.setPort(m_manager ? m_manager->port() : 0);
    m_endpoints.setRows(relevantEndpoints());
    if (m_manager)
        m_controllers.setRows(m_manager->connectedControllers());
    const Shown now = current();
    const Shown before = std::exchange(m_published, now);
    if (now.running != before.running)
        Q_EMIT runningChanged();
    if (now.errorText != before.errorText)
        Q_EMIT errorTextChanged();
    if (now.hostName != before.hostName)
        Q_EMIT hostNameChanged();
    if (now.pin != before.pin)
        Q_EMIT pinChanged();
    if (now.listeningText != before.listeningText)
        Q_EMIT listeningTextChanged();
    if (now.networkOnline != before.networkOnline)
        Q_EMIT networkOnlineChanged();
    if (now.preferredKindLabel != before.preferredKindLabel)
        Q_EMIT preferredKindLabelChanged();
    if (now.qrData != before.qrData)
        Q_EMIT qrDataChanged();
    if (now.webQrData != before.webQrData)
        Q_EMIT webQrDataChanged();
    if (now.controllersHeading != before.controllersHeading)
        Q_EMIT controllersHeadingChanged();
}

void HostScreenModel::regeneratePin()
{
    if (!m_manager)
        return;
    m_manager->regeneratePin();
    // What was guessed so far is worth nothing against the new PIN; if the guessing goes on, the
    // next report shows the warning again.
    showPinGuessing(std::nullopt);
}

void HostScreenModel::showPinGuessing(std::optional<PinGuessingReport> report)
{
    if (report == m_pinGuessing)
        return;
    m_pinGuessing = std::move(report);
    Q_EMIT pinGuessingChanged();
}

void HostScreenModel::toggleManual()
{
    m_showManual = !m_showManual;
    Q_EMIT showManualChanged();
}

void HostScreenModel::refresh()
{
    refreshNetworks();
    loadReadiness();
}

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
    const QString link = qrData();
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

QString HostScreenModel::hostName() const
{
    return m_manager ? m_manager->hostName() : QString();
}

QString HostScreenModel::pin() const
{
    return m_manager ? m_manager->pin() : QString();
}

QString HostScreenModel::listeningText() const
{
    return tr("Listening :%1").arg(m_manager ? m_manager->port() : 0);
}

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

QString HostScreenModel::networkText() const
{
    return isNetworkOnline() ? tr("Network online") : tr("No network");
}

QString HostScreenModel::preferredKindLabel() const
{
    const auto preferred = preferredEndpoint();
    return preferred ? kindLabel(preferred->kind) : QString();
}

std::optional<PairingPayload> HostScreenModel::pairing() const
{
    const auto preferred = preferredEndpoint();
    if (!preferred || !isRunning())
        return std::nullopt;
    return PairingPayload(preferred->address, m_manager->port(), m_manager->pin(),
                          m_manager->hostName(), m_manager->pairingExtras());
}

QString HostScreenModel::qrData() const
{
    const auto payload = pairing();
    return payload ? payload->toQrString() : QString();
}

QString HostScreenModel::webQrData() const
{
    const auto payload = pairing();
    return payload ? payload->toWebLink() : QString();
}

QString HostScreenModel::webQrCaption() const
{
    return tr("Scan with your phone's camera");
}

QString HostScreenModel::manualButtonText() const
{
    return m_showManual ? tr("Hide manual connection details")
                        : tr("Can't scan? Show manual details");
}

QString HostScreenModel::controllersHeading() const
{
    return tr("Connected controllers (%1)").arg(m_controllers.rowCount());
}

bool HostScreenModel::isInputReady() const
{
    return m_capabilities && m_capabilities->keyboardMouseLevel != HostCapabilityLevel::blocked;
}

QString HostScreenModel::readinessChip() const
{
    return isInputReady() ? tr("Input ready") : tr("Setup required");
}

QString HostScreenModel::pinGuessingText() const
{
    return m_pinGuessing ? tr("Someone on this network is guessing the PIN") : QString();
}

QString HostScreenModel::pinGuessingDetail() const
{
    if (!m_pinGuessing)
        return QString();
    const QString wrong = m_pinGuessing->wrong == 1
                              ? tr("1 wrong PIN")
                              : tr("%1 wrong PINs").arg(m_pinGuessing->wrong);
    return tr("%1 from %2. New controllers are refused for a while.")
        .arg(wrong, m_pinGuessing->addresses.join(QStringLiteral(", ")));
}

std::optional<NetworkEndpoint> HostScreenModel::preferredEndpoint() const
{
    return m_availability.preferredEndpoint(m_transport);
}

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
