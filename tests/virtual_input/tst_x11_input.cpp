/*
 * Sends keys, pointer moves, buttons and wheel clicks through the devices and reads the result
 * back over a plain Xlib connection to the same private server. initTestCase() starts the server
 * and opens both connections, init() puts the pointer at a known spot and checks that nothing is
 * still pressed, and cleanupTestCase() takes everything down in reverse order. Each test therefore
 * has to release what it presses. Device calls are buffered, so a test flushes before it waits for
 * the server's state. The factory test finds the server through DISPLAY instead of the shared
 * connection.
 */
#include "support/recorded_diagnostics.h"
#include "support/xvfb_server.h"
#include "virtual_input/keyboard_device.h"
#include "virtual_input/mouse_device.h"
#include "virtual_input/virtual_device_factory.h"
#include "virtual_input/x11/x11_connection.h"
#include "virtual_input/x11/x11_keyboard.h"
#include "virtual_input/x11/x11_mouse.h"

#include <QPoint>
#include <QTest>

#include <X11/XF86keysym.h>
// Xlib and the observer that uses it come after every Qt header (Xlib defines Bool and Status).
#include "support/x_observer.h"
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace qvo;

// The X11 devices against a private Xvfb, watched from a second client connection the way any
// application would see them. The devices' connection and the observer's are separate, so every
// check waits for the server to show the change.
class TstX11Input : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void keyIsDownUntilReleased_data();
    void keyIsDownUntilReleased();
    void unmappedKeyIsLoggedAndNotPressed();
    void pointerMovesByExactlyTheDelta_data();
    void pointerMovesByExactlyTheDelta();
    void buttonsPressAndRelease_data();
    void buttonsPressAndRelease();
    void scrollClicksTheWheel_data();
    void scrollClicksTheWheel();
    void factoryDevicesReachTheDisplayAndLetGo();
    void nothingReachesTheServerBeforeAFlush();
    void keyboardMapChangesAreFollowed();

private:
    QList<int> keysDown() const;
    QPoint pointer() const;
    unsigned buttonMask() const;
    int keyCodeOf(KeySym keysym) const;

    test::XvfbServer m_xvfb;
    // Owned by the fixture and closed in cleanupTestCase(); it stays null when the server could
    // not be started.
    Display *m_observer = nullptr;
    std::shared_ptr<X11Connection> m_connection;
};

void TstX11Input::initTestCase()
{
    // A skip here skips every test of the class, so a machine without Xvfb reports no failures.
    if (!m_xvfb.start())
        QSKIP(qPrintable("Xvfb cannot be started: " + m_xvfb.error()));
    m_observer = XOpenDisplay(m_xvfb.displayName().constData());
    QVERIFY(m_observer);
    m_connection = std::make_shared<X11Connection>(m_xvfb.displayName());
}

void TstX11Input::cleanupTestCase()
{
    // Clients go before the server: by default Xlib ends the process when it loses its server,
    // which could happen inside XCloseDisplay().
    m_connection.reset();
    if (m_observer)
        XCloseDisplay(m_observer);
    m_xvfb.stop();
}

void TstX11Input::init()
{
    // With no source window and the root as destination, the coordinates are absolute. The sync
    // makes the server apply the warp before the state is read, and the two checks catch a key or
    // button left down by the previous test.
    XWarpPointer(m_observer, None, DefaultRootWindow(m_observer), 0, 0, 0, 0, 640, 512);
    XSync(m_observer, False);
    QCOMPARE(keysDown(), QList<int>());
    QCOMPARE(buttonMask(), 0u);
}

QList<int> TstX11Input::keysDown() const
{
    return test::keysDown(m_observer);
}

QPoint TstX11Input::pointer() const
{
    return test::queryPointer(m_observer).position;
}

unsigned TstX11Input::buttonMask() const
{
    return test::queryPointer(m_observer).buttons;
}

int TstX11Input::keyCodeOf(KeySym keysym) const
{
    // Gives 0 when no key carries the keysym.
    return XKeysymToKeycode(m_observer, keysym);
}

