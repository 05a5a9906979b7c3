#pragma once

#include "protocol/json.h"

#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace qvo {

// Enumerators are spelled as their JSON names, but for the underscore of `linux_`: `linux` is a
// predefined macro wherever GNU extensions are on (moc's predefined macros among them).
enum class HostOsKind { macos, linux_ };
// From best to worst.
enum class HostCapabilityLevel { ready, degraded, blocked };

QLatin1String toName(HostOsKind os);
QLatin1String toName(HostCapabilityLevel level);

inline constexpr HostOsKind buildHostOs =
#ifdef Q_OS_MACOS
    HostOsKind::macos;
#else
    HostOsKind::linux_;
#endif

// Opens System Settings at Privacy & Security → Accessibility.
inline constexpr const char *accessibilitySettingsUrl =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

// One line of the host's readiness panel.
struct HostCapabilityItem {
    // Stable, for code: "accessibility", "x11-input".
    QString id;
    QString title;
    HostCapabilityLevel level = HostCapabilityLevel::blocked;
    // One or two sentences for the user.
    QString detail;
    // A system address that opens the settings which fix the item; empty when there is none.
    QString actionUrl;

    // {"id", "title", "level", "detail"} and "actionUrl" when there is one.
    Json toJson() const;

    friend bool operator==(const HostCapabilityItem &, const HostCapabilityItem &) = default;
};

// Whether this computer lets the host post synthetic input, and how well each target is served.
struct HostCapabilities {
    HostOsKind os = buildHostOs;
    // Keyboard, mouse and media keys.
    HostCapabilityLevel keyboardMouseLevel = HostCapabilityLevel::blocked;
    HostCapabilityLevel gamepadLevel = HostCapabilityLevel::blocked;
    // The technique behind the gamepad target: "keyboard-mapped" or "uinput".
    QString gamepadBackend;
    // In the order the panel lists them.
    QList<HostCapabilityItem> items;
    // Machine-readable facts, an object in a fixed key order.
    Json flags = Json::object();

    // {"os", "keyboardMouseLevel", "gamepadLevel", "gamepadBackend", "items", "flags"}.
    Json toJson() const;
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
