/*
 * Turns envelopes into JSON text and back, and builds ping, pong and disconnect messages. The
 * QString forms only convert the text and hand over to the UTF-8 forms, so the checks exist once.
 * Decoding judges the envelope alone; the fields inside `payload` are left to whoever reads that
 * message type.
 */
#include "protocol/qvo_message.h"

namespace qvo {

std::string QvoMessage::encodeUtf8() const
{
    Json object = Json::object();
    object["v"] = v;
    object["type"] = toStdString(type);
    object["seq"] = seq;
    object["payload"] = payload;
    return object.dump();
}

QString QvoMessage::encode() const
{
    return QString::fromStdString(encodeUtf8());
}

QvoMessage QvoMessage::decode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The view borrows the bytes of `utf8`, so the array must stay alive until the parse is done.
    return decodeUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

QvoMessage QvoMessage::decodeUtf8(std::string_view utf8)
{
    Json object = parseJson(utf8, "Envelope is not valid JSON");
    if (!object.is_object())
        throw FormatError("Envelope is not a JSON object");

    QvoMessage message;
    message.type = json::requireString(object, "type");
    // A null reads as an absent field, as it does in every payload.
    const auto v = object.find("v");
    if (v != object.end() && !v->is_null()) {
        if (!json::isInteger(*v))
            throw FormatError("Envelope field 'v' must be an integer");
        message.v = int(v->get<qint64>());
    }
    const auto seq = object.find("seq");
    if (seq != object.end() && !seq->is_null()) {
        if (!json::isInteger(*seq))
            throw FormatError("Envelope field 'seq' must be an integer");
        message.seq = seq->get<qint64>();
    }
    const auto payload = object.find("payload");
    if (payload != object.end() && !payload->is_null()) {
        if (!payload->is_object())
            throw FormatError("Envelope field 'payload' must be an object");
        // Moves the subtree out of the local `object`, which is not read again. Without a payload
        // the default empty object stays, so readers can look up keys at once.
        message.payload = std::move(*payload);
    }
    return message;
}

QvoMessage pingMessage(qint64 seq)
{
    return QvoMessage{.type = msg::ping, .seq = seq};
}

QvoMessage pongMessage(qint64 seq)
{
    return QvoMessage{.type = msg::pong, .seq = seq};
}

QvoMessage disconnectMessage()
{
    // The nested braces make an object with one pair, {"reason":"client_left"}.
    return QvoMessage{.type = msg::disconnect, .payload = Json{{"reason", "client_left"}}};
}

} // namespace qvo
