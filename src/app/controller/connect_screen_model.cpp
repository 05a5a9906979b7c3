#include "app/controller/connect_screen_model.h"

#include "app/controller/connect_failure_text.h"
#include "app/controller/qt_camera_frame_source.h"
#include "app/theme/qvo_theme_controller.h"
#include "app/widgets/assign_and_notify.h"
#include "app/widgets/network_labels.h"
#include "controller/connect_form.h"
#include "controller/controller_hello.h"
#include "controller/device_identity.h"
#include "network/address_scope.h"
#include "network/socket_error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <QCoroSignal>

namespace qvo {

namespace {

Q_LOGGING_CATEGORY(lcConnect, "qvo.connect")

std::unique_ptr<CameraFrameSource> makeCamera(const ConnectScreenModel::Services &services)
{
    if (services.camera)
        return services.camera();
    return std::make_unique<QtCameraFrameSource>();
}

// Closes a client this screen no longer shows, so that its host frees the slot it holds.
QCoro::Task<> retire(std::unique_ptr<ControllerClient> client)
{
    co_await client->disconnect();
}

} // namespace

ConnectScreenModel::ConnectScreenModel(TransportKind transport,
                                       QvoThemeController &themeController, Services services,
                                       QObject *parent)
    : QObject(parent), m_transport(transport), m_themeController(themeController),
      m_services(std::move(services)), m_cameraSource(makeCamera(m_services)),
      m_scanner(*m_cameraSource), m_link([this] { return m_themeController.autoReconnect(); }),
      m_form(QString::number(kDefaultHostPort), [this] { connectManually(); }, this),
      m_scan([this] { scanLan(); }, [this](int row) { selectHost(row); }, this),
      m_camera([this] { return cameraMessage(); },
               [this](QVideoSink *sink) { m_cameraSource->setPreviewSink(sink); }, this)
{
    QObject::connect(&m_scanner, &QrScanner::detected, this, &ConnectScreenModel::onQrDetect);
    QObject::connect(m_cameraSource.get(), &CameraFrameSource::statusChanged, &m_camera,
                     &ConnectCamera::messageChanged);
}

ConnectScreenModel::~ConnectScreenModel()
{
    leave();
}

void ConnectScreenModel::appear()
{
    if (m_shown)
        return;
    m_shown = true;
    startCamera();
    // A pairing link says where to go: it connects at once, and nothing is broadcast for it.
    if (auto payload = std::exchange(m_pendingPairing, std::nullopt))
        connectFromPairing(std::move(*payload));
    else if (isLan())
        scanLan();
}

void ConnectScreenModel::leave()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_link.dispose();
    m_scanner.stop();
    if (m_client)
        retire(std::move(m_client));
    Q_EMIT hasClientChanged();
}

QString ConnectScreenModel::title() const
{
    return tr("Controller · %1").arg(transportLabel(m_transport));
}

QString ConnectScreenModel::hint() const
{
    return m_transport == TransportKind::cable
               ? tr("Scan the QR on the host after USB tethering is on.")
               : tr("Scan the QR shown on the host to connect instantly.");
}

QString ConnectScreenModel::cameraMessage() const
{
    switch (m_cameraSource->status()) {
    case CameraStatus::noCamera:
        return tr("No camera found");
    case CameraStatus::accessDenied:
        return tr("Camera access is off — allow it in the system settings");
    case CameraStatus::stopped:
    case CameraStatus::running:
        break;
    }
    return {};
}

void ConnectScreenModel::scanLan()
{
    if (!m_scan.isScanning())
        runLanScan();
}

QCoro::Task<> ConnectScreenModel::runLanScan()
{
    m_scan.setScanning(true);
    m_scan.hosts()->setRows({});
    const QPointer self(this);
    const LanScanner scanner(m_services.discoveryPort, m_services.scanDestination,
                             kScanRequestInterval, m_services.scanDuration);
    try {
        QList<DiscoveredHost> found = co_await scanner.scan();
        if (!self || !m_shown)
            co_return;
        m_scan.hosts()->setRows(std::move(found));
        m_scan.setScanning(false);
    } catch (const SocketError &error) {
        if (!self || !m_shown)
            co_return;
        m_scan.setScanning(false);
        setError(tr("LAN scan failed: %1").arg(error.message()));
    }
}

void ConnectScreenModel::selectHost(int row)
{
    const QList<DiscoveredHost> &hosts = m_scan.hosts()->rows();
    if (row < 0 || row >= hosts.size())
        return;
    const DiscoveredHost &host = hosts.at(row);
    m_form.setAddress(host.address);
    m_form.setPort(QString::number(host.port));
    m_form.setShown(true);
    setError({});
    Q_EMIT message(tr("Enter the PIN from the host, then tap Connect."));
}

void ConnectScreenModel::connectManually()
{
    if (m_form.isConnecting())
        return;
    // The form's checks give the port, falling back when it is empty or not a port; an empty
    // address or a short PIN is reported by the connect step itself.
    const ConnectFormResult form = checkConnectForm(
        {.address = m_form.address(), .port = m_form.port(), .pin = m_form.pin()});
    connectTo(m_form.address(), form.port);
}

void ConnectScreenModel::onQrDetect(const QList<ScannedCode> &codes)
{
    if (m_camera.isQrLocked() || m_form.isConnecting())
        return;
    for (const ScannedCode &code : codes) {
        if (code.text.isEmpty())
            continue;
        if (auto payload = PairingPayload::tryParse(code.text)) {
            connectFromPairing(std::move(*payload));
            return;
        }
    }
}

