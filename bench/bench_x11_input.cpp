#include "virtual_input/keyboard_device.h"
#include "virtual_input/x11/x11_connection.h"
#include "virtual_input/x11/x11_keyboard.h"
#include "virtual_input/x11/x11_mouse.h"
#include "xvfb_benchmarks.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

// Each device operation is flushed to the server's socket at once here (no round trip), as the
// host does for a batch of one event. The floors make the same XTest requests directly: "bare"
// lets Xlib batch them in its buffer, "flushed" flushes after each request. Every benchmark ends with a
// round trip so the next one starts with the server idle.

namespace {

QByteArray displayName;

void deviceKeyPressRelease(benchmark::State &state)
{
    auto connection = std::make_shared<qvo::X11Connection>(displayName);
    qvo::KeyboardDevice keyboard(std::make_shared<qvo::X11Keyboard>(connection));
    const QString code = QStringLiteral("KEY_A");
    keyboard.keyDown(code);
    keyboard.keyUp(code);
    for (auto _ : state) {
        keyboard.keyDown(code);
        keyboard.flush();
        keyboard.keyUp(code);
        keyboard.flush();
    }
    XSync(connection->display(), False);
}

void deviceMoveRelative(benchmark::State &state)
{
    auto connection = std::make_shared<qvo::X11Connection>(displayName);
    qvo::X11Mouse mouse(connection);
    double dx = 1.0;
    mouse.moveRelative(0, 0);
    for (auto _ : state) {
        mouse.moveRelative(dx, 0);
        mouse.flush();
        dx = -dx;
    }
    XSync(connection->display(), False);
}

template <bool flushEach> void xtestKeyPressRelease(benchmark::State &state)
{
    Display *display = XOpenDisplay(displayName.constData());
    const KeyCode key = XKeysymToKeycode(display, XK_a);
    for (auto _ : state) {
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        if (flushEach)
            XFlush(display);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        if (flushEach)
            XFlush(display);
    }
    XSync(display, False);
    XCloseDisplay(display);
}

template <bool flushEach> void xtestMoveRelative(benchmark::State &state)
{
    Display *display = XOpenDisplay(displayName.constData());
    int dx = 1;
    for (auto _ : state) {
        XTestFakeRelativeMotionEvent(display, dx, 0, CurrentTime);
        if (flushEach)
            XFlush(display);
        dx = -dx;
    }
    XSync(display, False);
    XCloseDisplay(display);
}

} // namespace

// Wall-clock time: when the server falls behind, the socket fills and the caller waits, and that
// wait is part of what an operation costs.
BENCHMARK(deviceKeyPressRelease)->UseRealTime();
BENCHMARK(xtestKeyPressRelease<true>)->Name("xtestKeyPressRelease/flushed")->UseRealTime();
BENCHMARK(xtestKeyPressRelease<false>)->Name("xtestKeyPressRelease/bare")->UseRealTime();
BENCHMARK(deviceMoveRelative)->UseRealTime();
BENCHMARK(xtestMoveRelative<true>)->Name("xtestMoveRelative/flushed")->UseRealTime();
BENCHMARK(xtestMoveRelative<false>)->Name("xtestMoveRelative/bare")->UseRealTime();

int main(int argc, char **argv)
{
    return qvo::bench::runOnXvfb(argc, argv, "bench_x11_input", displayName);
}
