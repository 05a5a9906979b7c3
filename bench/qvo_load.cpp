// qvo_load: K controllers on 127.0.0.1, each sending R events a second of mixed input as real
// `input` envelopes every 16 ms, against a host whose devices only note when each call returned.
// Reports the host's latency from a frame's arrival to each of its events' device calls, the
// events handled per second and the host thread's CPU time.
//
//   qvo_load [--controllers K] [--rate R] [--seconds S]
//
// The host runs on the main thread as it does in the app; the controllers run on a second
// thread so that producing the load does not queue behind the host's own work. A frame counts
// as received when the host's WebSocket has the whole frame (QWebSocket::textFrameReceived),
// before its JSON is decoded; the hook is attached through an application event filter that sees
// each host socket as it is handed to its session, so the host code is the product's own.

#include "host/host_session_manager.h"
#include "protocol/input_event.h"
#include "virtual_input/system_keyboard.h"
#include "virtual_input/system_mouse.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <vector>

using namespace qvo;

namespace {

constexpr std::chrono::milliseconds kBatchPeriod{16};
// Everything must be over by then, whatever goes wrong.
constexpr std::chrono::seconds kSetupLimit{10};
constexpr std::chrono::seconds kDrainLimit{5};

qint64 nowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

struct LoadOptions {
    int controllers = 4;
    int rate = 1000;
    double seconds = 5.0;

    static std::optional<LoadOptions> parse(const QStringList &args)
    {
        LoadOptions options;
        for (qsizetype i = 0; i < args.size(); i += 2) {
            if (i + 1 == args.size())
                return std::nullopt;
            bool ok = false;
            const QString &name = args[i];
            if (name == QLatin1String("--controllers"))
                options.controllers = args[i + 1].toInt(&ok);
            else if (name == QLatin1String("--rate"))
                options.rate = args[i + 1].toInt(&ok);
            else if (name == QLatin1String("--seconds"))
                options.seconds = args[i + 1].toDouble(&ok);
            if (!ok)
                return std::nullopt;
        }
        if (options.controllers < 1 || options.controllers > kMaxSlots || options.rate < 1 ||
            options.seconds <= 0 || options.seconds > 600)
            return std::nullopt;
        return options;
    }

    qint64 eventsPerController() const { return std::llround(rate * seconds); }
};

// When each device call made for one controller returned, in call order.
struct CallLog {
    std::vector<qint64> doneNs;
};

// The codes and amounts each controller uses are its own (see mixedEvents), so the host's one
// keyboard and one mouse can tell whose event each call carries.
struct CallLogs {
    std::vector<CallLog> byController;
    QHash<QString, int> ownerOfCode;

    void note(int controller) { byController.at(size_t(controller)).doneNs.push_back(nowNs()); }
};

class TimedKeyboard final : public SystemKeyboard {
public:
    explicit TimedKeyboard(CallLogs *logs) : m_logs(logs) {}

private:
    bool post(const QString &code, bool) override
    {
        m_logs->note(m_logs->ownerOfCode.value(code));
        return true;
    }

    CallLogs *m_logs;
};

// A move's dx and a scroll's dy are the controller's number plus one.
class TimedMouse final : public SystemMouse {
public:
    explicit TimedMouse(CallLogs *logs) : m_logs(logs) {}

    void moveRelative(double dx, double) override { m_logs->note(int(dx) - 1); }
    void scroll(double dy) override { m_logs->note(int(dy) - 1); }

private:
    void click(const QString &code, bool) override { m_logs->note(m_logs->ownerOfCode.value(code)); }

    CallLogs *m_logs;
};

// The frames one host socket received: the hello's text, then when each later frame arrived.
struct FrameLog {
    QString hello;
    std::vector<qint64> receivedNs;
};

// Stamps every text frame of every host-side WebSocket. Only main-thread objects pass through an
// application event filter, so the controllers' own sockets are never seen.
class FrameStamper : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return QObject::eventFilter(watched, event);
        auto *socket = qobject_cast<QWebSocket *>(static_cast<QChildEvent *>(event)->child());
        if (!socket || socket->property("qvoLoadStamped").toBool())
            return false;
        socket->setProperty("qvoLoadStamped", true);
        FrameLog *log = logs.emplace_back(std::make_unique<FrameLog>()).get();
        // A large message may be handed over in pieces; it is received with its last piece.
        connect(socket, &QWebSocket::textFrameReceived, this,
                [log](const QString &frame, bool isLast) {
                    const qint64 now = nowNs();
                    if (!isLast)
                        return;
                    if (log->hello.isEmpty())
                        log->hello = frame;
                    else
                        log->receivedNs.push_back(now);
                });
        return false;
    }

    std::vector<std::unique_ptr<FrameLog>> logs;
};

