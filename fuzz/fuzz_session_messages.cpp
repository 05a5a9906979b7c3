// The session messages inside an envelope: hello, welcome, reject, layout_info and input.
// The first byte picks the message type, the rest is the envelope's payload text.
#include "fuzz_support.h"
#include "protocol/input_event.h"
#include "protocol/session_messages.h"

namespace {

using namespace qvo;

// A fixed time instead of the clock, so that a saved input gives the same result on every run and
// both decodes of a batch are judged against the same moment.
constexpr qint64 kNowMs = 1'700'000'000'000;

// decode(encode(decode(x))) re-encodes to the same text: nothing is lost or invented.
template <typename Message, typename FromPayload, typename ToMessage>
void roundTrip(const Json &payload, FromPayload fromPayload, ToMessage toMessage)
{
    const Message first = fromPayload(payload);
    const std::string encoded = toMessage(first).encodeUtf8();
    // The second decode starts from the whole envelope's text, not from the first payload, so the
    // envelope's own encoding and decoding are tested too.
    const Message second = fromPayload(QvoMessage::decodeUtf8(encoded).payload);
    fuzz::require(toMessage(second).encodeUtf8() == encoded,
                  "a session message re-encodes to the same text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no type byte to read, and size - 1 below would wrap round to a huge
    // length.
    if (size == 0)
        return 0;
    // The remainder gives every byte value a case: a first byte of 7 gives 2 and tests
    // RejectMessage.
    const uint8_t which = data[0] % 5;
    fuzz::decodeOrReject([&] {
        const Json payload = parseJson(fuzz::bytes(data + 1, size - 1));
        switch (which) {
        case 0:
            // Both encodings pass through the same lambda and so get the same 7; a difference in
            // the texts can then only come from the message.
            roundTrip<HelloMessage>(
                payload, &HelloMessage::fromPayload,
                [](const HelloMessage &m) { return m.toMessage(7); });
            break;
        case 1:
            roundTrip<WelcomeMessage>(
                payload, &WelcomeMessage::fromPayload,
                [](const WelcomeMessage &m) { return m.toMessage(); });
            break;
        case 2:
            roundTrip<RejectMessage>(
                payload, &RejectMessage::fromPayload,
                [](const RejectMessage &m) { return m.toMessage(); });
            break;
        case 3:
            roundTrip<LayoutInfoMessage>(
                payload, &LayoutInfoMessage::fromPayload,
                [](const LayoutInfoMessage &m) { return m.toMessage(3); });
            break;
        // Takes the remaining value, 4. It repeats the steps of roundTrip because fromPayload
        // needs kNowMs here as well, while roundTrip calls it with the payload alone.
        default: {
            const InputBatchMessage batch = InputBatchMessage::fromPayload(payload, kNowMs);
            const std::string encoded = batch.toMessage(9).encodeUtf8();
            const InputBatchMessage again =
                InputBatchMessage::fromPayload(QvoMessage::decodeUtf8(encoded).payload, kNowMs);
            fuzz::require(again.toMessage(9).encodeUtf8() == encoded,
                          "an input batch re-encodes to the same text");
            break;
        }
        }
    });
    return 0;
}
