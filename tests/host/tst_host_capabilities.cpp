#include "host/host_capabilities.h"
#include "host_text/readiness_text.h"
#include "protocol/json.h"

#include <QTest>

#include <cerrno>

#include <cstdint>
#include <dlfcn.h>

using namespace qvo;
using namespace Qt::StringLiterals;

namespace {

// The report as one JSON object, the words of each item as the host screen shows them, so a
// table row reads as the whole report.
Json itemJson(const HostCapabilityItem &item)
{
    Json object{{"id", toStdString(toName(item.id))},
                {"title", toStdString(ReadinessText::title(item.id))},
                {"level", toStdString(toName(item.level))},
                {"detail", toStdString(ReadinessText::detail(item))}};
    if (!item.actionUrl.isEmpty())
        object["actionUrl"] = toStdString(item.actionUrl);
    return object;
}

Json reportJson(const HostCapabilities &capabilities)
{
    Json items = Json::array();
    for (const HostCapabilityItem &item : capabilities.items)
        items.push_back(itemJson(item));
    return Json{{"os", toStdString(toName(capabilities.os))},
                {"keyboardMouseLevel", toStdString(toName(capabilities.keyboardMouseLevel))},
                {"gamepadLevel", toStdString(toName(capabilities.gamepadLevel))},
                {"gamepadBackend", toStdString(capabilities.gamepadBackend)},
                {"items", std::move(items)},
                {"flags", capabilities.flags}};
}

} // namespace

// The readiness reports are built from checks answered by the test; the macOS loader is run
// against a stand-in framework built next to this test.
class TstHostCapabilities : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();

    void reportsReadiness_data();
    void reportsReadiness();
    void everyProbeAsksAgain();
    void probesOnlyItsOwnSystem();

    void loadsAccessibilityCheckByPath_data();
    void loadsAccessibilityCheckByPath();
    void unloadableFrameworkMeansBlocked();

private:
    // Holds the stand-in framework open so its answer survives the probe's dlclose.
    void *m_fakeFramework = nullptr;
};

void TstHostCapabilities::cleanupTestCase()
{
    if (m_fakeFramework)
        dlclose(m_fakeFramework);
}

void TstHostCapabilities::reportsReadiness_data()
{
    QTest::addColumn<HostOsKind>("os");
    QTest::addColumn<bool>("answer");
    // The errno of opening /dev/uinput; 0 when it opens.
    QTest::addColumn<int>("uinputError");
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("macOS, accessibility granted")
        << HostOsKind::macos << true << 0
        << R"j({"os":"macos","keyboardMouseLevel":"ready","gamepadLevel":"degraded",)j"
           R"j("gamepadBackend":"keyboard-mapped","items":[{"id":"accessibility",)j"
           R"j("title":"Accessibility","level":"ready","detail":"Granted — keyboard, mouse, and )j"
           R"j(system media keys can be injected.","actionUrl":"x-apple.systempreferences:)j"
           R"j(com.apple.preference.security?Privacy_Accessibility"}],)j"
           R"j("flags":{"accessibilityGranted":true,"virtualGamepadHid":false}})j"_ba;
    QTest::newRow("macOS, accessibility missing")
        << HostOsKind::macos << false << 0
        << R"j({"os":"macos","keyboardMouseLevel":"blocked","gamepadLevel":"degraded",)j"
           R"j("gamepadBackend":"keyboard-mapped","items":[{"id":"accessibility",)j"
           R"j("title":"Accessibility","level":"blocked","detail":"Required for keyboard/mouse )j"
           R"j(control. Open System Settings → Privacy & Security → Accessibility and enable )j"
           R"j(QVO.","actionUrl":"x-apple.systempreferences:)j"
           R"j(com.apple.preference.security?Privacy_Accessibility"}],)j"
           R"j("flags":{"accessibilityGranted":false,"virtualGamepadHid":false}})j"_ba;
    QTest::newRow("Linux, XTest available, no uinput module")
        << HostOsKind::linux_ << true << ENOENT
        << R"j({"os":"linux","keyboardMouseLevel":"ready","gamepadLevel":"degraded",)j"
           R"j("gamepadBackend":"keyboard-mapped","items":[{"id":"x11-input",)j"
           R"j("title":"Keyboard & mouse (X11)","level":"ready","detail":"Ready — keyboard, )j"
           R"j(mouse, and media keys are injected through the X server's XTEST extension."},)j"
           R"j({"id":"uinput","title":"Virtual gamepad (uinput)","level":"degraded","detail":)j"
           R"j("/dev/uinput does not exist. Load the kernel module with \"sudo modprobe )j"
           R"j(uinput\". Until then gamepad buttons press keys."}],)j"
           R"j("flags":{"accessibilityGranted":true,"virtualGamepadHid":false,"xtest":true,)j"
           R"j("uinput":false}})j"_ba;
    QTest::newRow("Linux, no X11 session, uinput not permitted")
        << HostOsKind::linux_ << false << EACCES
        << R"j({"os":"linux","keyboardMouseLevel":"blocked","gamepadLevel":"degraded",)j"
           R"j("gamepadBackend":"keyboard-mapped","items":[{"id":"x11-input",)j"
           R"j("title":"Keyboard & mouse (X11)","level":"blocked","detail":"Keyboard and mouse )j"
           R"j(control needs an X11 session with the XTEST extension. Log in to an X11 (Xorg) )j"
           R"j(desktop session and start the host there."},)j"
           R"j({"id":"uinput","title":"Virtual gamepad (uinput)","level":"degraded","detail":)j"
           R"j("/dev/uinput is not writable by this user. Install packaging/linux/)j"
           R"j(60-qovara-uinput.rules into /etc/udev/rules.d/, run \"sudo udevadm control )j"
           R"j(--reload && sudo udevadm trigger\" and log in again. Until then gamepad buttons )j"
           R"j(press keys."}],)j"
           R"j("flags":{"accessibilityGranted":false,"virtualGamepadHid":false,)j"
           R"j("xtest":false,"uinput":false}})j"_ba;
    // Wayland: no XTest, and uinput serves keyboard, mouse and pads alike.
    QTest::newRow("Linux, uinput writable, no X11")
        << HostOsKind::linux_ << false << 0
        << R"j({"os":"linux","keyboardMouseLevel":"ready","gamepadLevel":"ready",)j"
           R"j("gamepadBackend":"uinput","items":[{"id":"uinput",)j"
           R"j("title":"Virtual gamepad (uinput)","level":"ready","detail":"Ready — each )j"
           R"j(player gets a virtual Xbox-style gamepad, and keyboard and mouse work on X11, )j"
           R"j(Wayland and the console."}],)j"
           R"j("flags":{"accessibilityGranted":true,"virtualGamepadHid":true,"xtest":false,)j"
           R"j("uinput":true}})j"_ba;
}

