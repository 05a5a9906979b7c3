// Cost of the host's per-frame protocol work: decoding an input envelope of ten mixed events,
// encoding one, and decoding a hello.
#include "protocol/input_event.h"
#include "protocol/session_messages.h"
#include "qvo_version.h"

#include <benchmark/benchmark.h>

using namespace qvo;

namespace {

// Five events added twice make the ten that decodeInputEnvelope multiplies by, so a change here
// must be carried over there.
InputBatchMessage mixedBatch()
{
    InputBatchMessage batch;
    for (int i = 0; i < 2; ++i) {
        batch.events.append(InputEvent::button("A", ButtonState::down));
        batch.events.append(InputEvent::button("KEY_W", ButtonState::up, InputTarget::keyboard));
        batch.events.append(InputEvent::axis("LEFT_STICK_X", InputTarget::gamepad, -0.4375));
        batch.events.append(InputEvent::pointer(InputTarget::mouse, 3.5, -1.25));
        batch.events.append(InputEvent::scroll(InputTarget::mouse, 0, 2));
    }
    return batch;
}

// The text is encoded once before the loop; each pass then pays for both decoding steps, from text
// to message and from payload to typed events.
void decodeInputEnvelope(benchmark::State &state)
{
    const std::string text = mixedBatch().toMessage(42).encodeUtf8();
    for (auto _ : state) {
        const QvoMessage message = QvoMessage::decodeUtf8(text);
        InputBatchMessage batch = InputBatchMessage::fromPayload(message.payload);
        benchmark::DoNotOptimize(batch);
    }
    // Counts events rather than envelopes: 1,000 iterations report 10,000 items.
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(decodeInputEnvelope);

// Decodes the same envelope as decodeInputEnvelope but from UTF-16 text, so the two times per
// iteration compare decode with decodeUtf8.
void decodeInputEnvelopeFromQString(benchmark::State &state)
{
    // The form the host actually receives: QWebSocket hands over text frames as QString.
    const QString text = mixedBatch().toMessage(42).encode();
    for (auto _ : state) {
        const QvoMessage message = QvoMessage::decode(text);
        InputBatchMessage batch = InputBatchMessage::fromPayload(message.payload);
        benchmark::DoNotOptimize(batch);
    }
}
BENCHMARK(decodeInputEnvelopeFromQString);

// With one event instead of ten, the fixed cost of the envelope weighs more. Set against
// decodeInputEnvelopeFromQString, which takes the same path, it shows what the further events add.
void decodeOneMove(benchmark::State &state)
{
    // The commonest frame of all: one pointer move, as a touchpad sends every 16 ms.
    const QString text =
        InputBatchMessage{{InputEvent::pointer(InputTarget::mouse, 4, -1)}}.toMessage(42).encode();
    for (auto _ : state) {
        const QvoMessage message = QvoMessage::decode(text);
        InputBatchMessage batch = InputBatchMessage::fromPayload(message.payload);
        benchmark::DoNotOptimize(batch);
    }
}
BENCHMARK(decodeOneMove);

// toMessage is called inside the loop, so building the message is timed along with writing it out.
// The sequence number stays 42, which keeps the input the same on every pass.
void encodeInputEnvelope(benchmark::State &state)
{
    const InputBatchMessage batch = mixedBatch();
    for (auto _ : state) {
        std::string text = batch.toMessage(42).encodeUtf8();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(encodeInputEnvelope);

void decodeHello(benchmark::State &state)
{
    // The PIN is text, so the leading zero of 012345 is kept. Designated initializers must follow
    // the order in which HelloMessage declares its members, and those left out, such as token,
    // keep their defaults.
    const HelloMessage hello{.deviceId = "5f0c1f4e-8c1e-4f7e-9a57-1b2f3c4d5e6f",
                             .deviceName = "Pixel 8",
                             .platform = "android",
                             .appVersion = kAppVersion,
                             .pin = "012345",
                             .capabilities = {true, true, true}};
    const std::string text = hello.toMessage(0).encodeUtf8();
    for (auto _ : state) {
        const QvoMessage message = QvoMessage::decodeUtf8(text);
        HelloMessage decoded = HelloMessage::fromPayload(message.payload);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(decodeHello);

} // namespace

BENCHMARK_MAIN();
