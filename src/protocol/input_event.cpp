/*
 * Converts input events between C++ values and the JSON carried by an input envelope. On the way
 * out, InputBatchMessage::toMessage encodes its events one by one through InputEvent::toJson,
 * which first refuses numbers JSON cannot hold. On the way in, fromPayload hands the array items
 * to fromJson, which maps wire names back to enumerators through the same name tables that toWire
 * reads. Text or types that do not fit raise FormatError, and no partial event or batch is
 * returned.
 */
#include "protocol/input_event.h"

#include <cmath>

namespace qvo {

namespace {

// A name's position is its enumerator's value: toWire indexes by it and lookup casts the index
// back. Order and length must therefore follow the enum, so that index 2 is both "pointer" and
// InputKind::pointer.
constexpr std::array kindNames{QLatin1String("button"), QLatin1String("axis"),
                               QLatin1String("pointer"), QLatin1String("scroll"),
                               QLatin1String("motion")};
constexpr std::array targetNames{QLatin1String("gamepad"), QLatin1String("keyboard"),
                                 QLatin1String("mouse")};
constexpr std::array stateNames{QLatin1String("down"), QLatin1String("up")};

template <typename Enum, size_t N>
std::optional<Enum> lookup(const std::array<QLatin1String, N> &names, QStringView text)
{
    for (size_t i = 0; i < N; ++i) {
        if (text == names[i])
            return Enum(i);
    }
    return std::nullopt;
}

std::string std8(QStringView text)
{
    return text.toUtf8().toStdString();
}

} // namespace

// The index is not checked, so the argument must be one of the declared enumerators.
QLatin1String toWire(InputKind kind) { return kindNames[size_t(kind)]; }
QLatin1String toWire(InputTarget target) { return targetNames[size_t(target)]; }
QLatin1String toWire(ButtonState state) { return stateNames[size_t(state)]; }

InputKind kindFromWire(QStringView text)
{
    if (const auto kind = lookup<InputKind>(kindNames, text))
        return *kind;
    throw FormatError("Unknown input kind: " + std8(text));
}

InputTarget targetFromWire(QStringView text)
{
    if (const auto target = lookup<InputTarget>(targetNames, text))
        return *target;
    throw FormatError("Unknown input target: " + std8(text));
}

// The named constructors leave ts out, so its default initializer stamps the clock at the time of
// the call.
InputEvent InputEvent::button(const QString &code, ButtonState state, InputTarget target,
                              std::optional<double> value)
{
    return InputEvent{.target = target, .kind = InputKind::button, .code = code, .state = state,
                      .value = value};
}

InputEvent InputEvent::axis(const QString &code, InputTarget target, double value)
{
    return InputEvent{.target = target, .kind = InputKind::axis, .code = code, .value = value};
}

InputEvent InputEvent::pointer(InputTarget target, double dx, double dy)
{
    return InputEvent{.target = target, .kind = InputKind::pointer, .dx = dx, .dy = dy};
}

InputEvent InputEvent::scroll(InputTarget target, double dx, double dy)
{
    return InputEvent{.target = target, .kind = InputKind::scroll, .dx = dx, .dy = dy};
}

const char *InputEvent::unencodableField() const
{
    // An absent number passes; ts is an integer and needs no check.
    const auto finite = [](const std::optional<double> &number) {
        return !number || std::isfinite(*number);
    };
    if (!finite(value))
        return "value";
    if (!finite(dx))
        return "dx";
    if (!finite(dy))
        return "dy";
    return nullptr;
}

Json InputEvent::toJson() const
{
    // JSON has no infinity or NaN, and writing them as null would send something else than
    // the event: such an event cannot be encoded at all.
    if (const char *field = unencodableField())
        throw FormatError(std::string("Input event field '") + field + "' is not a finite number");
    Json object = Json::object();
    // The wire names are plain ASCII, so their Latin-1 bytes are also valid UTF-8 and go into the
    // JSON unconverted.
    object["target"] = std::string_view(toWire(target).data(), size_t(toWire(target).size()));
    object["kind"] = std::string_view(toWire(kind).data(), size_t(toWire(kind).size()));
    // Optional parts that are not set get no key at all, which fromJson reads back as not set.
    if (code)
        object["code"] = toStdString(*code);
    if (state)
        object["state"] = std::string_view(toWire(*state).data(), size_t(toWire(*state).size()));
    if (value)
        object["value"] = *value;
    if (dx)
        object["dx"] = *dx;
    if (dy)
        object["dy"] = *dy;
    object["ts"] = ts;
    return object;
}

InputEvent InputEvent::fromJson(const Json &object, qint64 nowMs)
{
    if (!object.is_object())
        throw FormatError("Input event is not a JSON object");

    // Stricter than json::optionalString: null is refused just like a missing key, so target and
    // kind must be present.
    const auto wireName = [&](const char *key) -> QString {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string())
            throw FormatError(std::string("Input event field '") + key + "' must be a text");
        return toQString(it->get_ref<const std::string &>());
    };

    InputEvent event;
    event.target = targetFromWire(wireName("target"));
    event.kind = kindFromWire(wireName("kind"));
    event.code = json::optionalString(object, "code");
    if (const auto state = json::optionalString(object, "state")) {
        // A missing state is accepted, but a present one must be exactly "down" or "up".
        const auto parsed = lookup<ButtonState>(stateNames, *state);
        if (!parsed)
            throw FormatError("Unknown button state: " + toStdString(*state));
        event.state = parsed;
    }
    event.value = json::optionalNumber(object, "value");
    event.dx = json::optionalNumber(object, "dx");
    event.dy = json::optionalNumber(object, "dy");
    event.ts = json::optionalInteger(object, "ts", nowMs);
    return event;
}

// Encodes through toJson, so it raises FormatError for the same events.
QString InputEvent::toString() const
{
    return QStringLiteral("InputEvent(") + toQString(toJson().dump()) + QLatin1Char(')');
}

QvoMessage InputBatchMessage::toMessage(qint64 seq) const
{
    // Starts as an array, not null, so an empty batch still carries "events":[].
    Json array = Json::array();
    for (const InputEvent &event : events)
        array.push_back(event.toJson());
    return QvoMessage{.type = msg::input, .seq = seq, .payload = Json{{"events", std::move(array)}}};
}

InputBatchMessage InputBatchMessage::fromPayload(const Json &payload, qint64 nowMs)
{
    InputBatchMessage batch;
    if (!payload.is_object())
        throw FormatError("Input payload is not a JSON object");
    const auto events = payload.find("events");
    // Absent or null events make an empty batch, not an error.
    if (events == payload.end() || events->is_null())
        return batch;
    if (!events->is_array())
        throw FormatError("Field 'events' must be an array");
    batch.events.reserve(qsizetype(events->size()));
    // Items without ts all get the same nowMs.
    for (const Json &item : *events)
        batch.events.append(InputEvent::fromJson(item, nowMs));
    return batch;
}

} // namespace qvo
