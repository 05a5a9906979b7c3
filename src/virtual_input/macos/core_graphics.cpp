#include "virtual_input/macos/core_graphics.h"

#include "virtual_input/injection_error.h"

#include <dlfcn.h>

namespace qvo {

namespace {

void *openLibrary(void *&handle, const QByteArray &path)
{
    if (!handle)
        handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw InjectionError(dlerror());
    return handle;
}

template <typename Function> void resolveFunction(void *library, const char *name, Function &slot)
{
    dlerror();
    void *symbol = dlsym(library, name);
    if (!symbol) {
        const char *message = dlerror();
        throw InjectionError(message ? message : std::string(name) + ": not found");
    }
    slot = reinterpret_cast<Function>(symbol);
}

} // namespace

CoreGraphics::CoreGraphics(QByteArray applicationServices, QByteArray coreFoundation)
    : m_applicationServicesPath(std::move(applicationServices)),
      m_coreFoundationPath(std::move(coreFoundation))
{}

CoreGraphics::CoreGraphics(const CoreGraphicsFunctions &functions) : m_functions(functions) {}

CoreGraphics::~CoreGraphics()
{
    if (m_cf)
        dlclose(m_cf);
    if (m_lib)
        dlclose(m_lib);
}

const std::shared_ptr<CoreGraphics> &CoreGraphics::shared()
{
    static const auto instance = std::make_shared<CoreGraphics>();
    return instance;
}

void CoreGraphics::resolve()
{
    void *lib = openLibrary(m_lib, m_applicationServicesPath);
    void *cf = openLibrary(m_cf, m_coreFoundationPath);
    CoreGraphicsFunctions f;
    resolveFunction(lib, "CGEventSourceCreate", f.eventSourceCreate);
    resolveFunction(lib, "CGEventCreate", f.eventCreate);
    resolveFunction(lib, "CGEventGetLocation", f.eventGetLocation);
    resolveFunction(lib, "CGEventCreateKeyboardEvent", f.createKeyboardEvent);
    resolveFunction(lib, "CGEventCreateMouseEvent", f.createMouseEvent);
    resolveFunction(lib, "CGEventCreateScrollWheelEvent", f.createScrollWheelEvent);
    resolveFunction(lib, "CGEventPost", f.post);
    resolveFunction(lib, "CGEventSetType", f.setType);
    resolveFunction(lib, "CGEventSetIntegerValueField", f.setIntegerValueField);
    resolveFunction(cf, "CFRelease", f.cfRelease);
    m_functions = f;
}

const CoreGraphicsFunctions &CoreGraphics::functions()
{
    if (!m_functions)
        resolve();
    return *m_functions;
}

CgEventSourceRef CoreGraphics::source()
{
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
