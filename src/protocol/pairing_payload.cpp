#include "protocol/pairing_payload.h"

#include "protocol/json.h"
#include "protocol/text_limits.h"

#include <QByteArrayList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <array>

namespace qvo {

namespace {

const QString kDefaultName = QStringLiteral("Host");

// HTML-form encoding: RFC 3986 unreserved characters stay, a space becomes "+", every other
// UTF-8 byte becomes an upper-case %XX escape.
QByteArray formEncode(const QString &text)
{
    return QUrl::toPercentEncoding(text).replace("%20", "+");
}

// A JSON value as text: strings as they are, numbers and other values in their JSON spelling,
// so a PIN sent as the number 123456 reads as "123456". Absent and null give nothing.
std::optional<QString> jsonText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return toQString(it->get_ref<const std::string &>());
    return toQString(it->dump());
}

// Form-encoded "key=value" pairs joined by "&"; an empty value is written as its key alone.
QString formEncodePairs(const QList<std::pair<const char *, QString>> &parameters)
{
    QByteArrayList encoded;
    for (const auto &[key, value] : parameters) {
        QByteArray parameter = formEncode(QString::fromLatin1(key));
        if (!value.isEmpty())
            parameter += '=' + formEncode(value);
        encoded.append(parameter);
    }
    return QString::fromLatin1(encoded.join('&'));
}

// Reads form-encoded pairs: "+" is a space, and a real plus arrives as %2B, which the fully
// encoded text keeps apart.
QUrlQuery formQuery(QString encoded)
{
    return QUrlQuery(encoded.replace(u'+', QStringLiteral("%20")));
}

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

bool isTokenText(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{%1}").arg(kPairingTokenLength)));
    return pattern.match(text).hasMatch();
}

// The key pin from its base64url text; empty when the text is not exactly a pin's encoding.
QByteArray keyPinFrom(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[A-Za-z0-9_-]{43}"));
    if (!pattern.match(text).hasMatch())
        return {};
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                  kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kKeyPinBytes)
        return {};
    return decoded.decoded;
}

// The v2 keys of a link's query or fragment; none when one is there but malformed. `withTls`:
// whether this kind of link may carry the TLS keys at all.
std::optional<PairingExtras> extrasFrom(const QUrlQuery &query, bool withTls)
{
    const auto value = [&query](const char *key) {
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    };
    PairingExtras extras;
    if (query.hasQueryItem(QStringLiteral("t"))) {
        extras.token = value("t");
        if (!isTokenText(extras.token))
            return std::nullopt;
    }
    const bool hasTls = query.hasQueryItem(QStringLiteral("tls"));
    const bool hasPin = query.hasQueryItem(QStringLiteral("fp"));
    if (!withTls && (hasTls || hasPin))
        return std::nullopt;
    if (hasTls || hasPin) {
        bool ok = false;
        const uint port = value("tls").toUInt(&ok, 10);
        extras.keyPin = keyPinFrom(value("fp"));
        if (!ok || port < 1 || port > 65535 || extras.keyPin.isEmpty())
            return std::nullopt;
        extras.tlsPort = int(port);
    }
    return extras;
}

} // namespace

QString generatePairingToken()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toBase64(kBase64Url));
}

bool sameSecret(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    char16_t difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= char16_t(a[i].unicode() ^ b[i].unicode());
    // Read through a volatile, so the compiler cannot end the loop at the first difference.
    const volatile char16_t result = difference;
    return result == 0;
}

QString generatePin()
{
    QString pin;
    pin.reserve(kPinLength);
    for (int i = 0; i < kPinLength; ++i)
        pin.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
    return pin;
}

PairingPayload::PairingPayload(QString ip, int port, QString pin, QString name,
                               PairingExtras extras)
    : m_ip(std::move(ip)), m_port(port), m_pin(std::move(pin)), m_name(std::move(name)),
      m_extras(std::move(extras))
{}

QString PairingPayload::toQrString() const
{
    const bool v2 = !m_extras.token.isEmpty() || m_extras.tlsPort > 0;
    QList<std::pair<const char *, QString>> pairs{{"v", v2 ? QStringLiteral("2") : QStringLiteral("1")},
                                                  {"ip", m_ip},
                                                  {"port", QString::number(m_port)},
                                                  {"pin", m_pin},
                                                  {"name", m_name}};
    if (!m_extras.token.isEmpty())
        pairs.append({"t", m_extras.token});
    if (m_extras.tlsPort > 0) {
        pairs.append({"tls", QString::number(m_extras.tlsPort)});
        pairs.append({"fp", QString::fromLatin1(m_extras.keyPin.toBase64(kBase64Url))});
    }
    return QStringLiteral("qvo://pair?") + formEncodePairs(pairs);
}

