// qvo_inject_latency: how long input takes from a controller's message to the X server, next to
// the cheapest receiver there can be that injects the same thing.
//
//   qvo_inject_latency [--samples N]
//
// A private Xvfb; the real `qovara host` on it, with its X11 devices; a controller on 127.0.0.1
// that writes one WebSocket frame per sample on a plain socket; and a second X connection that
// watches the server with XInput2 raw events, which the server emits as it handles each injected
// event. A sample is the time from the write of the message to the last raw event it causes.
//
// The floor is the cheapest receiver: a forked process blocking in read() on its own loopback TCP
// socket, which for each one-byte message makes the same XTEST request(s) the host makes (four
// for a batch) and one xcb_flush. It pays the loopback hop and the wake-up of another process as
// the host does, so host / floor is what the host's own work costs. Its samples are interleaved
// with the host's, sample by sample, and watched the same way. A third column keeps the bare
// XTest call + XFlush made from this process, which pays neither the hop nor the wake-up.
//
// Kinds: one pointer move per message, one key (press or release) per message, and a batch of
// four moves in one message. Also reported: the host's write and read system calls per message
// (/proc/PID/io), whose writes are the X requests it hands to the server.

#include "host_process.h"
#include "percentile.h"
#include "support/websocket_frame.h"
#include "support/xvfb_server.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Xlib after every Qt header: it defines Bool and Status as macros.
#include "raw_x_events.h"
#include <xcb/xtest.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using qvo::bench::percentile;

double microseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

// The controller's end: a blocking TCP socket that speaks just enough WebSocket to join and send.
class RawController {
public:
    ~RawController()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool join(quint16 port, const std::string &pin)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return false;
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        writeAll("GET /qvo HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                 "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                 "Sec-WebSocket-Version: 13\r\n\r\n");
        if (readSome().find("101") == std::string::npos)
            return false;
        sendText(R"({"v":1,"type":"hello","seq":0,"payload":{"deviceId":"bench",)"
                 R"("deviceName":"Bench","platform":"android","appVersion":"1.0.0","pin":")" +
                 pin + R"(","capabilities":{}}})");
        return readSome().find("welcome") != std::string::npos;
    }

    void sendText(const std::string &payload)
    {
        writeAll(qvo::test::maskedTextFrame(QByteArray::fromStdString(payload)).toStdString());
    }

private:
    void writeAll(const std::string &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (written <= 0)
                return;
            done += size_t(written);
        }
    }
    std::string readSome()
    {
        char buffer[4096];
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        return got > 0 ? std::string(buffer, size_t(got)) : std::string();
    }

    int m_fd = -1;
};

// A second client of the server that sees every injected event as an XInput2 raw event.
class RawEventWatch {
public:
    explicit RawEventWatch(const QByteArray &displayName)
    {
        m_raw.open(displayName, {XI_RawMotion, XI_RawKeyPress, XI_RawKeyRelease});
    }

    // Blocks until `count` raw events have arrived; the time the last one was read.
    Clock::time_point waitFor(int count)
    {
        while (count > 0) {
            const std::optional<int> type = m_raw.next(std::chrono::milliseconds(1000));
            if (type && *type != 0)
                --count;
        }
        return Clock::now();
    }

private:
    qvo::bench::RawXEvents m_raw;
};

// What the floor receiver is asked to inject, one byte per message.
enum Command : char { moveRight = 'r', moveLeft = 'l', keyDown = 'd', keyUp = 'u', batch = 'b' };

// The cheapest receiver: a child process with its own X connection that blocks in read() on a
// loopback TCP socket and, per message, makes the XTEST request(s) and one flush.
class FloorReceiver {
public:
    FloorReceiver(const QByteArray &displayName, quint8 keyCode)
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            ::close(listener);
            return;
        }
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(listener);
            return;
        }
        const int accepted = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(m_fd);
            serve(accepted, displayName, keyCode);
        }
        ::close(accepted);
    }

    ~FloorReceiver()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }

    bool isRunning() const { return m_child > 0; }
    pid_t pid() const { return m_child; }

    void send(Command command)
    {
        const char byte = command;
        if (::write(m_fd, &byte, 1) != 1)
            std::fputs("qvo_inject_latency: the floor receiver has gone\n", stderr);
    }

