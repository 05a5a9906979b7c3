#pragma once

#include <QAbstractSocket>
#include <QLatin1String>
#include <QString>

#include <stdexcept>

namespace qvo {

// A socket could not be bound or opened; the message is the system's own error text.
class SocketError : public std::runtime_error {
public:
    explicit SocketError(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }

    // A failed bind of `port` over `protocol` ("TCP", "UDP"): "UDP port 45932 is in use" when
    // another program holds the port, so that whoever reads it knows which one to free;
    // otherwise the system's own text.
    static SocketError bindFailed(QLatin1String protocol, quint16 port,
                                  QAbstractSocket::SocketError error, const QString &systemText)
    {
        if (error == QAbstractSocket::AddressInUseError)
            return SocketError(QStringLiteral("%1 port %2 is in use").arg(protocol).arg(port));
        return SocketError(systemText);
    }
};

} // namespace qvo