QString PairingPayload::toWebLink() const
{
    const QString host = m_ip.contains(u':') ? u'[' + m_ip + u']' : m_ip;
    const bool v2 = !m_extras.token.isEmpty();
    QList<std::pair<const char *, QString>> pairs{
        {"v", v2 ? QStringLiteral("2") : QStringLiteral("1")}, {"pin", m_pin}, {"name", m_name}};
    if (v2)
        pairs.append({"t", m_extras.token});
    return QStringLiteral("http://%1:%2/play/#").arg(host).arg(m_port) + formEncodePairs(pairs);
}

std::optional<PairingPayload> PairingPayload::tryParse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const QUrl url(trimmed);
        url.isValid() && url.scheme().compare(u"qvo", Qt::CaseInsensitive) == 0)
        return tryParseUri(url);
    if (const QUrl url(trimmed);
        url.isValid() && url.scheme().compare(u"http", Qt::CaseInsensitive) == 0)
        return tryParseWebLink(url);
    if (trimmed.startsWith(u'{'))
        return tryParseJson(trimmed);
    return std::nullopt;
}

std::optional<PairingPayload> PairingPayload::tryParseUri(const QUrl &url)
{
    const QUrlQuery query = formQuery(url.query(QUrl::FullyEncoded));
    const auto value = [&query](const QString &key) {
        return query.queryItemValue(key, QUrl::FullyDecoded);
    };

    // Qt's conversions give 0 for text that is not a decimal integer, as an absent port does.
    const qint64 port = value(QStringLiteral("port")).toLongLong(nullptr, 10);
    const QString ip = value(QStringLiteral("ip"));
    const QString pin = value(QStringLiteral("pin"));
    const QString name =
        query.hasQueryItem(QStringLiteral("name")) ? value(QStringLiteral("name")) : kDefaultName;
    const auto extras = extrasFrom(query, /*withTls=*/true);
    if (!valid(ip, pin, port) || !extras)
        return std::nullopt;
    return PairingPayload(ip, int(port), pin, boundedName(name), *extras);
}

std::optional<PairingPayload> PairingPayload::tryParseWebLink(const QUrl &url)
{
    // Only the host's page link: any other web address is not a pairing code.
    if (url.path() != QLatin1String("/play/") || !url.hasFragment())
        return std::nullopt;
    const QUrlQuery fragment = formQuery(url.fragment(QUrl::FullyEncoded));
    const auto value = [&fragment](const QString &key) {
        return fragment.queryItemValue(key, QUrl::FullyDecoded);
    };
    const QString name = fragment.hasQueryItem(QStringLiteral("name"))
                             ? value(QStringLiteral("name"))
                             : kDefaultName;
    const QString ip = url.host();
    const int port = url.port(80);
    const QString pin = value(QStringLiteral("pin"));
    const auto extras = extrasFrom(fragment, /*withTls=*/false);
    if (!valid(ip, pin, port) || !extras)
        return std::nullopt;
    return PairingPayload(ip, port, pin, boundedName(name), *extras);
}

std::optional<PairingPayload> PairingPayload::tryParseJson(const QString &text)
{
    Json object;
    try {
        object = parseJson(toStdString(text));
    } catch (const FormatError &) {
        return std::nullopt;
    }
    if (!object.is_object())
        return std::nullopt;

    qint64 port = 0;
    const auto portValue = object.find("port");
    if (portValue != object.end() && json::isInteger(*portValue)) {
        port = portValue->get<qint64>();
    } else {
        port = jsonText(object, "port").value_or(QString()).toLongLong(nullptr, 10);
    }
    const QString ip = jsonText(object, "ip").value_or(QString());
    const QString pin = jsonText(object, "pin").value_or(QString());
    const QString name = jsonText(object, "name").value_or(kDefaultName);
    if (!valid(ip, pin, port))
        return std::nullopt;
    return PairingPayload(ip, int(port), pin, boundedName(name));
}

bool PairingPayload::valid(const QString &ip, const QString &pin, qint64 port)
{
    // Anchored with \A…\z: a "$" anchor would also accept six digits followed by a line break.
    static const QRegularExpression pinPattern(QRegularExpression::anchoredPattern(u"[0-9]{6}"));
    return isHostAddressOrName(ip) && port > 0 && port < 65536 && pinPattern.match(pin).hasMatch();
}

} // namespace qvo