void TstX11Input::keyIsDownUntilReleased_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<qulonglong>("keysym");
    QTest::newRow("letter") << "KEY_A" << qulonglong(XK_a);
    QTest::newRow("digit") << "KEY_7" << qulonglong(XK_7);
    QTest::newRow("function key") << "KEY_F12" << qulonglong(XK_F12);
    QTest::newRow("arrow") << "KEY_ARROW_UP" << qulonglong(XK_Up);
    QTest::newRow("Return, not keypad Enter") << "KEY_ENTER" << qulonglong(XK_Return);
    QTest::newRow("left Shift") << "KEY_SHIFT" << qulonglong(XK_Shift_L);
    QTest::newRow("left Control") << "KEY_CTRL" << qulonglong(XK_Control_L);
    QTest::newRow("left Alt") << "KEY_ALT" << qulonglong(XK_Alt_L);
    QTest::newRow("meta is Super") << "KEY_META" << qulonglong(XK_Super_L);
    QTest::newRow("caps lock") << "KEY_CAPS_LOCK" << qulonglong(XK_Caps_Lock);
    QTest::newRow("play/pause") << "KEY_MEDIA_PLAY_PAUSE" << qulonglong(XF86XK_AudioPlay);
    QTest::newRow("next") << "KEY_MEDIA_NEXT" << qulonglong(XF86XK_AudioNext);
    QTest::newRow("previous") << "KEY_MEDIA_PREV" << qulonglong(XF86XK_AudioPrev);
    QTest::newRow("volume up") << "KEY_MEDIA_VOLUME_UP" << qulonglong(XF86XK_AudioRaiseVolume);
    QTest::newRow("volume down") << "KEY_MEDIA_VOLUME_DOWN" << qulonglong(XF86XK_AudioLowerVolume);
    QTest::newRow("mute") << "KEY_MEDIA_MUTE" << qulonglong(XF86XK_AudioMute);
}

void TstX11Input::keyIsDownUntilReleased()
{
    QFETCH(QString, code);
    QFETCH(qulonglong, keysym);
    // The expected key code comes from the observer's own lookup, not from the device, so a wrong
    // entry in the device's table shows up as a different key.
    const int keyCode = keyCodeOf(KeySym(keysym));
    QVERIFY(keyCode != 0);
    KeyboardDevice keyboard(std::make_shared<X11Keyboard>(m_connection));

    keyboard.keyDown(code);
    keyboard.flush();
    // The whole list is compared, so an extra key going down, such as a modifier, fails too.
    QTRY_COMPARE(keysDown(), QList<int>{keyCode});
    keyboard.keyUp(code);
    keyboard.flush();
    QTRY_COMPARE(keysDown(), QList<int>());
}

void TstX11Input::unmappedKeyIsLoggedAndNotPressed()
{
    KeyboardDevice keyboard(std::make_shared<X11Keyboard>(m_connection));
    const test::RecordedDiagnostics diagnostics;

    keyboard.keyDown("KEY_F13");
    // The server handles one client's requests in order: once B shows, F13 had its turn.
    keyboard.keyDown("KEY_B");
    keyboard.flush();
    QTRY_COMPARE(keysDown(), QList<int>{keyCodeOf(XK_b)});
    keyboard.keyUp("KEY_F13");
    keyboard.keyUp("KEY_B");
    keyboard.flush();
    QTRY_COMPARE(keysDown(), QList<int>());

    // One line comes from the press and one from the release: keyUp() reaches the lookup even
    // though the key was never held.
    QCOMPARE(diagnostics.lines, QStringList(2, QStringLiteral("X11 keyboard: unmapped key KEY_F13")));
}

void TstX11Input::pointerMovesByExactlyTheDelta_data()
{
    QTest::addColumn<QList<QPointF>>("moves");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("one move") << QList<QPointF>{{-30, 12}} << QPoint(-30, 12);
    QTest::newRow("large move, no acceleration")
        << QList<QPointF>{{300, -250}} << QPoint(300, -250);
    QTest::newRow("moves add up") << QList<QPointF>{{5, 5}, {-2, 3}, {10, 0}} << QPoint(13, 8);
    // The sums are 1.6 and -1.2, which round to 2 and -1. Rounding each move by itself would give
    // 0 both ways.
    QTest::newRow("fractions carried over")
        << QList<QPointF>{{0.4, -0.3}, {0.4, -0.3}, {0.4, -0.3}, {0.4, -0.3}} << QPoint(2, -1);
    // Beyond what XTest's 16-bit fields carry: still the right way, up to the screen's edge.
    QTest::newRow("huge move right") << QList<QPointF>{{40000, 0}} << QPoint(639, 0);
    // Both huge moves depend on the start at (640, 512) set by init(): 640 + 639 is 1279, the last
    // column of a 1280 wide screen, and 512 - 512 is row 0. The value -1e12 does not fit a 32-bit
    // int either, so it has to be bounded before it is converted.
    QTest::newRow("huge move up") << QList<QPointF>{{0, -1e12}} << QPoint(0, -512);
}

void TstX11Input::pointerMovesByExactlyTheDelta()
{
    QFETCH(QList<QPointF>, moves);
    QFETCH(QPoint, moved);
    MouseDevice mouse(std::make_shared<X11Mouse>(m_connection));
    const QPoint start = pointer();

    // All moves are queued before the single flush, so the pointer is compared with their sum.
    for (const QPointF &move : moves)
        mouse.moveRelative(move.x(), move.y());
    mouse.flush();

    QTRY_COMPARE(pointer(), start + moved);
}