void ConnectScreenModel::pastePairingLink()
{
    const QString text = m_services.clipboardText ? m_services.clipboardText()
                                                  : QGuiApplication::clipboard()->text();
    if (!PairingPayload::tryParse(text)) {
        Q_EMIT message(tr("The clipboard holds no pairing link"));
        return;
    }
    onQrDetect({{.format = QStringLiteral("clipboard"), .text = text}});
}

void ConnectScreenModel::openPairingLink(const QString &text)
{
    std::optional<PairingPayload> payload = PairingPayload::tryParse(text);
    if (!payload) {
        setError(tr("This pairing link is not valid."));
        return;
    }
    if (!isLocalNetworkAddress(payload->ip())) {
        m_askedPairing = std::move(payload);
        Q_EMIT linkQuestionChanged();
        return;
    }
    if (!m_shown) {
        m_pendingPairing = std::move(payload);
        return;
    }
    onQrDetect({{.format = QStringLiteral("link"), .text = text}});
}

QString ConnectScreenModel::linkQuestion() const
{
    if (!m_askedPairing)
        return {};
    const QString name = m_askedPairing->name().isEmpty() ? tr("an unnamed host")
                                                          : m_askedPairing->name();
    return tr("Connect to %1 at %2?").arg(name, m_askedPairing->ip());
}

void ConnectScreenModel::answerLinkQuestion(bool connect)
{
    std::optional<PairingPayload> payload = std::exchange(m_askedPairing, std::nullopt);
    if (!payload)
        return;
    Q_EMIT linkQuestionChanged();
    if (!connect)
        return;
    if (!m_shown)
        m_pendingPairing = std::move(payload);
    else if (!m_camera.isQrLocked() && !m_form.isConnecting())
        connectFromPairing(std::move(*payload));
}

QCoro::Task<> ConnectScreenModel::connectFromPairing(PairingPayload payload)
{
    setQrLocked(true);
    m_scanner.stop();
    m_form.setPin(payload.pin());
    const QPointer self(this);
    // The port is the code's own: a host on another port is dialled there.
    const bool welcomed =
        co_await connectTo(payload.ip(), payload.port(), payload.pin(), payload.extras());
    // After a welcome the return from the page above unlocks and restarts.
    if (welcomed || !self || !m_shown || !m_camera.isQrLocked())
        co_return;
    setQrLocked(false);
    startCamera();
}

QCoro::Task<bool> ConnectScreenModel::connectTo(QString address, int port,
                                                 std::optional<QString> pin, PairingExtras extras)
{
    // Only the PIN's length is judged here; the host judges the digits.
    const ConnectFormResult form = checkConnectForm(
        {.address = address, .port = QString::number(port), .pin = pin.value_or(m_form.pin())});
    if (form.error) {
        setError(*form.error == ConnectFormError::noAddress
                     ? tr("Enter the host's IP address.")
                     : tr("Enter the 6-digit PIN shown on the host."));
        co_return false;
    }
    const QString trimmedPin = form.pin;
    address = form.address;
    port = form.port;
    setConnecting(true);
    setError({});

    // A code that pins the host's key is dialled over TLS; a typed PIN or a v1 code, plain.
    replaceClient(std::make_unique<ControllerClient>(
        address, port, LinkSecurity{.tlsPort = extras.tlsPort, .keyPin = extras.keyPin},
        m_services.clientPeriods));
    const QPointer self(this);
    const QPointer client(m_client.get());

    ConnectResult result;
    try {
        const QString deviceId = DeviceIdentity::get(*m_services.preferences);
        result = co_await client->connect(
            controllerHello(deviceId, trimmedPin, QHostInfo::localHostName(), extras.token));
    } catch (const PreferencesError &error) {
        qCWarning(lcConnect) << "Could not read the device id:" << error.what();
        result.reason = QString::fromUtf8(error.what());
    }
    if (!self || !m_shown || !client)
        co_return false;
    setConnecting(false);
    if (!result.ok) {
        setError(result.reason == QLatin1String(kIdentityChanged)
                     ? tr("This host's identity changed — scan its QR code again")
                     : tr("Could not connect: %1").arg(connectFailureText(result.reason)));
        co_return false;
    }
    // The link is up: from now on a drop is a loss the banner tells of. The camera is for this
    // screen only; it starts again when the pages above are gone.
    m_link.watch(client, QvoConnectionState::connected);
    if (!m_camera.isQrLocked()) {
        setQrLocked(true);
        m_scanner.stop();
    }
    Q_EMIT welcomed(client, result.hostName);
    co_return true;
}

void ConnectScreenModel::galleryClosed()
{
    if (!m_shown)
        return;
    // Back from the gallery is where the player ends the link: the host frees the slot, and
    // this screen is ready for the next host.
    replaceClient(nullptr);
    setQrLocked(false);
    startCamera();
}

void ConnectScreenModel::startCamera()
{
    if (m_shown)
        m_scanner.start();
}

void ConnectScreenModel::replaceClient(std::unique_ptr<ControllerClient> client)
{
    // A first attempt is not a link that went down: nothing is watched until the host welcomes
    // the new client, so the connect screen shows only the attempt and its result.
    m_link.watch(nullptr, QvoConnectionState::connected);
    if (m_client)
        retire(std::exchange(m_client, std::move(client)));
    else
        m_client = std::move(client);
    Q_EMIT hasClientChanged();
}

void ConnectScreenModel::setConnecting(bool connecting)
{
    m_form.setConnecting(connecting);
    m_camera.setConnecting(connecting);
}

void ConnectScreenModel::setQrLocked(bool locked)
{
    m_camera.setQrLocked(locked);
}

void ConnectScreenModel::setError(const QString &error)
{
    assignAndNotify(this, m_error, error, &ConnectScreenModel::errorTextChanged);
}

} // namespace qvo
