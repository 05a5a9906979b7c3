#include "host/host_capabilities.h"
#include "support/xvfb_server.h"

#include <QTest>

using namespace qvo;

// The host's own readiness probe, as it runs by default, against a private Xvfb named by DISPLAY.
class TstHostCapabilitiesX11 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void readyOnAnXDisplayWithXTest();
    void blockedWithoutDisplay();
    void blockedWhenTheDisplayIsGone();

private:
    // "ready with xtest", "blocked without xtest": the overall level and the flag together.
    static QByteArray probedLevel();

    test::XvfbServer m_xvfb;
    QByteArray m_savedDisplay;
    bool m_hadDisplay = false;
};

void TstHostCapabilitiesX11::initTestCase()
{
    m_hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    m_savedDisplay = qgetenv("DISPLAY");
    if (!m_xvfb.start())
        QSKIP(qPrintable("Xvfb cannot be started: " + m_xvfb.error()));
}

void TstHostCapabilitiesX11::cleanupTestCase()
{
    if (m_hadDisplay)
        qputenv("DISPLAY", m_savedDisplay);
    else
        qunsetenv("DISPLAY");
}

QByteArray TstHostCapabilitiesX11::probedLevel()
{
    const HostCapabilities report = HostCapabilityProbe().probe();
    return QByteArray(toName(report.keyboardMouseLevel).data()) +
           (report.flags.at("xtest").get<bool>() ? " with xtest" : " without xtest");
}

void TstHostCapabilitiesX11::readyOnAnXDisplayWithXTest()
{
    qputenv("DISPLAY", m_xvfb.displayName());
    const HostCapabilities report = HostCapabilityProbe().probe();
    QCOMPARE(report.os, HostOsKind::linux_);
    QCOMPARE(report.keyboardMouseLevel, HostCapabilityLevel::Ready);
    QCOMPARE(report.items.first().level, HostCapabilityLevel::Ready);
    QCOMPARE(report.flags.at("xtest").get<bool>(), true);
}

void TstHostCapabilitiesX11::blockedWithoutDisplay()
{
    qunsetenv("DISPLAY");
    QCOMPARE(probedLevel(), "blocked without xtest");
}

void TstHostCapabilitiesX11::blockedWhenTheDisplayIsGone()
{
    qputenv("DISPLAY", m_xvfb.displayName());
    QCOMPARE(probedLevel(), "ready with xtest");
    m_xvfb.stop();
    QCOMPARE(probedLevel(), "blocked without xtest");
}

QTEST_GUILESS_MAIN(TstHostCapabilitiesX11)
#include "tst_host_capabilities_x11.moc"
