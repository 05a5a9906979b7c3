#include "protocol/pairing_payload.h"

#include "protocol/json.h"

#include <QByteArrayList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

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
QString formEncodePairs(std::initializer_list<std::pair<const char *, QString>> parameters)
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

} // namespace

QString generatePin()
{
    QString pin;
    pin.reserve(kPinLength);
    for (int i = 0; i < kPinLength; ++i)
        pin.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
    return pin;
}

PairingPayload::PairingPayload(QString ip, int port, QString pin, QString name)
    : m_ip(std::move(ip)), m_port(port), m_pin(std::move(pin)), m_name(std::move(name))
{}

QString PairingPayload::toQrString() const
{
    return QStringLiteral("qvo://pair?") +
           formEncodePairs({{"v", QStringLiteral("1")},
                            {"ip", m_ip},
                            {"port", QString::number(m_port)},
                            {"pin", m_pin},
                            {"name", m_name}});
}

QString PairingPayload::toWebLink() const
{
    const QString host = m_ip.contains(u':') ? u'[' + m_ip + u']' : m_ip;
    return QStringLiteral("http://%1:%2/play/#").arg(host).arg(m_port) +
           formEncodePairs({{"v", QStringLiteral("1")}, {"pin", m_pin}, {"name", m_name}});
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
    if (!valid(ip, pin, port))
        return std::nullopt;
    return PairingPayload(ip, int(port), pin, name);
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
    if (!valid(ip, pin, port))
        return std::nullopt;
    return PairingPayload(ip, port, pin, name);
}

std::optional<PairingPayload> PairingPayload::tryParseJson(const QString &text)
{
    const Json object = Json::parse(toStdString(text), nullptr, /*allow_exceptions=*/false);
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
    return PairingPayload(ip, int(port), pin, name);
}

bool PairingPayload::valid(const QString &ip, const QString &pin, qint64 port)
{
    // Anchored with \A…\z: a "$" anchor would also accept six digits followed by a line break.
    static const QRegularExpression pinPattern(QRegularExpression::anchoredPattern(u"[0-9]{6}"));
    return !ip.isEmpty() && port > 0 && port < 65536 && pinPattern.match(pin).hasMatch();
}

} // namespace qvo
