#pragma once

#include "protocol/qvo_message.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qvo {

// Enumerators are spelled as their wire names.
enum class InputKind { button, axis, pointer, scroll, motion };
enum class InputTarget { gamepad, keyboard, mouse };
enum class ButtonState { down, up };

QLatin1String toWire(InputKind kind);
QLatin1String toWire(InputTarget target);
QLatin1String toWire(ButtonState state);

// Exact, case-sensitive; raise FormatError("Unknown input kind: …" / "Unknown input target: …").
InputKind kindFromWire(QStringView text);
InputTarget targetFromWire(QStringView text);

// One thing a control did. Build it with designated initializers
// (`InputEvent{.target = …, .kind = …, .code = …}`) or the named constructors below.
struct InputEvent {
    InputTarget target = InputTarget::gamepad;
    InputKind kind = InputKind::button;
    std::optional<QString> code = std::nullopt;
    std::optional<ButtonState> state = std::nullopt;
    // Axis position -1…1, or an analog trigger's pressure 0…1.
    std::optional<double> value = std::nullopt;
    // Pointer: screen points, positive right / down. Scroll: wheel lines, dy positive upward.
    std::optional<double> dx = std::nullopt;
    std::optional<double> dy = std::nullopt;
    // Wall-clock milliseconds since the Unix epoch.
    qint64 ts = QDateTime::currentMSecsSinceEpoch();

    static InputEvent button(const QString &code, ButtonState state,
                             InputTarget target = InputTarget::gamepad,
                             std::optional<double> value = std::nullopt);
    static InputEvent axis(const QString &code, InputTarget target, double value);
    static InputEvent pointer(InputTarget target, double dx, double dy);
    static InputEvent scroll(InputTarget target, double dx, double dy);

    // Raises FormatError for an event with a number JSON cannot hold.
    Json toJson() const;
    // The field holding infinity or NaN, which no JSON text can carry; null when there is none.
    const char *unencodableField() const;
    // `nowMs` stands in for `ts` when the object has none.
    static InputEvent fromJson(const Json &object,
                               qint64 nowMs = QDateTime::currentMSecsSinceEpoch());

    // "InputEvent(" + the JSON form + ")", for logs.
    QString toString() const;

    friend bool operator==(const InputEvent &, const InputEvent &) = default;
};

// The payload of an `input` envelope: {"events":[…]} in the order to apply them.
struct InputBatchMessage {
    QList<InputEvent> events;

    QvoMessage toMessage(qint64 seq) const;
    // Decodes every event before returning, so one bad event fails the whole batch.
    static InputBatchMessage fromPayload(const Json &payload,
                                         qint64 nowMs = QDateTime::currentMSecsSinceEpoch());
};

} // namespace qvo
