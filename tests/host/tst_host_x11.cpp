#include "host/host_session_manager.h"
#include "support/loopback_controller.h"
#include "support/run_task.h"
#include "support/xvfb_server.h"

#include <QPoint>
#include <QTest>

// Xlib and the observer that uses it come after every Qt header (Xlib defines Bool and Status).
#include "support/x_observer.h"
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace qvo;

// The whole host path on a private Xvfb: a controller's frames on 127.0.0.1, the session manager
// with the devices it makes for itself, and what the X server then shows to another client.
class TstHostX11 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void controllerInputReachesTheXServer();
    void keyHeldWhenTheLinkDropsIsReleased();
    void keyHeldByAnotherControllerStaysDown();

private:
    bool keyIsDown(KeySym keysym) const;
    QPoint pointer() const;

    test::XvfbServer m_xvfb;
    Display *m_observer = nullptr;
    QByteArray m_savedDisplay;
    bool m_hadDisplay = false;
    std::unique_ptr<HostSessionManager> m_manager;
};

void TstHostX11::initTestCase()
{
    m_hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    m_savedDisplay = qgetenv("DISPLAY");
    if (!m_xvfb.start())
        QSKIP(qPrintable("Xvfb cannot be started: " + m_xvfb.error()));
    // The manager's devices find their display the way the host program does.
    qputenv("DISPLAY", m_xvfb.displayName());
    m_observer = XOpenDisplay(m_xvfb.displayName().constData());
    QVERIFY(m_observer);
}

void TstHostX11::cleanupTestCase()
{
    if (m_observer)
        XCloseDisplay(m_observer);
    if (m_hadDisplay)
        qputenv("DISPLAY", m_savedDisplay);
    else
        qunsetenv("DISPLAY");
}

void TstHostX11::init()
{
    XWarpPointer(m_observer, None, DefaultRootWindow(m_observer), 0, 0, 0, 0, 640, 512);
    XSync(m_observer, False);
    HostSessionManager::Options options;
    options.port = 0;
    options.discoveryPort = 0;
    options.server.bindAddress = QHostAddress::LocalHost;
    m_manager = std::make_unique<HostSessionManager>(options);
    test::run(m_manager->start());
}

void TstHostX11::cleanup()
{
    if (m_manager)
        test::run(m_manager->stop());
    m_manager.reset();
}

bool TstHostX11::keyIsDown(KeySym keysym) const
{
    const int code = XKeysymToKeycode(m_observer, keysym);
    return code != 0 && test::keysDown(m_observer).contains(code);
}

QPoint TstHostX11::pointer() const
{
    return test::queryPointer(m_observer).position;
}

void TstHostX11::controllerInputReachesTheXServer()
{
    test::LoopbackController controller(m_manager->port());
    QCOMPARE(controller.join(m_manager->pin()), "welcome slot 0");

    controller.sendInput(
        {InputEvent::pointer(InputTarget::mouse, 25, -10),
         InputEvent::button(QStringLiteral("KEY_A"), ButtonState::down, InputTarget::keyboard)});
    QTRY_COMPARE(pointer(), QPoint(665, 502));
    QTRY_VERIFY(keyIsDown(XK_a));

    controller.sendInput(
        {InputEvent::button(QStringLiteral("KEY_A"), ButtonState::up, InputTarget::keyboard)});
    QTRY_VERIFY(!keyIsDown(XK_a));
}

void TstHostX11::keyHeldWhenTheLinkDropsIsReleased()
{
    test::LoopbackController controller(m_manager->port());
    QCOMPARE(controller.join(m_manager->pin()), "welcome slot 0");
    controller.sendInput(
        {InputEvent::button(QStringLiteral("KEY_W"), ButtonState::down, InputTarget::keyboard),
         InputEvent::button(QStringLiteral("A"), ButtonState::down)});
    QTRY_VERIFY(keyIsDown(XK_w));
    QTRY_VERIFY(keyIsDown(XK_space));

    controller.socket.abort();
    QTRY_VERIFY(m_manager->connectedControllers().isEmpty());
    QTRY_VERIFY(!keyIsDown(XK_w));
    QTRY_VERIFY(!keyIsDown(XK_space));
}

// Both players hold Space (A on the gamepad); one link drops, and the X server must still see
// Space down until the other player lets go.
void TstHostX11::keyHeldByAnotherControllerStaysDown()
{
    test::LoopbackController leaving(m_manager->port());
    test::LoopbackController staying(m_manager->port());
    QCOMPARE(leaving.join(m_manager->pin()), "welcome slot 0");
    QCOMPARE(staying.join(m_manager->pin()), "welcome slot 1");
    leaving.sendInput({InputEvent::button(QStringLiteral("A"), ButtonState::down)});
    staying.sendInput({InputEvent::button(QStringLiteral("A"), ButtonState::down)});
    QVERIFY(leaving.roundTrip());
    QVERIFY(staying.roundTrip());
    QTRY_VERIFY(keyIsDown(XK_space));

    leaving.socket.abort();
    QTRY_COMPARE(m_manager->connectedControllers().size(), 1);
    // Once B shows, the host's requests up to the drop's releases have reached the server.
    staying.sendInput(
        {InputEvent::button(QStringLiteral("KEY_B"), ButtonState::down, InputTarget::keyboard)});
    QTRY_VERIFY(keyIsDown(XK_b));
    QVERIFY(keyIsDown(XK_space));

    staying.sendInput(
        {InputEvent::button(QStringLiteral("A"), ButtonState::up),
         InputEvent::button(QStringLiteral("KEY_B"), ButtonState::up, InputTarget::keyboard)});
    QTRY_VERIFY(!keyIsDown(XK_space));
}

QTEST_GUILESS_MAIN(TstHostX11)
#include "tst_host_x11.moc"
