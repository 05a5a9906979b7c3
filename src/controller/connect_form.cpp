/*
 * Trims the typed address and PIN, rejects an empty address or a PIN of the wrong length, and
 * otherwise returns what to dial.
 */
#include "controller/connect_form.h"

#include "protocol/qvo_message.h"

namespace qvo {

ConnectFormResult checkConnectForm(const ConnectForm &form)
{
    const QString address = form.address.trimmed();
    const QString pin = form.pin.trimmed();
    if (address.isEmpty())
        return {.error = ConnectFormError::noAddress};
    if (pin.size() != kPinLength)
        return {.error = ConnectFormError::badPinLength};
    bool ok = false;
    // Parsed wider than quint16 so that 65536 fails the range check below instead of wrapping to 0
    // in the cast; a failed parse clears `ok` and also gives the default port.
    const uint port = form.port.trimmed().toUInt(&ok);
    return {.address = address,
            .port = ok && port >= 1 && port <= 65535 ? quint16(port) : kDefaultHostPort,
            .pin = pin};
}

} // namespace qvo
