/*
 * Builds the hello message from the caller's identifiers, the build's version and the platform
 * name, and declares a fixed set of motion and haptic capabilities without probing the hardware.
 */
#include "controller/controller_hello.h"

#include <QSysInfo>

namespace qvo {

namespace {

QString operatingSystemName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    // Systems other than macOS and Linux report Qt's kernel type, which is also lower case
    // ("winnt" on Windows).
    return QSysInfo::kernelType();
#endif
}

} // namespace

HelloMessage controllerHello(const QString &deviceId, const QString &pin, const QString &hostName,
                             const QString &token)
{
    return HelloMessage{
        .deviceId = deviceId,
        .deviceName = hostName.isEmpty() ? QStringLiteral("My device") : hostName,
        .platform = operatingSystemName(),
        .appVersion = kAppVersion,
        .pin = pin.trimmed(),
        .token = token,
        .capabilities = {.gyroscope = true, .accelerometer = true, .haptics = true}};
}

} // namespace qvo
