// A scanned QR code or a pasted pairing link: the URI form and the JSON form.
#include "fuzz_support.h"
#include "protocol/pairing_payload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qvo;
    // Never raises: a text that does not pair gives nothing.
    const std::optional<PairingPayload> payload = PairingPayload::tryParse(fuzz::text(data, size));
    if (payload) {
        const std::optional<PairingPayload> again = PairingPayload::tryParse(payload->toQrString());
        fuzz::require(again && *again == *payload, "a pairing payload reads back what it wrote");
    }
    return 0;
}
