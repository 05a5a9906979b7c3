#pragma once

#include "protocol/pairing_payload.h"

#include <QString>

#include <optional>

namespace qvo {

// Why the typed connection details cannot be dialled; the caller words it for its reader.
enum class ConnectFormError {
    // The address is empty once trimmed.
    noAddress,
    // The PIN is not kPinLength characters once trimmed; its digits are the host's to judge.
    badPinLength,
};

// The address, port and PIN as a person typed them.
struct ConnectForm {
    QString address;
    // Empty, or anything that is not a port from 1 to 65535, falls back to kDefaultHostPort.
    QString port;
    QString pin;
};

// Either `error`, or what to dial: the trimmed address and PIN and the port.
struct ConnectFormResult {
    std::optional<ConnectFormError> error = std::nullopt;
    QString address{};
    quint16 port = 0;
    QString pin{};
};

// The address is checked before the PIN, so an empty form asks for the address first.
ConnectFormResult checkConnectForm(const ConnectForm &form);

} // namespace qvo
