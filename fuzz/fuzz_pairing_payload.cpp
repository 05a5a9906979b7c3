// A scanned QR code or a pasted pairing link: the URI form (v1 and v2, with the one-time token
// and the TLS port and key pin), the phone's web link and the JSON form.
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
        fuzz::require(payload->token().isEmpty() || payload->token().size() == kPairingTokenLength,
                      "a token read from a link has the token's length");
        fuzz::require((payload->tlsPort() == 0) == payload->keyPin().isEmpty(),
                      "a TLS port comes with its key pin and never without");
        const std::optional<PairingPayload> web = PairingPayload::tryParse(payload->toWebLink());
        fuzz::require(web && web->token() == payload->token() && web->pin() == payload->pin(),
                      "the web link carries the same PIN and token");
    }
    // The secret comparison agrees with plain equality on any two texts.
    const QString text = fuzz::text(data, size);
    const QString left = text.left(text.size() / 2);
    const QString right = text.mid(text.size() / 2);
    fuzz::require(sameSecret(left, right) == (left == right), "sameSecret is equality");
    return 0;
}
