#pragma once

#include <QString>

#include <optional>

QT_FORWARD_DECLARE_CLASS(QUrl)

namespace qvo {

// A PIN is this many ASCII digits.
inline constexpr int kPinLength = 6;

// Six ASCII digits from the system's cryptographically secure source; may begin with "0".
QString generatePin();

// What a host's QR code carries: everything a controller needs to dial it.
class PairingPayload {
public:
    PairingPayload(QString ip, int port, QString pin, QString name);

    QString ip() const { return m_ip; }
    int port() const { return m_port; }
    QString pin() const { return m_pin; }
    QString name() const { return m_name; }

    // qvo://pair?v=1&ip=…&port=…&pin=…&name=… with HTML-form encoding (space as "+").
    QString toQrString() const;

    // http://ip:port/play/#v=1&pin=…&name=… : the link a phone's camera opens in its browser,
    // where the host serves the controller page. The fragment, form-encoded like the QR text,
    // never leaves the phone.
    QString toWebLink() const;

    // Reads the QR text above, the web link, or a JSON object with the same fields, surrounded
    // by any white space; gives nothing for any text that does not carry a dialable address,
    // port and PIN.
    static std::optional<PairingPayload> tryParse(const QString &text);

    friend bool operator==(const PairingPayload &, const PairingPayload &) = default;

private:
    static bool valid(const QString &ip, const QString &pin, qint64 port);
    static std::optional<PairingPayload> tryParseUri(const QUrl &url);
    static std::optional<PairingPayload> tryParseWebLink(const QUrl &url);
    static std::optional<PairingPayload> tryParseJson(const QString &text);

    QString m_ip;
    int m_port = 0;
    QString m_pin;
    QString m_name;
};

} // namespace qvo
