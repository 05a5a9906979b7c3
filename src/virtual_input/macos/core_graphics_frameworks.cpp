/*
 * Loads the system frameworks at run time and looks up each function of the table by its exported
 * name. The first library or symbol that is missing ends the work with an InjectionError, so a
 * caller gets a complete table or none. The shared instance puts all of this off until its table
 * is first asked for.
 */
#include "virtual_input/injection_error.h"
#include "virtual_input/macos/core_graphics.h"

#include <dlfcn.h>

#include <string>

namespace qvo {

namespace {

// The frameworks stay loaded for the life of the process, as they do in every macOS program.
void *openFramework(const char *path)
{
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw InjectionError(dlerror());
    return handle;
}

template <typename Function> void resolveFunction(void *library, const char *name, Function &slot)
{
    // Clears any earlier error, so that the message read after a failed lookup belongs to this
    // lookup.
    dlerror();
    void *symbol = dlsym(library, name);
    if (!symbol) {
        const char *message = dlerror();
        throw InjectionError(message ? message : std::string(name) + ": not found");
    }
    // The cast checks nothing: the signature declared for the slot must match the system's, since
    // neither compiler nor loader compares them.
    slot = reinterpret_cast<Function>(symbol);
}

} // namespace

CoreGraphicsFunctions resolveCoreGraphicsFrameworks(const char *applicationServices,
                                                    const char *coreFoundation)
{
    void *lib = openFramework(applicationServices);
    void *cf = openFramework(coreFoundation);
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
    return f;
}

const std::shared_ptr<CoreGraphics> &CoreGraphics::shared()
{
    static const auto instance = std::make_shared<CoreGraphics>(
        [] { return resolveCoreGraphicsFrameworks(applicationServicesPath, coreFoundationPath); });
    return instance;
}

} // namespace qvo
