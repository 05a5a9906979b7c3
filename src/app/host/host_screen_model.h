#pragma once

#include "app/host/host_list_models.h"
#include "app/widgets/endpoint_list_model.h"
#include "host/host_capabilities.h"
#include "host/host_session_manager.h"
#include "network/network_status.h"
#include "protocol/pairing_payload.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qvo {

// The host screen's state and steps. While the screen is shown this computer is a host: the
// model owns one HostSessionManager, starts it when the screen appears and stops it when it
// goes away, and derives everything the screen shows from the manager, the last network probe
// and the last readiness probe. Each value has its own change signal, emitted only when the
// value really changed, so a new PIN repaints the PIN and the QR code and nothing else.
class HostScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ScreenFactory")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString transportLabel READ transportLabel CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    // "Could not start host: " and the reason; empty while nothing failed.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString hostName READ hostName NOTIFY hostNameChanged)
    Q_PROPERTY(QString pin READ pin NOTIFY pinChanged)
    Q_PROPERTY(QString listeningText READ listeningText NOTIFY listeningTextChanged)
    Q_PROPERTY(bool networkOnline READ isNetworkOnline NOTIFY networkOnlineChanged)
    Q_PROPERTY(QString networkText READ networkText NOTIFY networkOnlineChanged)
    Q_PROPERTY(QString preferredKindLabel READ preferredKindLabel NOTIFY preferredKindLabelChanged)
    // The pairing link, as in the QR code; empty without a usable address or before the start.
    Q_PROPERTY(QString qrData READ qrData NOTIFY qrDataChanged)
    // The phone's link to the controller page this host serves, for the second QR code; empty
    // when `qrData` is.
    Q_PROPERTY(QString webQrData READ webQrData NOTIFY webQrDataChanged)
    Q_PROPERTY(QString webQrCaption READ webQrCaption CONSTANT)
    Q_PROPERTY(bool showManual READ showManual NOTIFY showManualChanged)
    Q_PROPERTY(QString manualButtonText READ manualButtonText NOTIFY showManualChanged)
    // The relevant endpoints, for the manual details.
    Q_PROPERTY(qvo::EndpointListModel *endpoints READ endpoints CONSTANT)
    Q_PROPERTY(QString controllersHeading READ controllersHeading NOTIFY controllersHeadingChanged)
    Q_PROPERTY(qvo::HostControllerListModel *controllers READ controllers CONSTANT)
    Q_PROPERTY(bool hasReadiness READ hasReadiness NOTIFY readinessChanged)
    Q_PROPERTY(bool inputReady READ isInputReady NOTIFY readinessChanged)
    Q_PROPERTY(QString readinessChip READ readinessChip NOTIFY readinessChanged)
    Q_PROPERTY(qvo::ReadinessItemListModel *readinessItems READ readinessItems CONSTANT)
    // "Someone on this network is guessing the PIN" once the host refuses every newcomer for
    // that reason; empty otherwise, and again after a new PIN.
    Q_PROPERTY(QString pinGuessingText READ pinGuessingText NOTIFY pinGuessingChanged)
    // How many wrong PINs, and the addresses they came from (text from the network: plain).
    Q_PROPERTY(QString pinGuessingDetail READ pinGuessingDetail NOTIFY pinGuessingChanged)

public:
    using NetworkProbe = std::function<TransportAvailability()>;
    using ReadinessProbe = std::function<HostCapabilities()>;
    // Starts `program` with one argument, no shell; false when it could not be started.
    using Launcher = std::function<bool(const QString &program, const QString &argument)>;
    // Puts plain text on the clipboard.
    using CopyText = std::function<void(const QString &text)>;

    struct Services {
        HostSessionManager::Options manager;
        NetworkProbe probeNetwork;     // empty: NetworkStatus::probe()
        ReadinessProbe probeReadiness; // empty: HostCapabilityProbe().probe()
        Launcher launch;               // empty: a detached QProcess
        CopyText copyText;             // empty: the system clipboard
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
    // After a failed start (the port taken, say): tries to start the host once more.
    Q_INVOKABLE void retryStart();

    Q_INVOKABLE void regeneratePin();
    Q_INVOKABLE void toggleManual();
    // The app bar's refresh: networks and readiness.
    Q_INVOKABLE void refresh();
    // Opens the system settings that fix the readiness item at `index`.
    Q_INVOKABLE void openSettings(int index);
    // Puts the pairing link on the clipboard, for a controller on this same desktop, and says so.
    Q_INVOKABLE void copyPairingLink();

    QString title() const;
    QString transportLabel() const;
    QString hint() const;
    bool isRunning() const;
    QString errorText() const;
    QString hostName() const;
    QString pin() const;
    QString listeningText() const;
    bool isNetworkOnline() const;
    QString networkText() const;
    QString preferredKindLabel() const;
    QString qrData() const;
    QString webQrData() const;
    QString webQrCaption() const;
    bool showManual() const { return m_showManual; }
    QString manualButtonText() const;
    EndpointListModel *endpoints() { return &m_endpoints; }
    QString controllersHeading() const;
    HostControllerListModel *controllers() { return &m_controllers; }
    bool hasReadiness() const { return m_capabilities.has_value(); }
    bool isInputReady() const;
    QString readinessChip() const;
    ReadinessItemListModel *readinessItems() { return &m_readinessItems; }
    QString pinGuessingText() const;
    QString pinGuessingDetail() const;

    std::optional<NetworkEndpoint> preferredEndpoint() const;
    QList<NetworkEndpoint> relevantEndpoints() const;
    HostSessionManager &manager() { return *m_manager; }

Q_SIGNALS:
    void runningChanged();
    void errorTextChanged();
    void hostNameChanged();
    void pinChanged();
    void listeningTextChanged();
    void networkOnlineChanged();
    void preferredKindLabelChanged();
    void qrDataChanged();
    void webQrDataChanged();
    void showManualChanged();
    void controllersHeadingChanged();
    void readinessChanged();
    void pinGuessingChanged();
    // A short message for the snack bar.
    void message(const QString &text);

private:
    // What the screen shows that follows the manager and the network, as last announced.
    struct Shown {
        bool running = false;
        QString errorText;
        QString hostName;
        QString pin;
        QString listeningText;
        bool networkOnline = false;
        QString preferredKindLabel;
        QString qrData;
        QString webQrData;
        QString controllersHeading;
    };

    QCoro::Task<> start();
    void refreshNetworks();
    void loadReadiness();
    void showPinGuessing(std::optional<PinGuessingReport> report);
    // Announces every value that differs from what was last announced, and updates the rows.
    void publish();
    Shown current() const;
    std::optional<PairingPayload> pairing() const;

    TransportKind m_transport;
    TransportAvailability m_availability;
    Services m_services;
    std::unique_ptr<HostSessionManager> m_manager;
    std::optional<HostCapabilities> m_capabilities;
    std::optional<PinGuessingReport> m_pinGuessing;
    bool m_showManual = false;
    bool m_shown = false;
    QString m_error;
    QTimer m_refreshTimer;
    Shown m_published;
    EndpointListModel m_endpoints;
    HostControllerListModel m_controllers;
    ReadinessItemListModel m_readinessItems;
};

} // namespace qvo
