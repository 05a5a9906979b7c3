/*
 * Converts the session's typed messages to envelopes and back. Sending goes through toMessage(),
 * which fills a payload object and names the wire type; receiving starts with a decoded envelope,
 * whose payload goes to the fromPayload() of the matching type. fromPayload() does not look at the
 * envelope's type, so the caller must have picked the right struct. Text meant for display passes
 * through boundedName() on the way in, while ids and secrets are not altered.
 */
#include "protocol/session_messages.h"

#include "protocol/format_error.h"
#include "protocol/text_limits.h"

#include <algorithm>
#include <cmath>

namespace qvo {

Json DeviceCapabilities::toJson() const
{
    return Json{{"gyroscope", gyroscope}, {"accelerometer", accelerometer}, {"haptics", haptics}};
}

DeviceCapabilities DeviceCapabilities::fromJson(const Json &object)
{
    // A flag the peer leaves out counts as false, so a sensor or motor is used only when it was
    // announced.
    return DeviceCapabilities{
        .gyroscope = json::optionalBool(object, "gyroscope", false),
        .accelerometer = json::optionalBool(object, "accelerometer", false),
        .haptics = json::optionalBool(object, "haptics", false),
    };
}

QvoMessage HelloMessage::toMessage(qint64 seq) const
{
    Json payload = Json::object();
    payload["deviceId"] = toStdString(deviceId);
    payload["deviceName"] = toStdString(deviceName);
    payload["platform"] = toStdString(platform);
    payload["appVersion"] = toStdString(appVersion);
    payload["pin"] = toStdString(pin);
    if (!token.isEmpty())
        payload["token"] = toStdString(token);
    if (!resume.isEmpty())
        payload["resume"] = toStdString(resume);
    payload["capabilities"] = capabilities.toJson();
    return QvoMessage{.type = msg::hello, .seq = seq, .payload = std::move(payload)};
}

HelloMessage HelloMessage::fromPayload(const Json &payload)
{
    HelloMessage hello;
    // Taken as it came, without boundedName(): two long ids that share their first 255 units would
    // become equal if they were cut.
    hello.deviceId = json::requireString(payload, "deviceId");
    hello.deviceName = boundedName(json::requireString(payload, "deviceName"));
    hello.platform = boundedName(json::requireString(payload, "platform"));
    // Passing the member's own value as the fallback keeps the default "unknown" in one place, the
    // struct.
    hello.appVersion = json::optionalString(payload, "appVersion", hello.appVersion);
    hello.pin = json::optionalString(payload, "pin", QString());
    hello.token = json::optionalString(payload, "token", QString());
    hello.resume = json::optionalString(payload, "resume", QString());
    const auto capabilities = payload.find("capabilities");
    // Absent or null leaves all three flags false; any other value that is not an object refuses
    // the whole hello.
    if (capabilities != payload.end() && !capabilities->is_null()) {
        if (!capabilities->is_object())
            throw FormatError("Field 'capabilities' must be an object");
        hello.capabilities = DeviceCapabilities::fromJson(*capabilities);
    }
    return hello;
}

QvoMessage WelcomeMessage::toMessage() const
{
    Json payload = Json::object();
    payload["sessionId"] = toStdString(sessionId);
    payload["slot"] = slot;
    payload["hostName"] = toStdString(hostName);
    payload["maxSlots"] = maxSlots;
    payload["protocolVersion"] = kProtocolVersion;
    if (!resume.isEmpty())
        payload["resume"] = toStdString(resume);
    return QvoMessage{.type = msg::welcome, .seq = 0, .payload = std::move(payload)};
}

// The session id, the slot and the host name must be there. `resume` is more lenient: a value that
// is not a string, or one of 65 bytes or more, leaves the member empty, and the device simply has
// no secret to show later. The size is counted in UTF-8 bytes.
WelcomeMessage WelcomeMessage::fromPayload(const Json &payload)
{
    WelcomeMessage welcome;
    welcome.sessionId = json::requireString(payload, "sessionId");
    welcome.slot = int(json::requireInteger(payload, "slot"));
    welcome.hostName = boundedName(json::requireString(payload, "hostName"));
    // A host that does not send its slot count is taken to have kMaxSlots, that is 4.
    welcome.maxSlots = int(json::optionalInteger(payload, "maxSlots", kMaxSlots));
    // A secret is 22 characters; anything else that long or longer is not one, and is not kept to
    // be sent back. A welcome is never refused for it.
    if (const auto resume = payload.find("resume");
        resume != payload.end() && resume->is_string() &&
        resume->get_ref<const std::string &>().size() <= size_t(kMaxResumeLength))
        welcome.resume = toQString(resume->get<std::string>());
    return welcome;
}

QvoMessage RejectMessage::toMessage() const
{
    return QvoMessage{.type = msg::reject, .seq = 0, .payload = Json{{"reason", toStdString(reason)}}};
}

RejectMessage RejectMessage::fromPayload(const Json &payload)
{
    RejectMessage reject;
    // The reason is text from the peer, so it is cut and cleaned of line breaks like a name. One
    // that is absent reads as "unknown".
    reject.reason = boundedName(json::optionalString(payload, "reason", reject.reason));
    return reject;
}

QvoMessage LayoutInfoMessage::toMessage(qint64 seq) const
{
    Json payload = Json::object();
    payload["layoutName"] = toStdString(layoutName);
    payload["layoutType"] = toStdString(layoutType);
    return QvoMessage{.type = msg::layoutInfo, .seq = seq, .payload = std::move(payload)};
}

LayoutInfoMessage LayoutInfoMessage::fromPayload(const Json &payload)
{
    LayoutInfoMessage info;
    info.layoutName = boundedName(json::optionalString(payload, "layoutName", info.layoutName));
    info.layoutType = boundedName(json::optionalString(payload, "layoutType", info.layoutType));
    return info;
}

QvoMessage RumbleMessage::toMessage() const
{
    Json payload = Json::object();
    payload["strong"] = strong;
    payload["weak"] = weak;
    payload["durationMs"] = durationMs;
    return QvoMessage{.type = msg::rumble, .seq = 0, .payload = std::move(payload)};
}

RumbleMessage RumbleMessage::fromPayload(const Json &payload)
{
    // Reads one required number. The finite check has to come before the clamping below:
    // std::clamp returns a NaN unchanged, since both of its comparisons fail, and the NaN would
    // then reach std::lround.
    const auto number = [&](const char *key) {
        const std::optional<double> value = json::optionalNumber(payload, key);
        if (!value || !std::isfinite(*value))
            throw FormatError(std::string("rumble: ") + key + " is not a number");
        return *value;
    };
    // Out-of-range values are corrected, not refused: a strength of 1.7 becomes 1.0 and one of
    // -0.2 becomes 0.0. The duration is clamped before it is rounded, so a huge number still fits
    // the int: 250.5 gives 251, and 1e12 gives 65535.
    return RumbleMessage{.strong = std::clamp(number("strong"), 0.0, 1.0),
                         .weak = std::clamp(number("weak"), 0.0, 1.0),
                         .durationMs = int(std::lround(std::clamp(number("durationMs"), 0.0, 65535.0)))};
}

} // namespace qvo