// What one controller did: its slot, and when it sent each batch and how many events it held.
struct ControllerRecord {
    QString name;
    int slot = -1;
    std::vector<qint64> sentNs;
    std::vector<int> batchSizes;
};

// The ten events of controller `index` (0 to 3) repeat in this order; each becomes exactly one
// device call on the host. The controllers share no key or button, so no press of one is held
// down by another's claim, and every call names its controller: its own digit and function
// key, gamepad button and mouse button (the fourth presses a second function key instead), and
// moves and scrolls of index + 1.
QList<InputEvent> mixedEvents(int index, QHash<QString, int> *ownerOfCode)
{
    const auto owned = [&](const QString &code) {
        ownerOfCode->insert(code, index);
        return code;
    };
    const auto key = [&](const QString &code, ButtonState state) {
        return InputEvent::button(owned(code), state, InputTarget::keyboard);
    };
    static const char *const gamepadButtons[] = {"A", "B", "X", "Y"};
    static const char *const gamepadKeys[] = {"KEY_SPACE", "KEY_ESC", "KEY_E", "KEY_R"};
    static const char *const mouseButtons[] = {"MOUSE_LEFT", "MOUSE_RIGHT", "MOUSE_MIDDLE"};
    const QString digit = QStringLiteral("KEY_%1").arg(index + 1);
    const QString function = QStringLiteral("KEY_F%1").arg(index + 1);
    const QString gamepad = QLatin1String(gamepadButtons[index]);
    owned(QLatin1String(gamepadKeys[index]));
    const auto last = [&](ButtonState state) {
        if (index < 3)
            return InputEvent::button(owned(QLatin1String(mouseButtons[index])), state,
                                      InputTarget::mouse);
        return key(QStringLiteral("KEY_F12"), state);
    };
    const double amount = index + 1;
    return {key(digit, ButtonState::down),
            InputEvent::pointer(InputTarget::mouse, amount, -2),
            InputEvent::button(gamepad, ButtonState::down),
            key(digit, ButtonState::up),
            InputEvent::scroll(InputTarget::mouse, 0, amount),
            InputEvent::button(gamepad, ButtonState::up),
            key(function, ButtonState::down),
            last(ButtonState::down),
            key(function, ButtonState::up),
            last(ButtonState::up)};
}

// The controllers, living on their own thread: each connects, says hello, and once welcomed
// sends what is due every 16 ms, starting a fraction of the period after the one before it, as
// independent phones would.
class LoadControllers : public QObject {
    Q_OBJECT

public:
    LoadControllers(quint16 port, QString pin, LoadOptions options,
                    std::vector<ControllerRecord> *records, std::vector<QList<InputEvent>> patterns)
        : m_port(port), m_pin(std::move(pin)), m_options(options), m_records(records),
          m_patterns(std::move(patterns))
    {}

    void run()
    {
        for (int i = 0; i < m_options.controllers; ++i) {
            Controller *controller =
                m_controllers.emplace_back(std::make_unique<Controller>(this, i)).get();
            (*m_records)[size_t(i)].name = QStringLiteral("load-%1").arg(i);
            connect(controller->socket, &QWebSocket::connected, this, [this, controller] {
                const HelloMessage hello{.deviceId = (*m_records)[size_t(controller->index)].name,
                                         .deviceName = (*m_records)[size_t(controller->index)].name,
                                         .platform = QStringLiteral("bench"),
                                         .appVersion = QStringLiteral("1.0.0"),
                                         .pin = m_pin,
                                         .capabilities = {}};
                controller->socket->sendTextMessage(hello.toMessage(controller->seq++).encode());
            });
            connect(controller->socket, &QWebSocket::textMessageReceived, this,
                    [this, controller](const QString &text) { onAnswer(controller, text); });
            connect(controller->timer, &QTimer::timeout, this,
                    [this, controller] { tick(controller); });
            controller->socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/qvo").arg(m_port)));
        }
        QTimer::singleShot(kSetupLimit, this, [this] {
            if (m_welcomed < m_options.controllers)
                Q_EMIT finished(false);
        });
    }

