// A touch dispatched in Chromium on the controller page to the raw XInput2 event at the host's X
// server: the page (web/play, driven by web/browser/driver.js) against the real qovara host on a
// private Xvfb. Reports p50/p99 of isolated presses of A (Space) and of touchpad moves.
//
//   qvo_web_latency [--presses N] [--moves N]
//
// Each sample is timed twice: from writing the touch command to the driver ("driver": the
// driver's pipe, the DevTools protocol and Chromium's input routing included), and from the time
// stamp Chromium gave the page's pointer event ("event": what a phone's browser would add to its
// own touch pipeline: the page, the link and the host). The page's clock is matched to this
// program's wall clock by the closest of twenty round trips; the offset's uncertainty is printed.
// A third time ("routed") starts when Chromium's input router sent the touch on to the page's
// renderer, read from a trace of Chromium's input category on the monotonic clock this program
// uses too. Only that one leaves out DevTools' own wait: a touch injected through the DevTools
// protocol is held until the page's next frame before it is routed, which a touch from the
// screen is not, so the event's time stamp comes up to a frame before the touch could reach it.

#include "host_process.h"
#include "options.h"
#include "percentile.h"
#include "protocol/json.h"
#include "support/xvfb_server.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>

// Xlib after every Qt header: it defines Bool and Status as macros.
// clang-format off
#include "raw_x_events.h"
#include "support/x_observer.h"
#include <X11/keysym.h>
// clang-format on

using namespace qvo;
using Clock = std::chrono::steady_clock;

// Wall-clock milliseconds, the clock the page's time stamps are on.
double wallMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

namespace {

class Driver {
public:
    bool start(const QString &pageHost)
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(QVO_NODE_PATH), {QStringLiteral(QVO_DRIVER_PATH), pageHost});
        return read().value("ready", false);
    }
    ~Driver()
    {
        m_process.write("{\"cmd\":\"quit\"}\n");
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    void write(const Json &command)
    {
        m_process.write(QByteArray::fromStdString(command.dump() + "\n"));
        m_process.waitForBytesWritten();
    }
    Json read()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return Json::object();
        return Json::parse(m_process.readLine().toStdString());
    }
    Json run(const Json &command)
    {
        write(command);
        return read();
    }

private:
    QProcess m_process;
};

Json touch(const char *type, int id, double x, double y)
{
    Json points = Json::array();
    if (id >= 0)
        points.push_back({{"id", id}, {"x", x}, {"y", y}});
    return {{"cmd", "touch"}, {"type", type}, {"points", points}};
}

// Raw key presses and motions of one X server, read on the calling thread.
class RawEvents {
public:
    bool start(const QByteArray &name) { return m_raw.open(name, {XI_RawKeyPress, XI_RawMotion}); }
    struct Arrival {
        Clock::time_point at;
        double wallMs;
    };
    // The arrival time of the next raw event of `type`, or none within two seconds.
    std::optional<Arrival> next(int type)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < deadline) {
            const std::optional<int> arrived = m_raw.next(std::chrono::milliseconds(5));
            const Arrival now{Clock::now(), wallMs()};
            if (arrived == type)
                return now;
        }
        return std::nullopt;
    }
    void drain() { m_raw.drain(); }
    Display *display() const { return m_raw.display(); }

private:
    bench::RawXEvents m_raw;
};

double ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// How far the page's clock is ahead of this program's wall clock, and half the round trip of the
// measurement that found it.
std::pair<double, double> pageClockOffset(Driver &driver)
{
    double best = 1e9;
    double offset = 0;
    for (int i = 0; i < 20; ++i) {
        const double before = wallMs();
        const double page = driver.run({{"cmd", "clock"}}).value("now", 0.0);
        const double after = wallMs();
        if (after - before < best) {
            best = after - before;
            offset = page - (before + after) / 2;
        }
    }
    return {offset, best / 2};
}

// The first event of `type` the page received since the last call: its time stamp and when the
// page began handling it, on the wall clock.
struct Mark {
    double stamp;
    double handled;
};
std::optional<Mark> firstMark(Driver &driver, const char *type, double offset)
{
    for (const Json &mark : driver.run({{"cmd", "marks"}}).value("marks", Json::array())) {
        if (mark.at(0) == type)
            return Mark{mark.at(1).get<double>() - offset, mark.at(2).get<double>() - offset};
    }
    return std::nullopt;
}

void printPercentiles(const char *what, const std::vector<double> &samples, int lost)
{
    std::printf("%-16s n=%zu lost=%d p50=%.2f ms p99=%.2f ms max=%.2f ms\n", what, samples.size(),
                lost, bench::percentile(samples, 0.5), bench::percentile(samples, 0.99),
                bench::percentile(samples, 1.0));
}

// One kind of input timed both ways, with how long the page's event waited before the page ran.
class Series {
public:
    Series(const char *name, int rawType, const char *markType, double pageClockOffset)
        : m_name(name), m_rawType(rawType), m_markType(markType), m_offset(pageClockOffset)
    {}

    // Sends `command` to the driver and times it to the next raw event of this series's type.
    void measure(Driver &driver, RawEvents &raw, const Json &command)
    {
        raw.drain();
        const Clock::time_point sent = Clock::now();
        driver.write(command);
        const auto seen = raw.next(m_rawType);
        driver.read();
        const std::optional<Mark> event = firstMark(driver, m_markType, m_offset);
        if (!seen) {
            ++m_lost;
            return;
        }
        m_driver.push_back(ms(sent, seen->at));
        m_spans.push_back({sent, seen->at});
        if (event) {
            m_event.push_back(seen->wallMs - event->stamp);
            m_queued.push_back(event->handled - event->stamp);
        }
    }

