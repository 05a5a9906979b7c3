/*
 * Times how fast a full queue of input events is merged and turned into a wire frame. Each
 * benchmark builds the same fixed queue once, outside the timed loop, and merges it again on every
 * pass. One stops after the merge and the other goes on to the encoded text, so the gap between
 * them approximates the cost of encoding.
 */
#include "network/input_coalescer.h"

#include <benchmark/benchmark.h>

using namespace qvo;

namespace {

// One busy flush period taken to the extreme: a two-finger touchpad, both sticks and the face
// buttons all active at once, 1,000 events in the queue.
QList<InputEvent> mixedQueue()
{
    static const std::array<QString, 4> axes{
        QStringLiteral("LEFT_STICK_X"), QStringLiteral("LEFT_STICK_Y"),
        QStringLiteral("RIGHT_STICK_X"), QStringLiteral("RIGHT_STICK_Y")};
    QList<InputEvent> events;
    events.reserve(1000);
    // Every pass appends exactly one event, so i runs from 0 to 999, and each ten hold four moves,
    // two scrolls, two axis values and two buttons.
    for (int i = 0; events.size() < 1000; ++i) {
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            events.append(InputEvent::pointer(InputTarget::mouse, i % 7 - 3, i % 5 - 2));
            break;
        case 4:
        case 5:
            events.append(InputEvent::scroll(InputTarget::mouse, 0, i % 3 - 1));
            break;
        case 6:
        case 7:
            // All four axes occur: i = 6, 7, 16, 17 pick entries 2, 3, 0, 1. For i = 6 the value
            // is 0.06 - 1.0 = -0.94.
            events.append(InputEvent::axis(axes[size_t(i % 4)], InputTarget::gamepad,
                                           (i % 200) / 100.0 - 1.0));
            break;
        default:
            events.append(InputEvent::button(QStringLiteral("A"),
                                             i % 20 == 8 ? ButtonState::down : ButtonState::up));
            break;
        }
    }
    return events;
}

void coalesceAndEncode(benchmark::State &state)
{
    const QList<InputEvent> queue = mixedQueue();
    qint64 seq = 0;
    for (auto _ : state) {
        const std::string frame =
            InputBatchMessage{coalesceInputs(queue)}.toMessage(seq++).encodeUtf8();
        benchmark::DoNotOptimize(frame.data());
    }
    // Worked out after the loop, so these extra merges stay out of the measured time.
    state.counters["batch_events"] = double(coalesceInputs(queue).size());
    state.counters["frame_bytes"] =
        double(InputBatchMessage{coalesceInputs(queue)}.toMessage(seq).encodeUtf8().size());
}
BENCHMARK(coalesceAndEncode);

void coalesceOnly(benchmark::State &state)
{
    const QList<InputEvent> queue = mixedQueue();
    for (auto _ : state) {
        QList<InputEvent> batch = coalesceInputs(queue);
        benchmark::DoNotOptimize(batch.data());
    }
}
BENCHMARK(coalesceOnly);

} // namespace

BENCHMARK_MAIN();
