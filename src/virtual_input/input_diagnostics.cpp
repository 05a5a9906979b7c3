/*
 * Holds one sink for the whole process, created empty on first use; lines told while it is empty
 * are dropped.
 */
#include "virtual_input/input_diagnostics.h"

namespace qvo {

namespace {

InputDiagnostics &sink()
{
    static InputDiagnostics instance;
    return instance;
}

} // namespace

void setInputDiagnostics(InputDiagnostics sink_)
{
    sink() = std::move(sink_);
}

void tellInputDiagnostic(const QString &line)
{
    if (sink())
        sink()(line);
}

} // namespace qvo
