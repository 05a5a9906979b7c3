#pragma once

#include "protocol/session_messages.h"
#include "qvo_version.h"

#include <QHostInfo>

namespace qvo {

// The hello with which this device introduces itself to a host. `pin` is trimmed but otherwise
// left for the host to judge; `hostName` names the device, "My device" when it is empty; the
// platform is the operating system's name in lower case ("macos", "linux"); the device reports
// a gyroscope, an accelerometer and haptics.
// `token`: the host's one-time pairing token from its QR code, or empty.
HelloMessage controllerHello(const QString &deviceId, const QString &pin,
                             const QString &hostName = QHostInfo::localHostName(),
                             const QString &token = QString());

} // namespace qvo