void TstHostCapabilities::reportsReadiness()
{
    QFETCH(HostOsKind, os);
    QFETCH(bool, answer);
    QFETCH(int, uinputError);
    QFETCH(QByteArray, json);

    const auto check = [answer] { return answer; };
    const HostCapabilities report =
        HostCapabilityProbe(os, {.macAccessibilityGranted = check,
                                 .xtestAvailable = check,
                                 .uinputOpenError = [uinputError] { return uinputError; }})
            .probe();

    QCOMPARE(QByteArray::fromStdString(reportJson(report).dump()), json);
}

void TstHostCapabilities::everyProbeAsksAgain()
{
    bool granted = false;
    int asked = 0;
    const HostCapabilityProbe probe(HostOsKind::macos, {.macAccessibilityGranted = [&] {
                                        ++asked;
                                        return granted;
                                    }});

    QCOMPARE(probe.probe().keyboardMouseLevel, HostCapabilityLevel::Blocked);
    granted = true;
    const HostCapabilities refreshed = probe.probe();
    QCOMPARE(asked, 2);
    QCOMPARE(refreshed.keyboardMouseLevel, HostCapabilityLevel::Ready);
    QCOMPARE(refreshed.items.first().level, HostCapabilityLevel::Ready);
}

void TstHostCapabilities::probesOnlyItsOwnSystem()
{
    // An unset check throws when called: the Linux report must not ask macOS, nor the other way.
    QCOMPARE(
        HostCapabilityProbe(HostOsKind::linux_, {.xtestAvailable = [] { return true; },
                                                 .uinputOpenError = [] { return EACCES; }})
            .probe()
            .os,
        HostOsKind::linux_);
    QCOMPARE(
        HostCapabilityProbe(HostOsKind::macos, {.macAccessibilityGranted = [] { return true; }})
            .probe()
            .os,
        HostOsKind::macos);
    QCOMPARE(HostCapabilityProbe().probe().os, HostOsKind::linux_);
}

void TstHostCapabilities::loadsAccessibilityCheckByPath_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<std::int32_t>("trust");
    QTest::addColumn<bool>("granted");

    const QByteArray fake = QByteArrayLiteral(FAKE_APPLICATION_SERVICES);
    QTest::newRow("answers 1") << fake << 1 << true;
    QTest::newRow("any non-zero answer") << fake << -7 << true;
    QTest::newRow("answers 0") << fake << 0 << false;
    QTest::newRow("no such framework")
        << QByteArray("/System/Library/Frameworks/ApplicationServices.framework/ApplicationServices")
        << 1 << false;
    QTest::newRow("framework without the function") << "libc.so.6"_ba << 1 << false;
}

void TstHostCapabilities::loadsAccessibilityCheckByPath()
{
    QFETCH(QByteArray, path);
    QFETCH(std::int32_t, trust);
    QFETCH(bool, granted);

    if (!m_fakeFramework) {
        m_fakeFramework = dlopen(FAKE_APPLICATION_SERVICES, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(m_fakeFramework, dlerror());
    }
    auto *answer = static_cast<std::int32_t *>(dlsym(m_fakeFramework, "fakeAccessibilityTrust"));
    QVERIFY(answer);
    *answer = trust;

    QCOMPARE(HostCapabilityProbe::macAccessibilityGranted(path), granted);
}

void TstHostCapabilities::unloadableFrameworkMeansBlocked()
{
    // This machine has no ApplicationServices framework: the real macOS probe says not granted.
    const HostCapabilities report = HostCapabilityProbe(HostOsKind::macos).probe();
    QCOMPARE(report.keyboardMouseLevel, HostCapabilityLevel::Blocked);
    QCOMPARE(report.flags.at("accessibilityGranted").get<bool>(), false);
}

QTEST_GUILESS_MAIN(TstHostCapabilities)
#include "tst_host_capabilities.moc"
