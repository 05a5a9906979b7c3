#include "protocol/pairing_payload.h"

#include "protocol/json.h"
#include "protocol/text_limits.h"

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
    const std::pair<const char *, QString> parameters[] = {
        {"v", QStringLiteral("1")}, {"ip", m_ip}, {"port", QString::number(m_port)}, {"pin", m_pin},
        {"name", m_name},
    };
    QByteArrayList encoded;
    for (const auto &[key, value] : parameters) {
        QByteArray parameter = formEncode(QString::fromLatin1(key));
        if (!value.isEmpty())
            parameter += '=' + formEncode(value);
        encoded.append(parameter);
    }
    return QStringLiteral("qvo://pair?") + QString::fromLatin1(encoded.join('&'));
}

std::optional<PairingPayload> PairingPayload::tryParse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const QUrl url(trimmed);
        url.isValid() && url.scheme().compare(u"qvo", Qt::CaseInsensitive) == 0)
        return tryParseUri(url);
    if (trimmed.startsWith(u'{'))
        return tryParseJson(trimmed);
    return std::nullopt;
}

std::optional<PairingPayload> PairingPayload::tryParseUri(const QUrl &url)
{
    // QUrlQuery keeps "+" literal; in form encoding it is a space, and a real plus arrives as
    // %2B, which the fully encoded query keeps apart.
    const QUrlQuery query(url.query(QUrl::FullyEncoded).replace(u'+', QStringLiteral("%20")));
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
    return PairingPayload(ip, int(port), pin, boundedName(name));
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