    void closeAll()
    {
        for (const auto &controller : m_controllers)
            controller->socket->close();
    }

Q_SIGNALS:
    void finished(bool ok);

private:
    struct Controller {
        Controller(QObject *owner, int i)
            : index(i), socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, owner)),
              timer(new QTimer(owner))
        {
            timer->setTimerType(Qt::PreciseTimer);
            timer->setInterval(kBatchPeriod);
        }
        int index;
        QWebSocket *socket;
        QTimer *timer;
        qint64 seq = 0;
        qint64 sent = 0;
        qint64 startNs = 0;
    };

    void onAnswer(Controller *controller, const QString &text)
    {
        if ((*m_records)[size_t(controller->index)].slot >= 0)
            return;
        const QvoMessage answer = QvoMessage::decode(text);
        if (answer.type != msg::welcome) {
            std::fprintf(stderr, "qvo_load: %s was refused: %s\n",
                         qPrintable((*m_records)[size_t(controller->index)].name),
                         qPrintable(text));
            Q_EMIT finished(false);
            return;
        }
        (*m_records)[size_t(controller->index)].slot =
            WelcomeMessage::fromPayload(answer.payload).slot;
        ++m_welcomed;
        const auto offset = kBatchPeriod * controller->index / m_options.controllers;
        QTimer::singleShot(offset, Qt::PreciseTimer, this, [controller] {
            controller->startNs = nowNs();
            controller->timer->start();
        });
    }

    void tick(Controller *controller)
    {
        const qint64 total = m_options.eventsPerController();
        const double elapsed = double(nowNs() - controller->startNs) / 1e9;
        const qint64 due = std::min<qint64>(total, qint64(elapsed * m_options.rate));
        if (due > controller->sent) {
            InputBatchMessage batch;
            const qint64 ts = QDateTime::currentMSecsSinceEpoch();
            for (qint64 n = controller->sent; n < due; ++n) {
                const QList<InputEvent> &pattern = m_patterns[size_t(controller->index)];
                batch.events.append(pattern[n % pattern.size()]);
                batch.events.last().ts = ts;
            }
            const QString frame = batch.toMessage(controller->seq++).encode();
            ControllerRecord &record = (*m_records)[size_t(controller->index)];
            record.batchSizes.push_back(int(due - controller->sent));
            record.sentNs.push_back(nowNs());
            controller->socket->sendTextMessage(frame);
            controller->sent = due;
        }
        if (controller->sent == total) {
            controller->timer->stop();
            if (++m_done == m_options.controllers)
                Q_EMIT finished(true);
        }
    }

    quint16 m_port;
    QString m_pin;
    LoadOptions m_options;
    std::vector<ControllerRecord> *m_records;
    std::vector<QList<InputEvent>> m_patterns;
    std::vector<std::unique_ptr<Controller>> m_controllers;
    int m_welcomed = 0;
    int m_done = 0;
};

qint64 threadCpuNs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ns = [](const timeval &t) {
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_usec * 1000;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// Nearest-rank percentile of sorted values, in milliseconds.
double percentileMs(const std::vector<qint64> &sorted, double percent)
{
    const auto rank = size_t(std::ceil(percent / 100.0 * double(sorted.size())));
    return double(sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1]) / 1e6;
}

void printLatency(const char *label, std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%s: p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms, max %.3f ms\n", label,
                percentileMs(values, 50), percentileMs(values, 99), percentileMs(values, 99.9),
                double(values.back()) / 1e6);
}

