/*
 * Fills the function table and the event source on first use and keeps both for later calls.
 * Position reads and posts go through that table, and each releases the event it made or was
 * handed.
 */
#include "virtual_input/macos/core_graphics.h"

namespace qvo {

CoreGraphics::CoreGraphics(Resolver resolve) : m_resolve(std::move(resolve)) {}

CoreGraphics::CoreGraphics(const CoreGraphicsFunctions &functions) : m_functions(functions) {}

const CoreGraphicsFunctions &CoreGraphics::functions()
{
    if (!m_functions)
        m_functions = m_resolve();
    return *m_functions;
}

CgEventSourceRef CoreGraphics::source()
{
    // A null source is not remembered as a failure: the next call asks for one again.
    if (!m_source)
        m_source = functions().eventSourceCreate(cg::hidSystemState);
    return m_source;
}

std::optional<CgPoint> CoreGraphics::currentLocation()
{
    const CoreGraphicsFunctions &f = functions();
    CgEventRef event = f.eventCreate(nullptr);
    if (!event)
        return std::nullopt;
    const CgPoint location = f.eventGetLocation(event);
    f.cfRelease(event);
    return location;
}

void CoreGraphics::postAndRelease(CgEventRef event)
{
    const CoreGraphicsFunctions &f = functions();
    f.post(cg::hidEventTap, event);
    f.cfRelease(event);
}

} // namespace qvo