private:
    // The child's whole life; it ends when the bench closes its end.
    [[noreturn]] static void serve(int fd, const QByteArray &displayName, quint8 keyCode)
    {
        xcb_connection_t *x = xcb_connect(displayName.constData(), nullptr);
        const auto move = [x](qint16 dx) {
            xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_NONE, dx, 0, 0);
        };
        char commands[64];
        ssize_t got = 0;
        while ((got = ::read(fd, commands, sizeof commands)) > 0) {
            for (ssize_t i = 0; i < got; ++i) {
                switch (commands[i]) {
                case moveRight:
                    move(1);
                    break;
                case moveLeft:
                    move(-1);
                    break;
                case keyDown:
                case keyUp:
                    xcb_test_fake_input(x, commands[i] == keyDown ? XCB_KEY_PRESS : XCB_KEY_RELEASE,
                                        keyCode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
                    break;
                default:
                    for (const qint16 dx : {1, 1, -1, -1})
                        move(dx);
                    break;
                }
            }
            xcb_flush(x);
        }
        xcb_disconnect(x);
        ::_exit(0);
    }

    int m_fd = -1;
    pid_t m_child = -1;
};

struct Kind {
    const char *name;
    int rawEvents;
    std::vector<double> host;
    std::vector<double> floor;
    std::vector<double> inProcess;
};

// The host's write and read system calls so far, from /proc/PID/io.
std::pair<long, long> systemCalls(qint64 pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    long writes = 0;
    long reads = 0;
    std::string key;
    long value = 0;
    while (io >> key >> value) {
        if (key == "syscw:")
            writes = value;
        else if (key == "syscr:")
            reads = value;
    }
    return {writes, reads};
}

// CPU time the process's main thread has used so far, in microseconds (/proc/PID/schedstat):
// what a message costs the receiver, whatever else the machine runs meanwhile.
double cpuMicroseconds(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0;
    stat >> nanoseconds;
    return nanoseconds / 1000;
}

std::string moves(const std::vector<int> &dxs)
{
    std::string events;
    for (const int dx : dxs) {
        if (!events.empty())
            events += ',';
        events += R"({"target":"mouse","kind":"pointer","dx":)" + std::to_string(dx) + R"(,"dy":0})";
    }
    return R"({"v":1,"type":"input","payload":{"events":[)" + events + "]}}";
}