// The host's start, with its failure as text (QCoro::waitFor cannot pass an exception on).
QCoro::Task<QString> startHost(HostSessionManager &host)
{
    try {
        co_await host.start();
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}

int runLoad(const LoadOptions &options)
{
    FrameStamper stamper;
    QCoreApplication::instance()->installEventFilter(&stamper);

    CallLogs callLogs;
    callLogs.byController.resize(size_t(options.controllers));
    std::vector<QList<InputEvent>> patterns;
    for (int i = 0; i < options.controllers; ++i) {
        patterns.push_back(mixedEvents(i, &callLogs.ownerOfCode));
        callLogs.byController[size_t(i)].doneNs.reserve(size_t(options.eventsPerController()));
    }
    HostSessionManager::Options hostOptions;
    hostOptions.port = 0;
    hostOptions.discoveryPort = 0;
    hostOptions.server.bindAddress = QHostAddress::LocalHost;
    hostOptions.hostName = QStringLiteral("qvo_load");
    hostOptions.deviceFactory = [&] {
        return SystemDevices{std::make_shared<TimedKeyboard>(&callLogs),
                             std::make_shared<TimedMouse>(&callLogs)};
    };
    HostSessionManager host(hostOptions);
    if (const QString error = QCoro::waitFor(startHost(host)); !error.isEmpty()) {
        std::fprintf(stderr, "qvo_load: the host did not start: %s\n", qPrintable(error));
        return 1;
    }

    std::vector<ControllerRecord> records(size_t(options.controllers));
    QThread thread;
    auto *controllers =
        new LoadControllers(host.port(), host.pin(), options, &records, std::move(patterns));
    controllers->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, controllers, &QObject::deleteLater);

    // Nothing but the host's own work runs on this thread until the controllers are done.
    QEventLoop loop;
    std::optional<bool> sent;
    QObject::connect(controllers, &LoadControllers::finished, &loop, [&](bool ok) {
        sent = ok;
        loop.quit();
    });
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(options.seconds) + kSetupLimit + kDrainLimit);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    const qint64 cpuBefore = threadCpuNs();
    const qint64 wallBefore = nowNs();
    thread.start();
    QMetaObject::invokeMethod(controllers, &LoadControllers::run, Qt::QueuedConnection);
    loop.exec();

    // The last frames may still be on their way.
    const qint64 expected = options.eventsPerController() * options.controllers;
    const auto handled = [&] {
        qint64 calls = 0;
        for (const CallLog &log : callLogs.byController)
            calls += qint64(log.doneNs.size());
        return calls;
    };
    const qint64 drainUntil = nowNs() + std::chrono::nanoseconds(kDrainLimit).count();
    while (sent.value_or(false) && handled() < expected && nowNs() < drainUntil)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    const qint64 cpuNs = threadCpuNs() - cpuBefore;
    const qint64 wallNs = nowNs() - wallBefore;

    QMetaObject::invokeMethod(controllers, &LoadControllers::closeAll, Qt::QueuedConnection);
    QCoro::waitFor(host.stop());
    thread.quit();
    thread.wait();
    QCoreApplication::instance()->removeEventFilter(&stamper);

    if (!sent.value_or(false) || handled() != expected) {
        std::fprintf(stderr, "qvo_load: only %lld of %lld events reached the devices in time\n",
                     static_cast<long long>(handled()), static_cast<long long>(expected));
        return 1;
    }

    std::vector<qint64> hostLatency;
    std::vector<qint64> endToEnd;
    qint64 firstFrameNs = std::numeric_limits<qint64>::max();
    qint64 lastCallNs = 0;
    size_t frames = 0;
    for (size_t index = 0; index < records.size(); ++index) {
        const ControllerRecord &record = records[index];
        const auto log = std::find_if(stamper.logs.begin(), stamper.logs.end(), [&](const auto &l) {
            return HelloMessage::fromPayload(QvoMessage::decode(l->hello).payload).deviceName ==
                   record.name;
        });
        const std::vector<qint64> &done = callLogs.byController[index].doneNs;
        if (log == stamper.logs.end() || (*log)->receivedNs.size() != record.batchSizes.size()) {
            std::fprintf(stderr, "qvo_load: the frames of %s cannot be matched\n",
                         qPrintable(record.name));
            return 1;
        }
        const std::vector<qint64> &received = (*log)->receivedNs;
        size_t call = 0;
        for (size_t batch = 0; batch < received.size(); ++batch) {
            for (int n = 0; n < record.batchSizes[batch]; ++n, ++call) {
                hostLatency.push_back(done[call] - received[batch]);
                endToEnd.push_back(done[call] - record.sentNs[batch]);
            }
        }
        frames += received.size();
        firstFrameNs = std::min(firstFrameNs, received.front());
        lastCallNs = std::max(lastCallNs, done.back());
    }

    std::printf("qvo_load: %d controllers x %d events/s for %.1f s over 127.0.0.1\n",
                options.controllers, options.rate, options.seconds);
    std::printf("events: %lld in %zu frames (%.1f per frame), handled at %.0f events/s\n",
                static_cast<long long>(expected), frames, double(expected) / double(frames),
                double(expected) / (double(lastCallNs - firstFrameNs) / 1e9));
    printLatency("host, frame received -> device call returned", hostLatency);
    printLatency("loopback, frame sent -> device call returned", endToEnd);
    std::printf("host thread CPU: %.3f s over %.3f s (%.1f %% of one core)\n", double(cpuNs) / 1e9,
                double(wallNs) / 1e9, 100.0 * double(cpuNs) / double(wallNs));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // One line per controller joining would only interleave with the report.
    QLoggingCategory::setFilterRules(QStringLiteral("qvo.host.sessions.info=false"));
    const auto options = LoadOptions::parse(QCoreApplication::arguments().mid(1));
    if (!options) {
        std::fputs("Usage: qvo_load [--controllers 1-4] [--rate EVENTS_PER_S] [--seconds S]\n",
                   stderr);
        return 2;
    }
    return runLoad(*options);
}

#include "qvo_load.moc"
