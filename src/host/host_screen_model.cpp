#include "host/host_screen_model.h"

#include "protocol/pairing_payload.h"

#include <QPointer>
#include <QProcess>

namespace qvo {

namespace {

bool launchDetached(const QString &program, const QString &argument)
{
    return QProcess::startDetached(program, {argument});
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
      m_services(std::move(services))
{
    if (!m_services.probeNetwork)
        m_services.probeNetwork = [] { return NetworkStatus::probe(); };
    if (!m_services.probeReadiness)
        m_services.probeReadiness = [] { return HostCapabilityProbe().probe(); };
    if (!m_services.launch)
        m_services.launch = &launchDetached;
    m_refreshTimer.setInterval(m_services.networkRefresh);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refreshNetworks(); });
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
    connect(m_manager.get(), &HostSessionManager::changed, this, &HostScreenModel::changed);
    start();
    m_refreshTimer.start();
    loadReadiness();
    Q_EMIT changed();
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
        Q_EMIT changed();
    }
}

void HostScreenModel::refreshNetworks()
{
    m_availability = m_services.probeNetwork();
    Q_EMIT changed();
}

void HostScreenModel::loadReadiness()
{
    m_capabilities = m_services.probeReadiness();
    Q_EMIT changed();
}

void HostScreenModel::regeneratePin()
{
    if (m_manager)
        m_manager->regeneratePin();
}

void HostScreenModel::toggleManual()
{
    m_showManual = !m_showManual;
    Q_EMIT changed();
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

QString HostScreenModel::title() const
{
    return QStringLiteral("Host · ") + transportLabel();
}

QString HostScreenModel::transportLabel() const
{
    return qvo::transportLabel(m_transport);
}

bool HostScreenModel::isRunning() const
{
    return m_manager && m_manager->isRunning();
}

QString HostScreenModel::errorText() const
{
    return m_error.isEmpty() ? QString() : QStringLiteral("Could not start host: ") + m_error;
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
    return QStringLiteral("Listening :") + QString::number(m_manager ? m_manager->port() : 0);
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
    return isNetworkOnline() ? QStringLiteral("Network online") : QStringLiteral("No network");
}

QString HostScreenModel::preferredKindLabel() const
{
    const auto preferred = preferredEndpoint();
    return preferred ? kindLabel(preferred->kind) : QString();
}

QString HostScreenModel::hint() const
{
    return m_transport == TransportKind::cable
               ? QStringLiteral("Enable USB tethering on the phone, then scan this QR from the "
                                "controller app.")
               : QStringLiteral("Scan this QR from the controller app on the same network.");
}

QString HostScreenModel::qrData() const
{
    const auto preferred = preferredEndpoint();
    if (!preferred || !isRunning())
        return QString();
    return PairingPayload(preferred->address, m_manager->port(), m_manager->pin(),
                          m_manager->hostName())
        .toQrString();
}

QString HostScreenModel::manualButtonText() const
{
    return m_showManual ? QStringLiteral("Hide manual connection details")
                        : QStringLiteral("Can't scan? Show manual details");
}

QStringList HostScreenModel::manualEntries() const
{
    QStringList entries;
    const QString port = QString::number(m_manager ? m_manager->port() : 0);
    for (const NetworkEndpoint &endpoint : relevantEndpoints()) {
        entries << endpoint.address + QStringLiteral(" : ") + port + QLatin1Char('\n') +
                       kindLabel(endpoint.kind) + QStringLiteral(" · ") + endpoint.interfaceName;
    }
    return entries;
}

QString HostScreenModel::controllersHeading() const
{
    const qsizetype count = m_manager ? m_manager->connectedControllers().size() : 0;
    return QStringLiteral("Connected controllers (%1)").arg(count);
}

QVariantList HostScreenModel::controllers() const
{
    QVariantList rows;
    if (!m_manager)
        return rows;
    for (const ConnectedControllerInfo &info : m_manager->connectedControllers()) {
        const QString subtitle = info.layoutName.isEmpty()
                                     ? info.platform
                                     : info.platform + QStringLiteral(" · ") + info.layoutName;
        rows.append(QVariantMap{{QStringLiteral("badge"), QString::number(info.slot + 1)},
                                {QStringLiteral("title"), info.deviceName},
                                {QStringLiteral("subtitle"), subtitle}});
    }
    return rows;
}

bool HostScreenModel::isInputReady() const
{
    return m_capabilities && m_capabilities->keyboardMouseLevel != HostCapabilityLevel::blocked;
}

QString HostScreenModel::readinessChip() const
{
    return isInputReady() ? QStringLiteral("Input ready") : QStringLiteral("Setup required");
}

QVariantList HostScreenModel::readinessItems() const
{
    QVariantList rows;
    if (!m_capabilities)
        return rows;
    for (const HostCapabilityItem &item : m_capabilities->items) {
        rows.append(QVariantMap{
            {QStringLiteral("title"), item.title},
            {QStringLiteral("detail"), item.detail},
            {QStringLiteral("level"), QString(toName(item.level))},
            {QStringLiteral("showAction"),
             !item.actionUrl.isEmpty() && item.level == HostCapabilityLevel::blocked},
        });
    }
    return rows;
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
