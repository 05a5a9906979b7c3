#pragma once

#include "platform/orientation_lock.h"
#include "platform/preferences_store.h"
#include "platform/wake_lock.h"

#include <QGuiApplication>

namespace qvo {

// What the desktop program provides to the app. The package information is the application's
// name and version on QCoreApplication; the camera scanner comes with the connect screen.
struct PlatformServices {
    PreferencesStore &preferences;
    // Taken by the play screen while a layout is shown.
    WakeLock &wakeLock;
    // Holds the screen in the orientation of the layout being played.
    OrientationLock &orientationLock;
    // A pairing link the program was opened with ("qvo://pair?…"); empty when none.
    QString pairingLink = {};
};

// Loads the preferences, then opens the main window with the home screen; returns the event
// loop's exit code once the window is closed, or 1 when the window cannot be built.
int runApp(QGuiApplication &app, const PlatformServices &services);

} // namespace qvo
