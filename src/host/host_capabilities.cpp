#include "host/host_capabilities.h"

#include "virtual_input/input_backends.h"

#include <array>
#include <cstdint>
#include <dlfcn.h>

namespace qvo {

namespace {

constexpr std::array<QLatin1String, 2> osNames = {QLatin1String("macos"), QLatin1String("linux")};
constexpr std::array<QLatin1String, 3> levelNames = {
    QLatin1String("ready"), QLatin1String("degraded"), QLatin1String("blocked")};

HostCapabilityLevel readyOrBlocked(bool ok)
{
    return ok ? HostCapabilityLevel::ready : HostCapabilityLevel::blocked;
}

} // namespace

QLatin1String toName(HostOsKind os)
{
    return osNames[size_t(os)];
}
QLatin1String toName(HostCapabilityLevel level)
{
    return levelNames[size_t(level)];
}

Json HostCapabilityItem::toJson() const
{
    Json object{{"id", toStdString(id)},
                {"title", toStdString(title)},
                {"level", toStdString(toName(level))},
                {"detail", toStdString(detail)}};
    if (!actionUrl.isEmpty())
        object["actionUrl"] = toStdString(actionUrl);
    return object;
}

Json HostCapabilities::toJson() const
{
    Json itemArray = Json::array();
    for (const HostCapabilityItem &item : items)
        itemArray.push_back(item.toJson());
    return Json{{"os", toStdString(toName(os))},
                {"keyboardMouseLevel", toStdString(toName(keyboardMouseLevel))},
                {"gamepadLevel", toStdString(toName(gamepadLevel))},
                {"gamepadBackend", toStdString(gamepadBackend)},
                {"items", std::move(itemArray)},
                {"flags", flags}};
}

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
    const bool granted = isProcessTrusted && isProcessTrusted() != 0;
    dlclose(framework);
    return granted;
}

HostCapabilities HostCapabilityProbe::probeMacOS() const
{
    const bool granted = m_checks.macAccessibilityGranted();
    const HostCapabilityItem item{
        .id = QStringLiteral("accessibility"),
        .title = QStringLiteral("Accessibility"),
        .level = readyOrBlocked(granted),
        .detail = granted ? QStringLiteral("Granted — keyboard, mouse, and system media keys can "
                                           "be injected.")
                          : QStringLiteral("Required for keyboard/mouse control. Open System "
                                           "Settings → Privacy & Security → Accessibility and "
                                           "enable QVO."),
        .actionUrl = QString::fromLatin1(accessibilitySettingsUrl),
    };
    return {
        .os = HostOsKind::macos,
        .keyboardMouseLevel = readyOrBlocked(granted),
        .gamepadLevel = HostCapabilityLevel::degraded,
        .gamepadBackend = QStringLiteral("keyboard-mapped"),
        .items = {item},
        .flags = Json{{"accessibilityGranted", granted}, {"virtualGamepadHid", false}},
    };
}

HostCapabilities HostCapabilityProbe::probeLinux() const
{
    const bool xtest = m_checks.xtestAvailable();
    const int uinputError = m_checks.uinputOpenError();
    const bool uinput = uinputError == 0;
    QList<HostCapabilityItem> items;
    // With uinput, X11 does not matter: it is not used, and Wayland works as well.
    if (!uinput) {
        items.append({
            .id = QStringLiteral("x11-input"),
            .title = QStringLiteral("Keyboard & mouse (X11)"),
            .level = readyOrBlocked(xtest),
            .detail = xtest ? QStringLiteral("Ready — keyboard, mouse, and media keys are "
                                             "injected through the X server's XTEST extension.")
                            : QStringLiteral("Keyboard and mouse control needs an X11 session "
                                             "with the XTEST extension. Log in to an X11 (Xorg) "
                                             "desktop session and start the host there."),
            .actionUrl = QString(),
        });
    }
    items.append({
        .id = QStringLiteral("uinput"),
        .title = QStringLiteral("Virtual gamepad (uinput)"),
        .level = uinput ? HostCapabilityLevel::ready : HostCapabilityLevel::degraded,
        .detail = uinput ? QStringLiteral("Ready — each player gets a virtual Xbox-style gamepad, "
                                          "and keyboard and mouse work on X11, Wayland and the "
                                          "console.")
                         : InputBackends::uinputProblemFor(uinputError) +
                               QStringLiteral(" Until then gamepad buttons press keys."),
        .actionUrl = QString(),
    });
    const bool injects = uinput || xtest;
    // X11 asks for no permission: what macOS calls the accessibility grant is, here, whether
    // posted input reaches the desktop at all.
    return {
        .os = HostOsKind::linux_,
        .keyboardMouseLevel = readyOrBlocked(injects),
        .gamepadLevel = uinput ? HostCapabilityLevel::ready : HostCapabilityLevel::degraded,
        .gamepadBackend = QString(toName(uinput ? GamepadBackend::uinput : GamepadBackend::keys)),
        .items = items,
        .flags = Json{{"accessibilityGranted", injects},
                      {"virtualGamepadHid", uinput},
                      {"xtest", xtest},
                      {"uinput", uinput}},
    };
}

} // namespace qvo
