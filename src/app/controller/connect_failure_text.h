#pragma once

#include <QString>

namespace qvo {

// Why a connection attempt failed, worded for a person from a ConnectResult's reason: the
// reason codes of the client and of the host in words, anything else (a socket's error text, a
// reason a host made up) as one line of at most a name's length. Never empty.
QString connectFailureText(const QString &reason);

} // namespace qvo
