// The export text and the bare layout object that import accepts.
#include "controller/layout_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qvo;
    // Never raises: text that is not a layout gives nothing.
    const std::optional<ControllerLayout> layout = LayoutStore::importLayout(fuzz::text(data, size));
    if (layout) {
        const QString exported = LayoutStore::exportLayout(*layout);
        const std::optional<ControllerLayout> again = LayoutStore::importLayout(exported);
        fuzz::require(again && LayoutStore::exportLayout(*again) == exported,
                      "an imported layout exports and imports to the same text");
    }
    return 0;
}
