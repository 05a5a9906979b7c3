#pragma once

#include "app/host/host_screen_sections.h"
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
// and the last readiness probe. Each section of the page gets its own object
// (host_screen_sections.h); each value there has its own change signal, emitted only when the
// value really changed, so a new PIN repaints the PIN and the QR code and nothing else.
class HostScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ScreenFactory")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    // "Could not start host: " and the reason; empty while nothing failed.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(qvo::HostPairingSection *pairing READ pairing CONSTANT)
    Q_PROPERTY(qvo::HostManualSection *manual READ manual CONSTANT)
    Q_PROPERTY(qvo::HostReadinessSection *readiness READ readiness CONSTANT)
    Q_PROPERTY(qvo::HostPinGuessingSection *pinGuessing READ pinGuessing CONSTANT)
    Q_PROPERTY(qvo::HostControllerListSection *controllers READ controllers CONSTANT)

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

    // A new PIN, and with it a new pairing token; the PIN-guessing warning goes.
    void regeneratePin();
    // The app bar's refresh: networks and readiness.
    Q_INVOKABLE void refresh();
    // Opens the system settings that fix the readiness item at `index`.
    void openSettings(int index);
    // Puts the pairing link on the clipboard, for a controller on this same desktop, and says so.
    void copyPairingLink();

    QString title() const;
    bool isRunning() const;
    QString errorText() const;
    HostPairingSection *pairing() { return &m_pairing; }
    HostManualSection *manual() { return &m_manual; }
    HostReadinessSection *readiness() { return &m_readiness; }
    HostPinGuessingSection *pinGuessing() { return &m_pinGuessing; }
    HostControllerListSection *controllers() { return &m_controllers; }

    std::optional<NetworkEndpoint> preferredEndpoint() const;
    QList<NetworkEndpoint> relevantEndpoints() const;
    HostSessionManager &manager() { return *m_manager; }

Q_SIGNALS:
    void runningChanged();
    void errorTextChanged();
    // A short message for the snack bar.
    void message(const QString &text);

private:
    // What the page itself shows, as last announced.
    struct Shown {
        bool running = false;
        QString errorText;
    };

    QCoro::Task<> start();
    void refreshNetworks();
    void loadReadiness();
    // Announces every value that differs from what was last announced, and updates the rows.
    void publish();
    HostPairingSection::Values pairingValues() const;
    std::optional<PairingPayload> pairingPayload() const;
    QString transportLabel() const;
    QString hint() const;
    bool isNetworkOnline() const;

    TransportKind m_transport;
    TransportAvailability m_availability;
    Services m_services;
    std::unique_ptr<HostSessionManager> m_manager;
    std::optional<HostCapabilities> m_capabilities;
    bool m_shown = false;
    QString m_error;
    QTimer m_refreshTimer;
    Shown m_published;
    HostPairingSection m_pairing;
    HostManualSection m_manual;
    HostReadinessSection m_readiness;
    HostPinGuessingSection m_pinGuessing;
    HostControllerListSection m_controllers;
};

} // namespace qvo