void TstX11Input::buttonsPressAndRelease_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<unsigned>("mask");
    QTest::newRow("left is button 1") << "MOUSE_LEFT" << unsigned(Button1Mask);
    QTest::newRow("right is button 3") << "MOUSE_RIGHT" << unsigned(Button3Mask);
    QTest::newRow("middle is button 2") << "MOUSE_MIDDLE" << unsigned(Button2Mask);
    QTest::newRow("anything else is button 2") << "" << unsigned(Button2Mask);
}

void TstX11Input::buttonsPressAndRelease()
{
    QFETCH(QString, code);
    QFETCH(unsigned, mask);
    MouseDevice mouse(std::make_shared<X11Mouse>(m_connection));

    mouse.buttonDown(code);
    mouse.flush();
    // The mask is compared as a whole, so a second button going down would fail as well.
    QTRY_COMPARE(buttonMask(), mask);
    mouse.buttonUp(code);
    mouse.flush();
    QTRY_COMPARE(buttonMask(), 0u);
}

void TstX11Input::scrollClicksTheWheel_data()
{
    QTest::addColumn<QList<double>>("scrolls");
    QTest::addColumn<QList<unsigned>>("buttons");
    // Positive amounts click button 4 and negative ones button 5. Rounding 2.5 half away from zero
    // gives 3 clicks, where rounding half to even would give 2.
    QTest::newRow("up, rounded half away") << QList<double>{2.5} << QList<unsigned>{4, 4, 4};
    QTest::newRow("down, rounded half away") << QList<double>{-2.5} << QList<unsigned>{5, 5, 5};
    // The first two amounts cancel out, and the -1.0 after them gives one click to wait for. An
    // empty expected list would match at once, before a wrong click could arrive.
    QTest::newRow("less than half a line clicks nothing")
        << QList<double>{0.4, -0.4, -1.0} << QList<unsigned>{5};
    // 0.4 rounds to no click, but the carried sum of 0.8 rounds to one.
    QTest::newRow("fractions carried over") << QList<double>{0.4, 0.4} << QList<unsigned>{4};
    QTest::newRow("at most 100 clicks") << QList<double>{1e12} << QList<unsigned>(100, 4);
}

