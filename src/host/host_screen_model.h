#pragma once

#include "host/host_capabilities.h"
#include "host/host_session_manager.h"
#include "network/network_status.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qvo {

// The host screen's state and steps. While the screen is shown this computer is a host: the
// model owns one HostSessionManager, starts it when the screen appears and stops it when it
// goes away, and derives everything the screen shows from the manager, the last network probe
// and the last readiness probe.
class HostScreenModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString transportLabel READ transportLabel CONSTANT)
    Q_PROPERTY(bool running READ isRunning NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString hostName READ hostName NOTIFY changed)
    Q_PROPERTY(QString pin READ pin NOTIFY changed)
    Q_PROPERTY(QString listeningText READ listeningText NOTIFY changed)
    Q_PROPERTY(bool networkOnline READ isNetworkOnline NOTIFY changed)
    Q_PROPERTY(QString networkText READ networkText NOTIFY changed)
    Q_PROPERTY(QString preferredKindLabel READ preferredKindLabel NOTIFY changed)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString qrData READ qrData NOTIFY changed)
    Q_PROPERTY(bool showManual READ showManual NOTIFY changed)
    Q_PROPERTY(QString manualButtonText READ manualButtonText NOTIFY changed)
    Q_PROPERTY(QStringList manualEntries READ manualEntries NOTIFY changed)
    Q_PROPERTY(QString controllersHeading READ controllersHeading NOTIFY changed)
    Q_PROPERTY(QVariantList controllers READ controllers NOTIFY changed)
    Q_PROPERTY(bool hasReadiness READ hasReadiness NOTIFY changed)
    Q_PROPERTY(bool inputReady READ isInputReady NOTIFY changed)
    Q_PROPERTY(QString readinessChip READ readinessChip NOTIFY changed)
    Q_PROPERTY(QVariantList readinessItems READ readinessItems NOTIFY changed)

public:
    using NetworkProbe = std::function<TransportAvailability()>;
    using ReadinessProbe = std::function<HostCapabilities()>;
    // Starts `program` with one argument, no shell; false when it could not be started.
    using Launcher = std::function<bool(const QString &program, const QString &argument)>;

    struct Services {
        HostSessionManager::Options manager;
        NetworkProbe probeNetwork;     // empty: NetworkStatus::probe()
        ReadinessProbe probeReadiness; // empty: HostCapabilityProbe().probe()
        Launcher launch;               // empty: a detached QProcess
        std::chrono::milliseconds networkRefresh{5000};
    };

    HostScreenModel(TransportKind transport, TransportAvailability availability,
                    QObject *parent = nullptr);
    HostScreenModel(TransportKind transport, TransportAvailability availability,
                    Services services, QObject *parent = nullptr);
    ~HostScreenModel() override;

    // The screen appeared: start the host, the 5-second network refresh and the readiness probe.
    Q_INVOKABLE void appear();
    // The screen goes away: stop refreshing, stop listening and stop the host (not waited for).
    Q_INVOKABLE void leave();

    Q_INVOKABLE void regeneratePin();
    Q_INVOKABLE void toggleManual();
    // The app bar's refresh: networks and readiness.
    Q_INVOKABLE void refresh();
    // Opens the system settings that fix the readiness item at `index`.
    Q_INVOKABLE void openSettings(int index);

    QString title() const;
    QString transportLabel() const;
    bool isRunning() const;
    QString errorText() const;
    QString hostName() const;
    QString pin() const;
    QString listeningText() const;
    bool isNetworkOnline() const;
    QString networkText() const;
    QString preferredKindLabel() const;
    QString hint() const;
    QString qrData() const;
    bool showManual() const { return m_showManual; }
    QString manualButtonText() const;
    QStringList manualEntries() const;
    QString controllersHeading() const;
    // One map per controller: badge ("1"…"4"), title, subtitle.
    QVariantList controllers() const;
    bool hasReadiness() const { return m_capabilities.has_value(); }
    bool isInputReady() const;
    QString readinessChip() const;
    // One map per item: title, detail, level ("ready", "degraded", "blocked"), showAction.
    QVariantList readinessItems() const;

    std::optional<NetworkEndpoint> preferredEndpoint() const;
    QList<NetworkEndpoint> relevantEndpoints() const;
    HostSessionManager &manager() { return *m_manager; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> start();
    void refreshNetworks();
    void loadReadiness();

    TransportKind m_transport;
    TransportAvailability m_availability;
    Services m_services;
    std::unique_ptr<HostSessionManager> m_manager;
    std::optional<HostCapabilities> m_capabilities;
    bool m_showManual = false;
    bool m_shown = false;
    QString m_error;
    QTimer m_refreshTimer;
};

} // namespace qvo
