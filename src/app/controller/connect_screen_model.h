#pragma once

#include "app/controller/connect_screen_sections.h"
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
// the pages above are shown and takes part in bringing a dropped link back. The manual form, the
// LAN scan and the camera each have their own object (connect_screen_sections.h).
class ConnectScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ScreenFactory")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool lan READ isLan CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // A pairing link opened from outside names a host beyond the local network: "Connect to NAME
    // at ADDRESS?" until the user answers; empty otherwise.
    Q_PROPERTY(QString linkQuestion READ linkQuestion NOTIFY linkQuestionChanged)
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY hasClientChanged)
    Q_PROPERTY(qvo::SoftReconnect *link READ link CONSTANT)
    Q_PROPERTY(qvo::ConnectManualForm *form READ form CONSTANT)
    Q_PROPERTY(qvo::ConnectLanScan *scan READ scan CONSTANT)
    Q_PROPERTY(qvo::ConnectCamera *camera READ camera CONSTANT)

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

    void scanLan();
    // Fills the manual form with the host at `row` of the scan's hosts and opens it; the user
    // still types the PIN.
    void selectHost(int row);
    // The manual form's Connect.
    void connectManually();
    // The codes of one camera frame: the first pairing code among them connects.
    void onQrDetect(const QList<ScannedCode> &codes);
    // A pairing link pasted from the clipboard connects as a scanned code would.
    Q_INVOKABLE void pastePairingLink();
    // A pairing link the app was opened with; a malformed one only shows why nothing happens.
    // Opened before the screen is shown, it connects when the screen appears, instead of the
    // LAN scan. Any page can open such a link, and the hello says who this device is: a host
    // beyond the local network is first asked about (linkQuestion).
    Q_INVOKABLE void openPairingLink(const QString &text);
    // The answer to linkQuestion: connect to the link's host, or forget the link.
    Q_INVOKABLE void answerLinkQuestion(bool connect);

    QString title() const;
    bool isLan() const { return m_transport == TransportKind::lan; }
    QString hint() const;
    QString errorText() const { return m_error; }
    QString linkQuestion() const;
    bool hasClient() const { return m_client != nullptr; }
    SoftReconnect *link() { return &m_link; }
    ControllerClient *client() const { return m_client.get(); }
    ConnectManualForm *form() { return &m_form; }
    ConnectLanScan *scan() { return &m_scan; }
    ConnectCamera *camera() { return &m_camera; }

    // The one connect path: without `pin`, the PIN field's text; `extras`, what a scanned code
    // adds (the one-time token). True once the host has welcomed the controller and `welcomed`
    // has been emitted.
    QCoro::Task<bool> connectTo(QString address, int port, std::optional<QString> pin = {},
                                PairingExtras extras = {});
    // The screen tells the model that the page opened after a welcome is gone and this screen
    // is in view again: the link ends and scanning resumes.
    Q_INVOKABLE void galleryClosed();

Q_SIGNALS:
    void errorTextChanged();
    void linkQuestionChanged();
    void hasClientChanged();
    // A short message for the snack bar.
    void message(const QString &text);
    // The host welcomed the controller: the screen opens the next page with `client` and calls
    // `galleryClosed` when that page is gone.
    void welcomed(qvo::ControllerClient *client, const QString &hostName);

private:
    QCoro::Task<> runLanScan();
    QCoro::Task<> connectFromPairing(PairingPayload payload);
    void startCamera();
    QString cameraMessage() const;
    void replaceClient(std::unique_ptr<ControllerClient> client);
    void setConnecting(bool connecting);
    void setQrLocked(bool locked);
    void setError(const QString &error);

    TransportKind m_transport;
    QvoThemeController &m_themeController;
    Services m_services;
    std::unique_ptr<CameraFrameSource> m_cameraSource;
    QrScanner m_scanner;
    SoftReconnect m_link;
    std::unique_ptr<ControllerClient> m_client;
    bool m_shown = false;
    // A link opened before the screen was shown, connected to when it appears.
    std::optional<PairingPayload> m_pendingPairing;
    // A link to a host beyond the local network, until the user says whether to connect.
    std::optional<PairingPayload> m_askedPairing;
    QString m_error;
    ConnectManualForm m_form;
    ConnectLanScan m_scan;
    ConnectCamera m_camera;
};

} // namespace qvo
