#pragma once

#include "app/controller/discovered_hosts_model.h"
#include "controller/qr_scanner.h"
#include "controller/soft_reconnect.h"
#include "network/controller_client.h"
#include "network/lan_scanner.h"
#include "network/network_status.h"
#include "platform/preferences_store.h"
#include "protocol/pairing_payload.h"

#include <QObject>
#include <QPointer>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace qvo {

class QvoThemeController;

// The connect screen's state and steps: a device in the controller role finds a host by its QR
// code, a LAN scan, a pairing link or typed details, and every way ends in one connect step
// that builds the hello, makes a new client and, once the host welcomes it, asks the screen to
// open the next page with that client. The model keeps the latest client, listens to it while
// the pages above are shown and takes part in bringing a dropped link back.
class ConnectScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ScreenFactory")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool lan READ isLan CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(bool scanning READ isScanning NOTIFY scanningChanged)
    Q_PROPERTY(qvo::DiscoveredHostsModel *hosts READ hosts CONSTANT)
    Q_PROPERTY(bool showManual READ showManual NOTIFY showManualChanged)
    Q_PROPERTY(bool connecting READ isConnecting NOTIFY connectingChanged)
    Q_PROPERTY(bool qrLocked READ isQrLocked NOTIFY qrLockedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString cameraMessage READ cameraMessage NOTIFY cameraMessageChanged)
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY hasClientChanged)
    Q_PROPERTY(qvo::SoftReconnect *link READ link CONSTANT)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY pinChanged)

public:
    struct Services {
        // Where the device id is kept.
        PreferencesStore *preferences = nullptr;
        // Where the LAN scan sends its requests: tests use 127.0.0.1 and their own port.
        quint16 discoveryPort = kDiscoveryPort;
        QHostAddress scanDestination = QHostAddress(QHostAddress::Broadcast);
        std::chrono::milliseconds scanDuration = kScanDuration;
        // Empty: the system's default camera.
        std::function<std::unique_ptr<CameraFrameSource>()> camera;
        // Empty: the system clipboard's plain text.
        std::function<QString()> clipboardText;
        ControllerClientPeriods clientPeriods;
    };

    ConnectScreenModel(TransportKind transport, QvoThemeController &themeController,
                       Services services, QObject *parent = nullptr);
    ~ConnectScreenModel() override;

    // The screen appeared: the camera starts and, on Wi-Fi / LAN, a scan.
    Q_INVOKABLE void appear();
    // The screen goes away for good: nothing is listened to any more, the camera stops, and the
    // latest client says goodbye to its host so that the slot there is freed.
    Q_INVOKABLE void leave();

    Q_INVOKABLE void scanLan();
    // Fills the manual card with the host at `row` of `hosts` and opens it; the user still
    // types the PIN.
    Q_INVOKABLE void selectHost(int row);
    Q_INVOKABLE void toggleManual();
    // The manual card's Connect.
    Q_INVOKABLE void connectManually();
    // The codes of one camera frame: the first pairing code among them connects.
    void onQrDetect(const QList<ScannedCode> &codes);
    // A pairing link pasted from the clipboard connects as a scanned code would.
    Q_INVOKABLE void pastePairingLink();
    // A pairing link the app was opened with; a malformed one only shows why nothing happens.
    // Opened before the screen is shown, it connects when the screen appears, instead of the
    // LAN scan.
    Q_INVOKABLE void openPairingLink(const QString &text);
    // Where the camera preview is drawn.
    Q_INVOKABLE void setPreviewSink(QVideoSink *sink);

    QString title() const;
    bool isLan() const { return m_transport == TransportKind::lan; }
    QString hint() const;
    bool isScanning() const { return m_scanning; }
    DiscoveredHostsModel *hosts() { return &m_hosts; }
    bool showManual() const { return m_showManual; }
    bool isConnecting() const { return m_connecting; }
    bool isQrLocked() const { return m_qrLocked; }
    QString errorText() const { return m_error; }
    QString cameraMessage() const;
    bool hasClient() const { return m_client != nullptr; }
    SoftReconnect *link() { return &m_link; }
    ControllerClient *client() const { return m_client.get(); }
    QString address() const { return m_address; }
    QString port() const { return m_port; }
    QString pin() const { return m_pin; }
    void setAddress(const QString &address);
    void setPort(const QString &port);
    void setPin(const QString &pin);

    // The one connect path: without `pin`, the PIN field's text; `extras`, what a scanned code
    // adds (the one-time token). True once the host has welcomed the controller and `welcomed`
    // has been emitted.
    QCoro::Task<bool> connectTo(QString address, int port, std::optional<QString> pin = {},
                                PairingExtras extras = {});
    // The screen tells the model that the page opened after a welcome is gone and this screen
    // is in view again: the link ends and scanning resumes.
    Q_INVOKABLE void galleryClosed();

Q_SIGNALS:
    void scanningChanged();
    void showManualChanged();
    void connectingChanged();
    void qrLockedChanged();
    void errorTextChanged();
    void cameraMessageChanged();
    void hasClientChanged();
    void addressChanged();
    void portChanged();
    void pinChanged();
    // A short message for the snack bar.
    void message(const QString &text);
    // The host welcomed the controller: the screen opens the next page with `client` and calls
    // `galleryClosed` when that page is gone.
    void welcomed(qvo::ControllerClient *client, const QString &hostName);

private:
    QCoro::Task<> runLanScan();
    QCoro::Task<> connectFromPairing(PairingPayload payload);
    void startCamera();
    void replaceClient(std::unique_ptr<ControllerClient> client);
    void setScanning(bool scanning);
    void setConnecting(bool connecting);
    void setQrLocked(bool locked);
    void setError(const QString &error);

    TransportKind m_transport;
    QvoThemeController &m_themeController;
    Services m_services;
    std::unique_ptr<CameraFrameSource> m_camera;
    QrScanner m_scanner;
    DiscoveredHostsModel m_hosts;
    SoftReconnect m_link;
    std::unique_ptr<ControllerClient> m_client;
    bool m_shown = false;
    bool m_scanning = false;
    bool m_showManual = false;
    bool m_connecting = false;
    bool m_qrLocked = false;
    // A link opened before the screen was shown, connected to when it appears.
    std::optional<PairingPayload> m_pendingPairing;
    QString m_error;
    QString m_address;
    QString m_port;
    QString m_pin;
};

} // namespace qvo
