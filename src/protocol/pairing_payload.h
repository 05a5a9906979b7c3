#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

QT_FORWARD_DECLARE_CLASS(QUrl)

namespace qvo {

// A PIN is this many ASCII digits.
inline constexpr int kPinLength = 6;

// Six ASCII digits from the system's cryptographically secure source; may begin with "0".
QString generatePin();

// A one-time pairing token: 128 random bits from the system's cryptographically secure source
// in base64url without padding, so always kPairingTokenLength characters of [A-Za-z0-9_-].
inline constexpr int kPairingTokenLength = 22;
QString generatePairingToken();

// Whether two secrets are equal, taking the same time whatever characters they hold (only
// their lengths, which are public, may end it early), so a peer learns nothing from timing.
bool sameSecret(QStringView a, QStringView b);

// The length of a host key pin: a SHA-256 digest of the host's public key (SPKI DER).
inline constexpr int kKeyPinBytes = 32;

// What a v2 pairing link carries beyond the PIN. All parts are optional.
struct PairingExtras {
    // The host's current one-time token; empty when none.
    QString token{};
    // The host's TLS port; 0 when the host offers no TLS.
    int tlsPort = 0;
    // With `tlsPort`: the SHA-256 of the host's public key (kKeyPinBytes bytes).
    QByteArray keyPin{};

    friend bool operator==(const PairingExtras &, const PairingExtras &) = default;
};

// What a host's QR code carries: everything a controller needs to dial it.
class PairingPayload {
public:
    PairingPayload(QString ip, int port, QString pin, QString name, PairingExtras extras = {});

    QString ip() const { return m_ip; }
    int port() const { return m_port; }
    QString pin() const { return m_pin; }
    QString name() const { return m_name; }
    const QString &token() const { return m_extras.token; }
    int tlsPort() const { return m_extras.tlsPort; }
    const QByteArray &keyPin() const { return m_extras.keyPin; }
    const PairingExtras &extras() const { return m_extras; }

    // qvo://pair?v=1&ip=…&port=…&pin=…&name=… with HTML-form encoding (space as "+"); with a
    // token or TLS, v=2 and "&t=…" (the token), "&tls=…&fp=…" (the TLS port and the key pin in
    // base64url) after the same keys, so readers that take keys by name still find the PIN.
    QString toQrString() const;

    // http://ip:port/play/#v=1&pin=…&name=… : the link a phone's camera opens in its browser,
    // where the host serves the controller page. The fragment, form-encoded like the QR text,
    // never leaves the phone; with a token it is v=2 and ends in "&t=…". The TLS fields are not
    // written: a browser cannot pin a key.
    QString toWebLink() const;

    // Reads the QR text above (v1 or v2), the web link, or a JSON object with the v1 fields,
    // surrounded by any white space; gives nothing for any text that does not carry a dialable
    // address, port and PIN, or whose token, TLS port or key pin is malformed (a link with one
    // of `tls` and `fp` needs the other).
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
    PairingExtras m_extras;
};

} // namespace qvo
