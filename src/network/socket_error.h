#pragma once

#include <QString>

#include <stdexcept>

namespace qvo {

// A socket could not be bound or opened; the message is the system's own error text.
class SocketError : public std::runtime_error {
public:
    explicit SocketError(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};

} // namespace qvo
