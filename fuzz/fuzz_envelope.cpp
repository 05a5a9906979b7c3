// The envelope of every frame a host or controller receives.
#include "fuzz_support.h"
#include "protocol/qvo_message.h"

// Decodes the input as an envelope, encodes the result and decodes that again, requiring the
// second pass to agree with the first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qvo;
    fuzz::decodeOrReject([&] {
        const QvoMessage message = QvoMessage::decodeUtf8(fuzz::bytes(data, size));
        const std::string encoded = message.encodeUtf8();
        const QvoMessage again = QvoMessage::decodeUtf8(encoded);
        fuzz::require(again.v == message.v && again.type == message.type && again.seq == message.seq,
                      "an envelope's fields decode to what was encoded");
        // Catches a difference in anything else the encoder writes beyond the three fields above;
        // the raw input itself is never compared.
        fuzz::require(again.encodeUtf8() == encoded, "an envelope re-encodes to the same text");
    });
    return 0;
}
