#pragma once

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qvo {

// CoreGraphics objects are only ever handed back to CoreGraphics, so their types stay opaque.
struct CgEvent;
struct CgEventSource;
using CgEventRef = CgEvent *;
using CgEventSourceRef = CgEventSource *;

// Global display coordinates in points: origin top left, y growing downward.
struct CgPoint {
    double x = 0.0;
    double y = 0.0;
};

// The CoreGraphics and CoreFoundation functions that injection calls, with the signatures we
// declare for them. Filled by name from the system frameworks, or by a test with recording fakes.
struct CoreGraphicsFunctions {
    CgEventSourceRef (*eventSourceCreate)(std::int32_t stateId) = nullptr;
    CgEventRef (*eventCreate)(CgEventSourceRef source) = nullptr;
    CgPoint (*eventGetLocation)(CgEventRef event) = nullptr;
    CgEventRef (*createKeyboardEvent)(CgEventSourceRef source, std::uint16_t keyCode,
                                      std::uint8_t keyDown) = nullptr;
    CgEventRef (*createMouseEvent)(CgEventSourceRef source, std::int32_t type, CgPoint position,
                                   std::int32_t button) = nullptr;
    CgEventRef (*createScrollWheelEvent)(CgEventSourceRef source, std::int32_t units,
                                         std::uint32_t wheelCount, std::int32_t wheel1) = nullptr;
    void (*post)(std::int32_t tap, CgEventRef event) = nullptr;
    void (*setType)(CgEventRef event, std::uint32_t type) = nullptr;
    void (*setIntegerValueField)(CgEventRef event, std::uint32_t field,
                                 std::int64_t value) = nullptr;
    void (*cfRelease)(const void *object) = nullptr;
};

// Numbers from the system's event headers that injection passes.
namespace cg {
inline constexpr std::int32_t hidSystemState = 1;
inline constexpr std::int32_t hidEventTap = 0;
inline constexpr std::uint32_t systemDefinedEvent = 14;
inline constexpr std::uint32_t keyboardKeyCodeField = 9;
inline constexpr std::int32_t lineUnits = 1;
inline constexpr std::int32_t mouseMoved = 5;
inline constexpr std::int32_t leftMouseDown = 1;
inline constexpr std::int32_t leftMouseUp = 2;
inline constexpr std::int32_t rightMouseDown = 3;
inline constexpr std::int32_t rightMouseUp = 4;
inline constexpr std::int32_t otherMouseDown = 25;
inline constexpr std::int32_t otherMouseUp = 26;
} // namespace cg

inline constexpr const char *applicationServicesPath =
    "/System/Library/Frameworks/ApplicationServices.framework/ApplicationServices";
inline constexpr const char *coreFoundationPath =
    "/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation";

// The CoreGraphics state that every macOS device of the process shares: the function table,
// resolved on first use, and the one event source, created on first use and never released.
// Plain C++ over the table, so the devices run against a recording table on any machine; only
// resolving the real frameworks is macOS's (core_graphics_frameworks.cpp).
class CoreGraphics {
public:
    // Gives the table, or throws InjectionError saying what is missing.
    using Resolver = std::function<CoreGraphicsFunctions()>;

    // Calls `resolve` on first use, and again on the next use after a failure.
    explicit CoreGraphics(Resolver resolve);
    // Uses `functions` as they are.
    explicit CoreGraphics(const CoreGraphicsFunctions &functions);
    Q_DISABLE_COPY_MOVE(CoreGraphics)

    // The instance over the system frameworks that the host's devices use (macOS only).
    static const std::shared_ptr<CoreGraphics> &shared();

    // Throws InjectionError when the table cannot be resolved; the next call tries again.
    const CoreGraphicsFunctions &functions();
    CgEventSourceRef source();

    // The pointer's position, read from an event made without a source; nullopt if CoreGraphics
    // gives no event.
    std::optional<CgPoint> currentLocation();
    // Posts `event` at the HID event tap, then releases it.
    void postAndRelease(CgEventRef event);

private:
    Resolver m_resolve;
    std::optional<CoreGraphicsFunctions> m_functions;
    CgEventSourceRef m_source = nullptr;
};

// Opens the two frameworks by path and resolves every function of the table by name (macOS
// only). Throws InjectionError with the loader's message for the first thing missing.
CoreGraphicsFunctions resolveCoreGraphicsFrameworks(const char *applicationServices,
                                                    const char *coreFoundation);

} // namespace qvo
