// A layout object as stored, exported or pasted.
#include "fuzz_support.h"
#include "models/controller_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qvo;
    fuzz::decodeOrReject([&] {
        const ControllerLayout layout = ControllerLayout::fromJson(parseJson(fuzz::bytes(data, size)));
        const Json encoded = layout.toJson();
        // The encoded forms are compared, not the input text: spacing in the input is lost in
        // decoding, so only what the layout holds has to survive the second pass.
        fuzz::require(ControllerLayout::fromJson(encoded).toJson() == encoded,
                      "a layout decodes to what it encoded");
    });
    return 0;
}
