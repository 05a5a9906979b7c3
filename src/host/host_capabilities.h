#pragma once

#include "protocol/json.h"

#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace qvo {

// Enumerators are spelled as their JSON names, but for the underscore of `linux_`: `linux` is a
// predefined macro wherever GNU extensions are on (moc's predefined macros among them).
enum class HostOsKind { macos, linux_ };
// How well something the host needs works, from best to worst. Named in JSON "ready",
// "degraded", "blocked"; the keys are capitalised so QML can name them.
namespace HostCapabilityLevel {
Q_NAMESPACE

enum Value { Ready, Degraded, Blocked };
Q_ENUM_NS(Value)

} // namespace HostCapabilityLevel

// What a readiness item is about. Its words are the app's and the command line's
// (host_text/readiness_text.h); the report carries only the facts.
enum class ReadinessItemId {
    // macOS lets this process post input.
    accessibility,
    // An X server that takes XTEST input, for keyboard and mouse.
    x11Input,
    // /dev/uinput, for virtual gamepads (and keyboard and mouse on any desktop).
    uinput,
};

QLatin1String toName(HostOsKind os);
QLatin1String toName(HostCapabilityLevel::Value level);
// Stable, for code and JSON: "accessibility", "x11-input", "uinput".
QLatin1String toName(ReadinessItemId id);

inline constexpr HostOsKind buildHostOs =
#ifdef Q_OS_MACOS
    HostOsKind::macos;
#else
    HostOsKind::linux_;
#endif

// Opens System Settings at Privacy & Security → Accessibility.
inline constexpr const char *accessibilitySettingsUrl =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

// One line of the host's readiness panel, as facts: what it is about, how well that works and
// why not.
struct HostCapabilityItem {
    ReadinessItemId id = ReadinessItemId::accessibility;
    HostCapabilityLevel::Value level = HostCapabilityLevel::Blocked;
    // The errno that keeps the item from being ready (opening /dev/uinput); 0 when there is
    // none.
    int systemError = 0;
    // A system address that opens the settings which fix the item; empty when there is none.
    QString actionUrl;

    friend bool operator==(const HostCapabilityItem &, const HostCapabilityItem &) = default;
};

// Whether this computer lets the host post synthetic input, and how well each target is served.
struct HostCapabilities {
    HostOsKind os = buildHostOs;
    // Keyboard, mouse and media keys.
    HostCapabilityLevel::Value keyboardMouseLevel = HostCapabilityLevel::Blocked;
    HostCapabilityLevel::Value gamepadLevel = HostCapabilityLevel::Blocked;
    // The technique behind the gamepad target: "keyboard-mapped" or "uinput".
    QString gamepadBackend;
    // In the order the panel lists them.
    QList<HostCapabilityItem> items;
    // Machine-readable facts, an object in a fixed key order.
    Json flags = Json::object();
};

// The questions the probe puts to the system. Each call asks afresh, so a permission granted
// while the host runs shows on the next probe.
struct HostReadinessChecks {
    // Whether macOS trusts this process for accessibility; without it posted events are dropped.
    std::function<bool()> macAccessibilityGranted = nullptr;
    // Whether an X display accepts XTest input.
    std::function<bool()> xtestAvailable = nullptr;
    // 0 when /dev/uinput opens for writing, else the errno of the open.
    std::function<int()> uinputOpenError = nullptr;

    // The real questions of this system: on macOS HostCapabilityProbe::macAccessibilityGranted
    // on ApplicationServices, on Linux XOpenDisplay with XTestQueryExtension on the display
    // DISPLAY names, and opening /dev/uinput. The questions of the other system are answered
    // "no".
    static HostReadinessChecks system();
};

// Describes the host's readiness to inject input, for the host screen's readiness panel.
class HostCapabilityProbe {
public:
    explicit HostCapabilityProbe(HostOsKind os = buildHostOs,
                                 HostReadinessChecks checks = HostReadinessChecks::system());

    // The report for the probe's operating system, at once, for the backends a host chooses
    // automatically. A gamepad emulated with keys is never better than degraded; a Linux host
    // with uinput has a real virtual pad.
    HostCapabilities probe() const;

    // Opens the framework at `frameworkPath`, looks up AXIsProcessTrusted and calls it; a
    // non-zero answer means granted. A framework or function that cannot be found means not
    // granted. Asks only, never prompts the user, and opens and closes the framework every call.
    static bool macAccessibilityGranted(const QByteArray &frameworkPath);

private:
    HostCapabilities probeMacOS() const;
    HostCapabilities probeLinux() const;

    HostOsKind m_os;
    HostReadinessChecks m_checks;
};

} // namespace qvo