    // Times each sample from the first routing of `routedType` after its command was written.
    void matchRouted(const Json &routed, const char *routedType)
    {
        std::vector<Clock::time_point> times;
        for (const Json &entry : routed) {
            if (entry.at(0) == routedType)
                times.emplace_back(std::chrono::microseconds(entry.at(1).get<std::int64_t>()));
        }
        std::sort(times.begin(), times.end());
        for (const auto &[sent, seen] : m_spans) {
            const auto first = std::lower_bound(times.begin(), times.end(), sent);
            if (first != times.end() && *first <= seen)
                m_routed.push_back(ms(*first, seen));
        }
    }

    void report() const
    {
        const std::string name = m_name;
        printPercentiles((name + " driver").c_str(), m_driver, m_lost);
        printPercentiles((name + " event").c_str(), m_event, m_lost);
        printPercentiles("  of which queued", m_queued, m_lost);
        printPercentiles((name + " routed").c_str(), m_routed, m_lost);
    }

private:
    const char *m_name;
    int m_rawType;
    const char *m_markType;
    double m_offset;
    std::vector<double> m_driver;
    std::vector<double> m_event;
    std::vector<double> m_queued;
    std::vector<double> m_routed;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> m_spans;
    int m_lost = 0;
};

// The page's clock offset, printed with its uncertainty.
double printedPageClockOffset(Driver &driver)
{
    const auto [offset, uncertainty] = pageClockOffset(driver);
    std::printf("page clock offset %.3f ms ± %.3f ms\n", offset, uncertainty);
    return offset;
}


std::pair<double, double> centre(const Json &rects, const char *id)
{
    const Json &r = rects.at(id);
    return {r[0].get<double>() + r[2].get<double>() / 2,
            r[1].get<double>() + r[3].get<double>() / 2};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int presses = bench::intOption(args, u"--presses", 500);
    const int moves = bench::intOption(args, u"--moves", 500);

    test::XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "Xvfb: %s\n", qPrintable(xvfb.error()));
        return 1;
    }
    bench::HostProcess host;
    if (!host.start(QStringLiteral(QOVARA_PATH), xvfb.displayName()))
        return 1;
    RawEvents raw;
    if (!raw.start(xvfb.displayName())) {
        std::fputs("no XInput2 on the test display\n", stderr);
        return 1;
    }
    const QString pageHost = QHostInfo::localHostName() + QStringLiteral(".local");
    Driver driver;
    if (!driver.start(pageHost)) {
        std::fputs("the browser driver did not start\n", stderr);
        return 1;
    }
    const auto open = [&](int w, int h) {
        const QString url = QStringLiteral("http://%1:%2/play/#v=1&pin=%3")
                                .arg(pageHost)
                                .arg(host.port())
                                .arg(QString::fromStdString(host.pin()));
        return driver
            .run({{"cmd", "open"}, {"url", url.toStdString()}, {"width", w}, {"height", h}})
            .value("ok", false);
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gap(20, 40);

    if (!open(915, 412)) {
        std::fputs("the page did not open\n", stderr);
        return 1;
    }
    const Json pad =
        driver.run({{"cmd", "play"}, {"name", "Game Controller"}}).value("rects", Json::object());
    const auto [ax, ay] = centre(pad, "btn_a");
    const KeyCode space = XKeysymToKeycode(raw.display(), XK_space);
    Series pressSeries("presses", XI_RawKeyPress, "pointerdown", printedPageClockOffset(driver));
    driver.run({{"cmd", "traceStart"}});
    for (int i = 0; i < presses; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
        pressSeries.measure(driver, raw, touch("touchStart", 1, ax, ay));
        driver.run(touch("touchEnd", -1, 0, 0));
        for (int wait = 0; wait < 200 && test::keysDown(raw.display()).contains(space); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pressSeries.matchRouted(driver.run({{"cmd", "traceStop"}}).value("routed", Json::array()),
                            "TouchStart");
    pressSeries.report();

    if (!open(412, 915)) {
        std::fputs("the page did not open\n", stderr);
        return 1;
    }
    const Json mouse =
        driver.run({{"cmd", "play"}, {"name", "Touchpad + Mouse"}}).value("rects", Json::object());
    const auto [px, py] = centre(mouse, "pad");
    std::uniform_int_distribution<int> pause(0, 16);
    Series moveSeries("moves", XI_RawMotion, "pointermove", printedPageClockOffset(driver));
    driver.run(touch("touchStart", 1, px, py));
    driver.run({{"cmd", "traceStart"}});
    for (int i = 0; i < moves; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        // Back and forth across 40 points, 4 points a step.
        const double x = px - 20 + 4 * std::abs((i % 20) - 10);
        moveSeries.measure(driver, raw, touch("touchMove", 1, x, py));
    }
    moveSeries.matchRouted(driver.run({{"cmd", "traceStop"}}).value("routed", Json::array()),
                           "TouchMove");
    driver.run(touch("touchEnd", -1, 0, 0));
    moveSeries.report();
    return 0;
}
