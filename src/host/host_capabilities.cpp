/*
 * Reports whether the host can post input on this computer. The probe puts the questions in
 * m_checks to the system and turns the answers into levels, readiness items and JSON flags, along
 * one path for macOS and one for Linux. Nothing is kept between probes, and the toName() overloads
 * give the fixed names of the enumerators.
 */
#include "host/host_capabilities.h"

#include "virtual_input/input_backends.h"

#include <array>
#include <cstdint>
#include <dlfcn.h>

namespace qvo {

namespace {

// Both tables are indexed by enumerator value, so their order must match the enum declarations; a
// new enumerator needs an entry here, as the lookups check no range.
constexpr std::array<QLatin1String, 2> osNames = {QLatin1String("macos"), QLatin1String("linux")};
constexpr std::array<QLatin1String, 3> levelNames = {
    QLatin1String("ready"), QLatin1String("degraded"), QLatin1String("blocked")};

HostCapabilityLevel::Value readyOrBlocked(bool ok)
{
    return ok ? HostCapabilityLevel::Ready : HostCapabilityLevel::Blocked;
}

} // namespace

QLatin1String toName(HostOsKind os)
{
    return osNames[size_t(os)];
}
QLatin1String toName(HostCapabilityLevel::Value level)
{
    return levelNames[size_t(level)];
}

QLatin1String toName(ReadinessItemId id)
{
    switch (id) {
    case ReadinessItemId::accessibility:
        return QLatin1String("accessibility");
    case ReadinessItemId::x11Input:
        return QLatin1String("x11-input");
    // Leaves the switch for the final return, so the function has a result on every path.
    case ReadinessItemId::uinput:
        break;
    }
    return QLatin1String("uinput");
}

// The checks are called without testing for empty, and an empty std::function throws. macOS needs
// macAccessibilityGranted; Linux needs xtestAvailable and uinputOpenError.
HostCapabilityProbe::HostCapabilityProbe(HostOsKind os, HostReadinessChecks checks)
    : m_os(os), m_checks(std::move(checks))
{}

HostCapabilities HostCapabilityProbe::probe() const
{
    switch (m_os) {
    case HostOsKind::macos:
        return probeMacOS();
    case HostOsKind::linux_:
        return probeLinux();
    }
    return probeLinux();
}

bool HostCapabilityProbe::macAccessibilityGranted(const QByteArray &frameworkPath)
{
    void *framework = dlopen(frameworkPath.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!framework)
        return false;
    using IsProcessTrusted = std::int32_t (*)();
    const auto isProcessTrusted =
        reinterpret_cast<IsProcessTrusted>(dlsym(framework, "AXIsProcessTrusted"));
    // A missing symbol gives a null pointer, which short-circuits to false. The call has to come
    // before dlclose(), after which the pointer may no longer be valid.
    const bool granted = isProcessTrusted && isProcessTrusted() != 0;
    dlclose(framework);
    return granted;
}

HostCapabilities HostCapabilityProbe::probeMacOS() const
{
    // Asked once, so the item, the keyboard level and the flag below cannot disagree within one
    // report.
    const bool granted = m_checks.macAccessibilityGranted();
    const HostCapabilityItem item{
        .id = ReadinessItemId::accessibility,
        .level = readyOrBlocked(granted),
        .systemError = 0,
        .actionUrl = QString::fromLatin1(accessibilitySettingsUrl),
    };
    return {
        .os = HostOsKind::macos,
        .keyboardMouseLevel = readyOrBlocked(granted),
        .gamepadLevel = HostCapabilityLevel::Degraded,
        .gamepadBackend = QStringLiteral("keyboard-mapped"),
        .items = {item},
        .flags = Json{{"accessibilityGranted", granted}, {"virtualGamepadHid", false}},
    };
}

HostCapabilities HostCapabilityProbe::probeLinux() const
{
    // Asked even when uinput works, because the flags report it either way.
    const bool xtest = m_checks.xtestAvailable();
    const int uinputError = m_checks.uinputOpenError();
    const bool uinput = uinputError == 0;
    QList<HostCapabilityItem> items;
    // With uinput, X11 does not matter: it is not used, and Wayland works as well.
    if (!uinput) {
        // For example, with an open error of 13 and XTest available, the list holds x11-input as
        // ready, then uinput as degraded with systemError 13; keyboard and mouse are ready and the
        // gamepad is degraded. With an error of 0 the list holds only uinput, as ready.
        items.append({.id = ReadinessItemId::x11Input,
                      .level = readyOrBlocked(xtest),
                      .systemError = 0,
                      .actionUrl = QString()});
    }
    // A failed open is degraded, not blocked, since the gamepad backend then falls back to keys.
    items.append({
        .id = ReadinessItemId::uinput,
        .level = uinput ? HostCapabilityLevel::Ready : HostCapabilityLevel::Degraded,
        .systemError = uinputError,
        .actionUrl = QString(),
    });
    // Either route is enough for keyboard and mouse; they are blocked only when both fail.
    const bool injects = uinput || xtest;
    // X11 asks for no permission: what macOS calls the accessibility grant is, here, whether
    // posted input reaches the desktop at all.
    return {
        .os = HostOsKind::linux_,
        .keyboardMouseLevel = readyOrBlocked(injects),
        .gamepadLevel = uinput ? HostCapabilityLevel::Ready : HostCapabilityLevel::Degraded,
        .gamepadBackend = QString(toName(uinput ? GamepadBackend::uinput : GamepadBackend::keys)),
        .items = items,
        .flags = Json{{"accessibilityGranted", injects},
                      {"virtualGamepadHid", uinput},
                      {"xtest", xtest},
                      {"uinput", uinput}},
    };
}

} // namespace qvo
