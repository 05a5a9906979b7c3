/*
 * Turns a failure reason into a translated sentence by exact, case-sensitive match against known
 * codes; a reason that matches none is cut down to one displayable line and shown untranslated.
 */
#include "app/controller/connect_failure_text.h"

#include "protocol/text_limits.h"

#include <QCoreApplication>

namespace qvo {

namespace {

// A free function has no class to supply the translation context, so it is named here;
// translations are looked up under this name.
QString tr(const char *text)
{
    return QCoreApplication::translate("ConnectFailure", text);
}

} // namespace

QString connectFailureText(const QString &reason)
{
    static const QLatin1String kConnectError("connect_error: ");
    if (reason == QLatin1String("bad_pin"))
        return tr("the PIN is not the one the host shows.");
    if (reason == QLatin1String("too_many_tries"))
        return tr("too many tries — wait a few seconds, then try again.");
    if (reason == QLatin1String("bad_token"))
        return tr("this QR code was already used or has expired; scan the host's code again.");
    if (reason == QLatin1String("bad_device_id"))
        return tr("the host refuses this device's id (over 128 characters).");
    if (reason == QLatin1String("slots_full"))
        return tr("the host already has four controllers.");
    if (reason == QLatin1String("timeout"))
        return tr("the host did not answer in time.");
    if (reason == QLatin1String("connection_closed"))
        return tr("the host closed the connection.");
    if (reason == QLatin1String("message_too_large"))
        return tr("the host sent more than a controller accepts.");
    if (reason == QLatin1String("bad_address"))
        return tr("the address is not an IP address or host name.");
    if (reason == QLatin1String("host_not_reading"))
        return tr("the host stopped reading.");
    // Only a leading prefix is dropped: "connect_error: Connection refused" becomes "Connection
    // refused", and other text stays whole.
    const QString detail =
        reason.startsWith(kConnectError) ? reason.sliced(kConnectError.size()) : reason;
    const QString line = boundedName(detail).trimmed();
    // A reason that is empty, only spaces or the bare prefix ends up here with nothing to show, so
    // a fixed sentence takes its place.
    return line.isEmpty() ? tr("the host gave no reason.") : line;
}

} // namespace qvo