std::string key(bool down)
{
    return std::string(R"({"v":1,"type":"input","payload":{"events":[{"target":"keyboard",)"
                       R"("kind":"button","code":"KEY_A","state":")") +
           (down ? "down" : "up") + R"("}]}})";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int samples = 2000;
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--samples")) {
        samples = args[2].toInt();
    } else if (args.size() != 1) {
        std::fputs("Usage: qvo_inject_latency [--samples N]\n", stderr);
        return 2;
    }

    qvo::test::XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "qvo_inject_latency: Xvfb cannot be started: %s\n",
                     qPrintable(xvfb.error()));
        return 1;
    }

    qvo::bench::HostProcess host;
    if (!host.start(QStringLiteral(QOVARA_PATH), xvfb.displayName()))
        return 1;
    RawController controller;
    if (!controller.join(host.port(), host.pin())) {
        std::fputs("qvo_inject_latency: the host did not welcome the controller\n", stderr);
        return 1;
    }

    RawEventWatch watch(xvfb.displayName());
    Display *bare = XOpenDisplay(xvfb.displayName().constData());
    const KeyCode keyA = XKeysymToKeycode(bare, XK_a);
    FloorReceiver floor(xvfb.displayName(), keyA);
    if (!floor.isRunning()) {
        std::fputs("qvo_inject_latency: the floor receiver did not start\n", stderr);
        return 1;
    }

    Kind kinds[] = {{"single move", 1, {}, {}, {}},
                    {"single key", 1, {}, {}, {}},
                    {"4-move batch", 4, {}, {}, {}}};
    std::pair<long, long> calls[3] = {};
    std::pair<double, double> cpuPerMessage[3] = {};
    const int warmUp = 200;
    for (int k = 0; k < 3; ++k) {
        Kind &kind = kinds[k];
        const auto before = systemCalls(host.processId());
        const double hostCpuBefore = cpuMicroseconds(host.processId());
        const double floorCpuBefore = cpuMicroseconds(floor.pid());
        for (int i = 0; i < warmUp + samples; ++i) {
            const bool even = i % 2 == 0;
            // Pointer moves go back and forth, keys down and up, so nothing drifts or sticks.
            const std::string message = k == 0   ? moves({even ? 1 : -1})
                                        : k == 1 ? key(even)
                                                 : moves({1, 1, -1, -1});
            auto start = Clock::now();
            controller.sendText(message);
            const double hostUs = microseconds(watch.waitFor(kind.rawEvents) - start);

            start = Clock::now();
            floor.send(k == 0   ? (even ? moveRight : moveLeft)
                       : k == 1 ? (even ? keyDown : keyUp)
                                : batch);
            const double floorUs = microseconds(watch.waitFor(kind.rawEvents) - start);

            start = Clock::now();
            if (k == 0) {
                XTestFakeRelativeMotionEvent(bare, even ? 1 : -1, 0, CurrentTime);
            } else if (k == 1) {
                XTestFakeKeyEvent(bare, keyA, even ? True : False, CurrentTime);
            } else {
                for (const int dx : {1, 1, -1, -1})
                    XTestFakeRelativeMotionEvent(bare, dx, 0, CurrentTime);
            }
            XFlush(bare);
            const double inProcessUs = microseconds(watch.waitFor(kind.rawEvents) - start);
            if (i >= warmUp) {
                kind.host.push_back(hostUs);
                kind.floor.push_back(floorUs);
                kind.inProcess.push_back(inProcessUs);
            }
        }
        const auto after = systemCalls(host.processId());
        calls[k] = {after.first - before.first, after.second - before.second};
        cpuPerMessage[k] = {(cpuMicroseconds(host.processId()) - hostCpuBefore) / (warmUp + samples),
                            (cpuMicroseconds(floor.pid()) - floorCpuBefore) / (warmUp + samples)};
    }

    std::printf("qvo_inject_latency: %d samples per kind, microseconds from the write of the "
                "message to the server's raw event; floor: a bare receiving process, in-process: "
                "the XTest call made here\n",
                samples);
    std::printf("%-14s %9s %9s %10s %10s %9s %9s %12s %12s %13s %13s %11s %10s\n", "kind",
                "host p50", "host p99", "floor p50", "floor p99", "p50 ratio", "p99 ratio",
                "host CPU/msg", "floor CPU/msg", "in-proc p50", "in-proc p99", "writes/msg",
                "reads/msg");
    for (int k = 0; k < 3; ++k) {
        const Kind &kind = kinds[k];
        const double hostP50 = percentile(kind.host, 0.5);
        const double hostP99 = percentile(kind.host, 0.99);
        const double floorP50 = percentile(kind.floor, 0.5);
        const double floorP99 = percentile(kind.floor, 0.99);
        const double messages = double(warmUp + samples);
        std::printf("%-14s %9.1f %9.1f %10.1f %10.1f %9.2f %9.2f %12.1f %13.1f %13.1f %13.1f "
                    "%11.2f %10.2f\n",
                    kind.name, hostP50, hostP99, floorP50, floorP99, hostP50 / floorP50,
                    hostP99 / floorP99, cpuPerMessage[k].first, cpuPerMessage[k].second,
                    percentile(kind.inProcess, 0.5),
                    percentile(kind.inProcess, 0.99), double(calls[k].first) / messages,
                    double(calls[k].second) / messages);
    }

    XCloseDisplay(bare);
    return 0;
}