void TstX11Input::scrollClicksTheWheel()
{
    QFETCH(QList<double>, scrolls);
    QFETCH(QList<unsigned>, buttons);
    // A window under the pointer that listens for presses: each wheel click arrives as one.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = ButtonPressMask;
    // Covers the pointer's position from init(). An InputOnly window must have border width 0 and
    // depth 0, which is what CopyFromParent stands for, or the server refuses it.
    const Window window = XCreateWindow(m_observer, DefaultRootWindow(m_observer), 0, 0, 1280, 1024,
                                        0, CopyFromParent, InputOnly, CopyFromParent,
                                        CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(m_observer, window);
    // The clicks come over another connection, so the window has to be mapped before they are sent
    // or they could miss it.
    XSync(m_observer, False);
    // Runs on an early return from a failed check too. Passing True discards the events still
    // queued, so presses from this row are not counted in the next.
    const auto cleanup = qScopeGuard([&] {
        XDestroyWindow(m_observer, window);
        XSync(m_observer, True);
    });
    MouseDevice mouse(std::make_shared<X11Mouse>(m_connection));

    for (const double dy : scrolls)
        mouse.scroll(dy);
    mouse.flush();

    // Presses can arrive in several batches, so the list lives outside the lambda and grows with
    // each retry of the comparison.
    QList<unsigned> pressed;
    const auto collect = [&] {
        // XPending() does not wait, and XNextEvent() is called only when an event is there, so
        // collecting never blocks.
        while (XPending(m_observer)) {
            XEvent event;
            XNextEvent(m_observer, &event);
            if (event.type == ButtonPress)
                pressed.append(event.xbutton.button);
        }
        return pressed;
    };
    QTRY_COMPARE(collect(), buttons);
    // Each click must also have been released, otherwise a wheel button would still show in the
    // mask.
    QCOMPARE(buttonMask(), 0u);
}

void TstX11Input::factoryDevicesReachTheDisplayAndLetGo()
{
    // Set before create(), which takes no arguments and so has to find the server by itself.
    qputenv("DISPLAY", m_xvfb.displayName());
    const VirtualDeviceSet set = VirtualDeviceSet::forSlot(VirtualDeviceFactory::create());

    // The gamepad's input arrives as keys here: button A as space, the stick at -1.0 on its Y axis
    // as W.
    set.gamepad().buttonDown("A");
    set.gamepad().setAxis("LEFT_STICK_Y", -1.0);
    set.mouse().buttonDown("MOUSE_LEFT");
    set.flush();
    QList<int> expected{keyCodeOf(XK_space), keyCodeOf(XK_w)};
    // List comparison depends on order, and which code is lower depends on the keyboard map, so
    // the codes are sorted instead of listed in the order pressed.
    std::sort(expected.begin(), expected.end());
    QTRY_COMPARE(keysDown(), expected);
    QTRY_COMPARE(buttonMask(), unsigned(Button1Mask));

    // No flush follows, so releaseHeld() has to get the releases to the server by itself, for the
    // gamepad's keys as well as the mouse button.
    set.releaseHeld();

    QTRY_COMPARE(keysDown(), QList<int>());
    QTRY_COMPARE(buttonMask(), 0u);
}

// Events are gathered until the flush. The keyboard's round trip for a key code it has not looked
// up yet would hand them over: the codes used here are looked up first.
void TstX11Input::nothingReachesTheServerBeforeAFlush()
{
    KeyboardDevice keyboard(std::make_shared<X11Keyboard>(m_connection));
    MouseDevice mouse(std::make_shared<X11Mouse>(m_connection));
    keyboard.keyDown("KEY_C");
    keyboard.keyUp("KEY_C");
    keyboard.flush();
    const QPoint start = pointer();

    mouse.moveRelative(10, 0);
    keyboard.keyDown("KEY_C");
    // The observer's round trip is the sentinel: the server has handled everything sent so far.
    XSync(m_observer, False);
    QCOMPARE(pointer(), start);
    QCOMPARE(keysDown(), QList<int>());

    // Both devices share one connection, so flushing the mouse also delivers the key press queued
    // by the keyboard.
    mouse.flush();
    QTRY_COMPARE(pointer(), start + QPoint(10, 0));
    QTRY_COMPARE(keysDown(), QList<int>{keyCodeOf(XK_c)});
    keyboard.keyUp("KEY_C");
    keyboard.flush();
    QTRY_COMPARE(keysDown(), QList<int>());
}

// Another program moves the letter to another key: the next press goes to that key, and a key
// held across the change goes up where it went down.
void TstX11Input::keyboardMapChangesAreFollowed()
{
    KeyboardDevice keyboard(std::make_shared<X11Keyboard>(m_connection));
    // The key code that a press of KEY_A reaches, as the server reports it.
    const auto pressA = [&] {
        keyboard.keyDown("KEY_A");
        keyboard.flush();
        QList<int> down;
        const bool pressed = QTest::qWaitFor([&] { return !(down = keysDown()).isEmpty(); }, 2000);
        keyboard.keyUp("KEY_A");
        keyboard.flush();
        const bool released = QTest::qWaitFor([&] { return keysDown().isEmpty(); }, 2000);
        return pressed && released ? down.value(0) : -1;
    };
    // This code and the spare one are looked up before the map changes, since the same lookups
    // would answer differently afterwards.
    const int original = keyCodeOf(XK_a);
    QCOMPARE(pressA(), original);

    // The letter moves to the key of Q, a key every keyboard of the server has.
    const int spare = keyCodeOf(XK_q);
    // Filled in by XGetKeyboardMapping() with the number of keysyms per key, so symsOf() has to
    // run before the lists below are sized with it.
    int perCode = 0;
    const auto symsOf = [&](int code) {
        KeySym *syms = XGetKeyboardMapping(m_observer, KeyCode(code), 1, &perCode);
        // Copied out before XFree() releases Xlib's array.
        QList<KeySym> list(syms, syms + perCode);
        XFree(syms);
        return list;
    };
    const QList<KeySym> originalSyms = symsOf(original);
    const QList<KeySym> spareSyms = symsOf(spare);
    const auto remap = [&](int code, QList<KeySym> syms) {
        XChangeKeyboardMapping(m_observer, code, int(syms.size()), syms.data(), 1);
    };
    // Set up before the first change, so a failed check still puts both keys back.
    const auto restore = qScopeGuard([&] {
        remap(original, originalSyms);
        remap(spare, spareSyms);
        XSync(m_observer, False);
    });
    // The old key is emptied, or two keys would carry the letter and a lookup could still pick the
    // first. The spare key gets it in every column, so it is found whichever column is searched.
    remap(original, QList<KeySym>(perCode, NoSymbol));
    remap(spare, QList<KeySym>(perCode, XK_a));
    XSync(m_observer, False);

    // The comparison calls pressA() again on each retry, which gives the devices' connection time
    // to learn of the new map: a press that still misses is followed by a fresh one.
    QTRY_COMPARE(pressA(), spare);
    QCOMPARE(keysDown(), QList<int>());
}

QTEST_GUILESS_MAIN(TstX11Input)
#include "tst_x11_input.moc"
