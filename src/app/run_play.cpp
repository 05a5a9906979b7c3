#include "app/run_play.h"

#include "app/controller/play_screen_model.h"
#include "app/theme/qvo_theme_controller.h"
#include "controller/controller_hello.h"
#include "controller/device_identity.h"
#include "controller/layout_store.h"
#include "protocol/pairing_payload.h"

#include <QHostInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTextStream>
#include <QUrl>

namespace qvo {

namespace {

constexpr int kUsage = 2;
constexpr int kNotJoined = 1;

std::optional<ControllerLayout> findLayout(PreferencesStore &preferences, const QString &id)
{
    LayoutStore store(preferences);
    const LayoutCatalog catalog = store.loadAll();
    for (const ControllerLayout &layout : catalog.layouts) {
        if (layout.id == id)
            return layout;
    }
    return std::nullopt;
}

} // namespace

int runPlay(QGuiApplication &app, const PlatformServices &services, const QString &pairingText,
            const QString &layoutId)
{
    QTextStream err(stderr);
    const std::optional<PairingPayload> pairing = PairingPayload::tryParse(pairingText);
    if (!pairing) {
        err << "Not a pairing text: " << pairingText << '\n';
        return kUsage;
    }
    const std::optional<ControllerLayout> layout = findLayout(services.preferences, layoutId);
    if (!layout) {
        err << "No layout with id " << layoutId << '\n';
        return kUsage;
    }

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QvoThemeController controller(services.preferences);
    controller.load();

    // As the connect screen dials a scanned code: over TLS to the pinned key when the text has
    // them, with its one-time token.
    const PairingExtras &extras = pairing->extras();
    ControllerClient client(pairing->ip(), pairing->port(),
                            LinkSecurity{.tlsPort = extras.tlsPort, .keyPin = extras.keyPin});
    const QString deviceId = DeviceIdentity::get(services.preferences);
    const ConnectResult joined = QCoro::waitFor(client.connect(
        controllerHello(deviceId, pairing->pin(), QHostInfo::localHostName(), extras.token)));
    if (!joined.ok) {
        if (joined.reason == QLatin1String(kIdentityChanged))
            err << "This host's identity changed — scan its QR code again\n";
        else
            err << "Could not join " << pairing->ip() << ':' << pairing->port() << ": "
                << joined.reason << '\n';
        return kNotJoined;
    }

    PlayScreenModel play(&client, *layout,
                         {.wakeLock = services.wakeLock,
                          .orientationLock = services.orientationLock,
                          .autoReconnect = [&controller] { return controller.autoReconnect(); }});
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)},
                                 {QStringLiteral("model"), QVariant::fromValue(&play)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Qovara/qml/PlayWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return kNotJoined;
    const int status = app.exec();
    // Leaving the screen ends the program: the last releases go out before the goodbye.
    QCoro::waitFor(client.disconnect());
    return status;
}

} // namespace qvo
