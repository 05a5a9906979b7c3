#include "network/input_coalescer.h"

#include <QHash>

#include <optional>
#include <vector>

namespace qvo {

namespace {

void emitPending(std::optional<InputEvent> &pending, QList<InputEvent> &out)
{
    if (pending) {
        out.append(*pending);
        pending.reset();
    }
}

// Adds a pointer or scroll event to the pending sum of its kind; `other` is the pending sum of
// the other kind, which ends here because motion is never summed across it.
void accumulate(const InputEvent &event, std::optional<InputEvent> &pending,
                std::optional<InputEvent> &other, QList<InputEvent> &out, qint64 nowMs)
{
    emitPending(other, out);
    const double dx = event.dx.value_or(0.0);
    const double dy = event.dy.value_or(0.0);
    if (pending && pending->target == event.target) {
        *pending->dx += dx;
        *pending->dy += dy;
        return;
    }
    emitPending(pending, out);
    pending =
        InputEvent{.target = event.target, .kind = event.kind, .dx = dx, .dy = dy, .ts = nowMs};
}

} // namespace

QList<InputEvent> coalesceInputs(const QList<InputEvent> &events, qint64 nowMs)
{
    QList<InputEvent> out;
    out.reserve(events.size());
    std::optional<InputEvent> pointer;
    std::optional<InputEvent> scroll;
    // Latest event per axis, in the order each axis first appeared.
    std::vector<InputEvent> axes;
    QHash<QString, size_t> axisSlots;

    for (const InputEvent &event : events) {
        switch (event.kind) {
        case InputKind::pointer:
            accumulate(event, pointer, scroll, out, nowMs);
            break;
        case InputKind::scroll:
            accumulate(event, scroll, pointer, out, nowMs);
            break;
        case InputKind::axis: {
            emitPending(pointer, out);
            emitPending(scroll, out);
            const QString key =
                toWire(event.target) + QLatin1Char(':') + event.code.value_or(QString());
            const auto slot = axisSlots.constFind(key);
            if (slot == axisSlots.cend()) {
                axisSlots.insert(key, axes.size());
                axes.push_back(event);
            } else {
                axes[*slot] = event;
            }
            break;
        }
        case InputKind::button:
        case InputKind::motion:
            emitPending(pointer, out);
            emitPending(scroll, out);
            out.append(event);
            break;
        }
    }
    emitPending(pointer, out);
    emitPending(scroll, out);
    out.append(QList<InputEvent>(axes.begin(), axes.end()));
    return out;
}

} // namespace qvo
