#pragma once

#include "app/run_app.h"

#include <QGuiApplication>
#include <QString>

namespace qvo {

// Opens the play screen of layout `layoutId` on the host of `pairingText` (a QR pairing text)
// without going through the app's screens, as a kiosk does: exit code 2 without connecting when
// the pairing text does not read or no layout has that id ("No layout with id …" on standard
// error), 1 when the host cannot be joined, else the event loop's code once the screen is left.
int runPlay(QGuiApplication &app, const PlatformServices &services, const QString &pairingText,
            const QString &layoutId);

} // namespace qvo
