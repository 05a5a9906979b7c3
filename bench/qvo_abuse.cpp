// qvo_abuse: a real `qovara host` on loopback against what a hostile program on the network can
// do without knowing the PIN (and, for malformed frames and a silent controller, with it). For each
// scenario a fresh host is started; a controller from 127.0.0.1 is welcomed first and pings it
// every 20 ms, and a second controller from 127.0.0.1 tries to join every 500 ms (with the PIN and
// the one-time token of the code on show, as a controller that scanned it) while the abuse
// runs from other loopback addresses (127.0.0.2 and up). Prints one row per scenario: the real
// controllers welcomed and how fast, the ping round trip p50/p99, the host's RSS and open file
// descriptors before (for the TLS flood: after one TLS handshake, as TLS stays loaded from then on),
// at the peak and after, and how the host ended.
//
//   qvo_abuse [--qovara PATH] [--only SCENARIO] [--seconds S]
//
// Scenarios: idle, reconnect, slowloris, lf_heads, wrong_pin, page_flood, big_store_page_flood,
// unread_pongs, malformed, oversize, silent, tls_flood.
// Everything stays on 127.0.0.0/8; each scenario is bounded in connections, frames and time (S
// seconds of abuse, default 5, at most 60; the silent controller waits at most 20 s to be
// dropped).

#include "protocol/input_event.h"
#include "protocol/json.h"
#include "protocol/pairing_payload.h"
#include "protocol/session_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <utility>
#include <vector>

using namespace qvo;
using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kPingPeriod{20};
constexpr std::chrono::milliseconds kProbePeriod{500};
constexpr std::chrono::milliseconds kProbeLimit{3000};
constexpr std::chrono::milliseconds kSampleEvery{50};
constexpr std::chrono::milliseconds kHostStartLimit{10000};
constexpr std::chrono::milliseconds kSettleLimit{5000};
constexpr std::chrono::milliseconds kHeapSettle{3500};
constexpr std::chrono::milliseconds kSilentLimit{20000};
// Connections each scenario may open in all, reconnections included.
constexpr int kMaxDials = 50000;

rlim_t originalFileLimit = 0;

// Runs the event loop until `done` holds or `limit` has passed; tells which.
bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void runFor(std::chrono::milliseconds duration)
{
    runUntil([] { return false; }, duration);
}

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// An attacker's source address: 127.0.0.2 and up, four connections to an address at most unless
// `perAddress` says otherwise.
QHostAddress attackerAddress(int index, int perAddress = 4)
{
    return QHostAddress(quint32(0x7f000002 + index / perAddress % 250));
}

struct Usage {
    long rssKb = 0;
    int fds = 0;
};

Usage usageOf(qint64 pid)
{
    Usage usage;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                usage.rssKb = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    usage.fds = int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                        .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                        .size());
    return usage;
}

// `qovara host --json` on a free port, with the open-file limit the bench itself started with.
class Host {
public:
    // `environment`: the host's own, a private settings folder for instance; empty: the bench's.
    bool start(const QString &program, const QProcessEnvironment &environment = {})
    {
        m_process.setProgram(program);
        if (!environment.isEmpty())
            m_process.setProcessEnvironment(environment);
        m_process.setArguments({QStringLiteral("host"), QStringLiteral("--port"),
                                QStringLiteral("0"), QStringLiteral("--discovery-port"),
                                QStringLiteral("0"), QStringLiteral("--tls-port"),
                                QStringLiteral("0"), QStringLiteral("--json")});
        m_process.setChildProcessModifier([] {
            rlimit limit{};
            getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = originalFileLimit;
            setrlimit(RLIMIT_NOFILE, &limit);
        });
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readEvents(); });
        m_process.start();
        if (!runUntil([this] { return m_port != 0 || m_process.state() == QProcess::NotRunning; },
                      kHostStartLimit)) {
            m_process.kill();
            return false;
        }
        return m_port != 0;
    }

    // How the host ended after "quit": "ok", or what went wrong.
    QString stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return ended(QStringLiteral("died during the run"));
        m_process.write("quit\n");
        if (!runUntil([this] { return m_process.state() == QProcess::NotRunning; }, 5s)) {
            m_process.kill();
            m_process.waitForFinished(2000);
            return QStringLiteral("hung on quit");
        }
        return ended(QString());
    }

    qint64 pid() const { return m_process.processId(); }
    quint16 port() const { return m_port; }
    quint16 tlsPort() const { return m_tlsPort; }
    const QString &token() const { return m_token; }
    QString pin() const { return m_pin; }
    bool sawEvent(const char *name) const { return m_events.contains(QLatin1String(name)); }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QString ended(const QString &prefix)
    {
        if (m_process.exitStatus() == QProcess::CrashExit)
            return QStringLiteral("CRASHED ") + prefix;
        if (m_process.exitCode() != 0)
            return QStringLiteral("exit %1 %2").arg(m_process.exitCode()).arg(prefix);
        return prefix.isEmpty() ? QStringLiteral("ok") : prefix;
    }

    void readEvents()
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine();
            try {
                const Json event = parseJson(line.trimmed().toStdString());
                const QString name = json::optionalString(event, "event", QString());
                m_events.insert(name);
                // The one-time token of the code on show, renewed each time a probe spends it.
                if (name == QLatin1String("started") || name == QLatin1String("pairing_changed")) {
                    if (const auto qr = event.find("qr"); qr != event.end() && qr->is_string()) {
                        if (const auto code = PairingPayload::tryParse(toQString(qr->get<std::string>())))
                            m_token = code->token();
                    }
                }
                if (name == QLatin1String("started")) {
                    m_port = quint16(json::optionalInteger(event, "port", 0));
                    m_pin = json::optionalString(event, "pin", QString());
                    if (const auto tls = event.find("tlsPort");
                        tls != event.end() && tls->is_number_integer())
                        m_tlsPort = tls->get<quint16>();
                }
            } catch (const FormatError &) {
            }
        }
    }

    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    QString m_pin;
    QString m_token;
    QSet<QString> m_events;
};

HelloMessage hello(const QString &pin, const QString &deviceId, const QString &token = QString())
{
    return HelloMessage{.deviceId = deviceId,
                        .deviceName = QStringLiteral("qvo_abuse"),
                        .platform = QStringLiteral("linux"),
                        .pin = pin,
                        .token = token,
                        .capabilities = {}};
}

// A real controller on QWebSocket from 127.0.0.1: joins, and pings while asked to.
class Controller {
public:
    // With a `token`, as a controller that scanned the host's code says hello.
    Controller(quint16 port, const QString &pin, const QString &deviceId,
               const QString &token = QString())
    {
        QObject::connect(&m_socket, &QWebSocket::connected, [this, pin, deviceId, token] {
            m_socket.sendTextMessage(hello(pin, deviceId, token).toMessage(1).encode());
        });
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            try {
                const QvoMessage message = QvoMessage::decode(text);
                if (message.type == msg::welcome) {
                    m_welcomeMs = msSince(m_clock);
                } else if (message.type == msg::reject) {
                    m_rejected = RejectMessage::fromPayload(message.payload).reason;
                } else if (message.type == msg::pong && m_sent.contains(message.seq)) {
                    m_rtts.push_back(double(m_clock.nsecsElapsed() - m_sent.take(message.seq)) /
                                     1e6);
                }
            } catch (const FormatError &) {
            }
        });
        QObject::connect(&m_socket, &QWebSocket::disconnected, [this] { m_closed = true; });
        m_clock.start();
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
    }
    ~Controller() { m_socket.abort(); }

    bool settled() const { return m_welcomeMs || m_rejected || m_closed; }
    std::optional<double> welcomeMs() const { return m_welcomeMs; }
    QString outcome() const
    {
        return m_welcomeMs  ? QStringLiteral("welcomed")
               : m_rejected ? QStringLiteral("rejected: ") + *m_rejected
               : m_closed   ? QStringLiteral("closed")
                            : QStringLiteral("no answer");
    }

    void ping()
    {
        if (!m_welcomeMs || m_closed)
            return;
        m_sent.insert(++m_seq, m_clock.nsecsElapsed());
        m_socket.sendTextMessage(pingMessage(m_seq).encode());
    }
    std::vector<double> takeRtts() { return std::exchange(m_rtts, {}); }
    int unanswered() const { return int(m_sent.size()); }

private:
    QWebSocket m_socket;
    QElapsedTimer m_clock;
    std::optional<double> m_welcomeMs;
    std::optional<QString> m_rejected;
    bool m_closed = false;
    qint64 m_seq = 1;
    QHash<qint64, qint64> m_sent;
    std::vector<double> m_rtts;
};

// A WebSocket client written by hand on a TCP socket bound to a chosen loopback address, so that
// the abuse comes from many addresses and may break every rule of the protocol.
class RawPeer : public QObject {
public:
    enum class Upgrade { no, yes };

    RawPeer(const QHostAddress &from, quint16 port, Upgrade upgrade, QObject *parent)
        : QObject(parent)
    {
        m_socket.bind(from, 0);
        connect(&m_socket, &QTcpSocket::connected, this, [this, port, upgrade] {
            if (upgrade == Upgrade::yes) {
                m_socket.write(QStringLiteral("GET / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n"
                                              "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                              "Sec-WebSocket-Version: 13\r\n\r\n")
                                   .arg(port)
                                   .toLatin1());
            }
            if (onConnected)
                onConnected();
        });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { end(); });
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { end(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    // Going with the scenario is not the host dropping this peer: nobody is told.
    ~RawPeer() override { m_socket.disconnect(); }

    // A masked frame, as a client must send it; `fin` false starts or continues a fragmented one.
    void sendFrame(quint8 opcode, const QByteArray &payload, bool fin = true)
    {
        m_socket.write(frameHeader(opcode, quint64(payload.size()), fin) + masked(payload));
    }
    static QByteArray frameHeader(quint8 opcode, quint64 size, bool fin = true)
    {
        QByteArray header;
        header.append(char((fin ? 0x80 : 0) | opcode));
        if (size < 126) {
            header.append(char(0x80 | size));
        } else if (size <= 0xffff) {
            header.append(char(0x80 | 126));
            header.append(char(size >> 8)).append(char(size));
        } else {
            header.append(char(0x80 | 127));
            for (int shift = 56; shift >= 0; shift -= 8)
                header.append(char(size >> shift));
        }
        return header.append(QByteArray(kMask, 4));
    }
    static QByteArray masked(QByteArray payload)
    {
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(payload[i] ^ kMask[i % 4]);
        return payload;
    }
    void sendText(const QString &text) { sendFrame(0x1, text.toUtf8()); }
    // A small receive window, set before the connection opens.
    void setReceiveWindow(int bytes)
    {
        m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, bytes);
    }
    // Reads nothing more from now on: what the host sends piles up in TCP, then on the host.
    void stopReading()
    {
        m_reading = false;
        m_socket.setReadBufferSize(1);
    }
    void write(const QByteArray &bytes) { m_socket.write(bytes); }
    qint64 pendingBytes() const { return m_socket.bytesToWrite(); }
    bool isOpen() const { return !m_ended; }

    std::function<void()> onConnected;
    std::function<void()> onUpgraded;
    // A plain HTTP answer's status line, once its head is in.
    std::function<void(const QByteArray &)> onAnswer;
    std::function<void(const QvoMessage &)> onMessage;
    std::function<void()> onEnded;

private:
    static constexpr char kMask[4] = {0x12, 0x34, 0x56, 0x78};

    void read()
    {
        if (!m_reading)
            return;
        m_buffer += m_socket.readAll();
        if (!m_upgraded) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            if (!m_buffer.startsWith("HTTP/1.1 101")) {
                if (onAnswer)
                    onAnswer(m_buffer.left(m_buffer.indexOf("\r\n")));
                m_socket.abort();
                return;
            }
            m_upgraded = true;
            m_buffer.remove(0, end + 4);
            if (onUpgraded)
                onUpgraded();
        }
        // The host's frames: unmasked, small, text.
        while (m_buffer.size() >= 2) {
            quint64 size = quint8(m_buffer[1]) & 0x7f;
            qsizetype at = 2;
            if (size == 126) {
                if (m_buffer.size() < 4)
                    return;
                size = quint64(quint8(m_buffer[2])) << 8 | quint8(m_buffer[3]);
                at = 4;
            } else if (size == 127) {
                if (m_buffer.size() < 10)
                    return;
                size = 0;
                for (int i = 2; i < 10; ++i)
                    size = size << 8 | quint8(m_buffer[i]);
                at = 10;
            }
            if (quint64(m_buffer.size() - at) < size)
                return;
            const QByteArray payload = m_buffer.mid(at, qsizetype(size));
            const int opcode = m_buffer[0] & 0x0f;
            m_buffer.remove(0, at + qsizetype(size));
            if (opcode == 0x1 && onMessage) {
                try {
                    onMessage(QvoMessage::decodeUtf8(payload.toStdString()));
                } catch (const FormatError &) {
                }
            }
        }
    }

    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        if (onEnded)
            onEnded();
        deleteLater();
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_upgraded = false;
    bool m_ended = false;
    bool m_reading = true;
};

// The abuse of one scenario: started once the pinging controller is welcomed, stopped after the
// scenario's time (or earlier, when it has done all it meant to).
struct Abuse {
    QString name;
    // Starts the abuse; `attackers` owns every peer, `done` may be set when it has finished.
    std::function<void(QObject *attackers, quint16 port, const QString &pin, bool *done)> start;
    // What the abuse did, for the table: counts of connections, frames, drops.
    std::function<QString()> summary;
    // Instead of `start`, for abuse of the host's TLS listener: started with its port.
    std::function<void(QObject *attackers, quint16 tlsPort, bool *done)> startTls;
    // Before the host starts: prepares what it finds (its settings, its stored layouts) and
    // gives its environment; none: the host runs with the bench's environment.
    std::function<std::optional<QProcessEnvironment>(const QString &program)> prepare;
};

struct Row {
    QString name;
    QString did;
    int probes = 0;
    int welcomed = 0;
    std::vector<double> welcomeMs;
    QString firstRefusal;
    std::vector<double> rtts;
    int pingsLost = 0;
    Usage before, peak, after;
    QString host;
};

bool handshakeOnce(quint16 tlsPort)
{
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), tlsPort);
    const bool encrypted = runUntil([&] { return socket.isEncrypted(); }, kProbeLimit);
    socket.disconnectFromHost();
    runUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, kProbeLimit);
    return encrypted;
}

Row run(const QString &program, Abuse &abuse, std::chrono::milliseconds duration)
{
    Row row;
    row.name = abuse.name;
    Host host;
    QProcessEnvironment environment;
    if (abuse.prepare) {
        const auto prepared = abuse.prepare(program);
        if (!prepared) {
            row.host = QStringLiteral("could not prepare the host");
            return row;
        }
        environment = *prepared;
    }
    if (!host.start(program, environment)) {
        row.host =
            QStringLiteral("did not start: ") + QString::fromLocal8Bit(host.errors()).trimmed();
        return row;
    }
    Controller pinger(host.port(), host.pin(), QStringLiteral("abuse-pinger"));
    if (!runUntil([&] { return pinger.settled(); }, kProbeLimit) || !pinger.welcomeMs()) {
        row.host = QStringLiteral("pinger not welcomed: ") + pinger.outcome();
        host.stop();
        return row;
    }
    runFor(200ms); // the host settles after the welcome
    if (abuse.startTls) {
        // The TLS libraries stay loaded once the host has made its first handshake: the row
        // compares the host with TLS in use before and after the flood.
        if (!handshakeOnce(host.tlsPort())) {
            row.host = QStringLiteral("no TLS handshake before the abuse");
            host.stop();
            return row;
        }
        runFor(kHeapSettle);
    }
    row.before = usageOf(host.pid());
    row.peak = row.before;

    QTimer pingTimer;
    QObject::connect(&pingTimer, &QTimer::timeout, [&] { pinger.ping(); });
    pingTimer.start(kPingPeriod);
    QTimer sampleTimer;
    QObject::connect(&sampleTimer, &QTimer::timeout, [&] {
        const Usage now = usageOf(host.pid());
        row.peak.rssKb = std::max(row.peak.rssKb, now.rssKb);
        row.peak.fds = std::max(row.peak.fds, now.fds);
    });
    sampleTimer.start(kSampleEvery);

    auto attackers = std::make_unique<QObject>();
    bool done = false;
    if (abuse.startTls)
        abuse.startTls(attackers.get(), host.tlsPort(), &done);
    else
        abuse.start(attackers.get(), host.port(), host.pin(), &done);

    // A real controller tries to join every half second while the abuse goes on.
    std::unique_ptr<Controller> probe;
    QElapsedTimer probeClock;
    const auto settleProbe = [&] {
        if (!probe)
            return;
        ++row.probes;
        if (probe->welcomeMs()) {
            ++row.welcomed;
            row.welcomeMs.push_back(*probe->welcomeMs());
        } else if (row.firstRefusal.isEmpty()) {
            row.firstRefusal = probe->outcome();
        }
        probe.reset();
    };
    QElapsedTimer clock;
    clock.start();
    int probeCount = 0;
    while (!done && clock.elapsed() < duration.count()) {
        if (!probe && probeClock.isValid() && probeClock.elapsed() < kProbePeriod.count()) {
            runFor(5ms);
            continue;
        }
        if (!probe) {
            probe = std::make_unique<Controller>(host.port(), host.pin(),
                                                 QStringLiteral("abuse-probe-%1").arg(++probeCount),
                                                 host.token());
            probeClock.start();
        }
        runUntil([&] { return done || probe->settled(); }, 10ms);
        if (probe->settled() || probeClock.elapsed() >= kProbeLimit.count())
            settleProbe();
    }
    if (probe && runUntil([&] { return probe->settled(); }, kProbeLimit))
        settleProbe();
    probe.reset();
    row.did = abuse.summary();
    row.rtts = pinger.takeRtts();
    row.pingsLost = pinger.unanswered();

    // The abuse ends: every attacker goes, and the host should return to where it started.
    attackers.reset();
    pingTimer.stop();
    runUntil([&] { return usageOf(host.pid()).fds <= row.before.fds; }, kSettleLimit);
    sampleTimer.stop();
    // The host gives its heap back once no connection has come for its request time and a second.
    runFor(kHeapSettle);
    row.after = usageOf(host.pid());
    if (host.sawEvent("pin_guessing"))
        row.did += QStringLiteral(", host told pin_guessing");
    row.host = host.stop();
    return row;
}

// TCP connections that never send a byte, four from an address; with `reconnect`, each one the
// host drops is opened again at once.
Abuse idleSockets(const QString &name, int count, bool reconnect)
{
    auto state = std::make_shared<std::pair<int, int>>(0, 0); // dials, dropped by the host
    Abuse abuse;
    abuse.name = name;
    abuse.start = [state, count, reconnect](QObject *attackers, quint16 port, const QString &,
                                            bool *) {
        auto dial = std::make_shared<std::function<void(int)>>();
        *dial = [=](int index) {
            if (state->first >= kMaxDials)
                return;
            ++state->first;
            auto *peer = new RawPeer(attackerAddress(index), port, RawPeer::Upgrade::no, attackers);
            peer->onEnded = [=] {
                ++state->second;
                if (reconnect)
                    QTimer::singleShot(0, attackers, [=] { (*dial)(index); });
            };
        };
        for (int i = 0; i < count; ++i)
            (*dial)(i);
    };
    abuse.summary = [state] {
        return QStringLiteral("%1 connections, %2 dropped by host")
            .arg(state->first)
            .arg(state->second);
    };
    return abuse;
}

// Upgrade requests whose head ends in bare line feeds, 22 from each of 50 addresses, each followed
// by 256 KiB that never end the head and opened again 100 ms after the host drops it: the
// WebSocket server waits for CRLF CRLF, so such a socket must never leave the host's limits.
Abuse lfHeads()
{
    struct State {
        int dials = 0;
        int badRequests = 0;
        int dropped = 0;
    };
    auto state = std::make_shared<State>();
    Abuse abuse;
    abuse.name = QStringLiteral("1,100 bare-LF upgrade heads");
    abuse.start = [state](QObject *attackers, quint16 port, const QString &, bool *) {
        static const QByteArray head =
            "GET / HTTP/1.1\nHost: 127.0.0.1\nUpgrade: websocket\nConnection: Upgrade\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\nSec-WebSocket-Version: 13\n\n" +
            QByteArray(256 << 10, 'a');
        auto dial = std::make_shared<std::function<void(int)>>();
        *dial = [=](int index) {
            if (state->dials >= kMaxDials)
                return;
            ++state->dials;
            auto *peer =
                new RawPeer(attackerAddress(index, 22), port, RawPeer::Upgrade::no, attackers);
            peer->onConnected = [=] { peer->write(head); };
            peer->onAnswer = [=](const QByteArray &status) {
                state->badRequests += status.startsWith("HTTP/1.1 400") ? 1 : 0;
            };
            peer->onEnded = [=] {
                ++state->dropped;
                QTimer::singleShot(100, attackers, [=] { (*dial)(index); });
            };
        };
        for (int i = 0; i < 1100; ++i)
            (*dial)(i);
    };
    abuse.summary = [state] {
        return QStringLiteral("%1 connections, %2 answered 400, %3 dropped, %4 open at the end")
            .arg(state->dials)
            .arg(state->badRequests)
            .arg(state->dropped - state->badRequests)
            .arg(state->dials - state->dropped);
    };
    return abuse;
}

// 200 TLS connections from 50 addresses that finish their handshake and then say nothing, each
// opened again at once when the host drops it: a storm of handshakes, the costly part of TLS.
Abuse tlsHandshakeFlood()
{
    auto state = std::make_shared<std::array<int, 3>>(); // dials, handshakes done, dropped
    Abuse abuse;
    abuse.name = QStringLiteral("200 TLS handshakes reconnecting at once");
    abuse.startTls = [state](QObject *attackers, quint16 tlsPort, bool *) {
        auto dial = std::make_shared<std::function<void(int)>>();
        *dial = [=](int index) {
            if ((*state)[0] >= kMaxDials || tlsPort == 0)
                return;
            ++(*state)[0];
            auto *socket = new QSslSocket(attackers);
            socket->setPeerVerifyMode(QSslSocket::VerifyNone);
            socket->bind(attackerAddress(index), 0);
            QObject::connect(socket, &QSslSocket::encrypted, [state] { ++(*state)[1]; });
            QObject::connect(socket, &QSslSocket::disconnected, socket, [=] {
                ++(*state)[2];
                socket->deleteLater();
                QTimer::singleShot(0, attackers, [=] { (*dial)(index); });
            });
            socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), tlsPort);
        };
        for (int i = 0; i < 200; ++i)
            (*dial)(i);
    };
    abuse.summary = [state] {
        return QStringLiteral("%1 connections, %2 handshakes, %3 dropped by host")
            .arg((*state)[0])
            .arg((*state)[1])
            .arg((*state)[2]);
    };
    return abuse;
}

// 200 connections from 50 addresses that send their request one byte every 100 ms and never end
// it (the reconnecting kind is the storm above).
Abuse slowloris()
{
    auto state = std::make_shared<std::pair<int, int>>(0, 0);
    Abuse abuse;
    abuse.name = QStringLiteral("200 slowloris");
    abuse.start = [state](QObject *attackers, quint16 port, const QString &, bool *) {
        static const QByteArray request =
            "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
            "X-Padding: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
        for (int i = 0; i < 200; ++i) {
            ++state->first;
            auto *peer = new RawPeer(attackerAddress(i), port, RawPeer::Upgrade::no, attackers);
            auto *drip = new QTimer(peer);
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(drip, &QTimer::timeout, peer, [=] {
                peer->write(request.mid(*sent % request.size(), 1));
                ++*sent;
            });
            peer->onConnected = [drip] { drip->start(100); };
            peer->onEnded = [=] { ++state->second; };
        }
    };
    abuse.summary = [state] {
        return QStringLiteral("%1 connections, %2 dropped by host")
            .arg(state->first)
            .arg(state->second);
    };
    return abuse;
}

// Browsers gone wild: 64 connections at a time from 200 addresses fetch the page and the
// layouts list, each followed at once by the next request from the next address.
Abuse pageFlood()
{
    constexpr int kFetchers = 64;
    struct State {
        int requests = 0;
        int served = 0;
        int refused = 0;
    };
    auto state = std::make_shared<State>();
    Abuse abuse;
    abuse.name = QStringLiteral("page-request flood");
    abuse.start = [state](QObject *attackers, quint16 port, const QString &, bool *) {
        auto dial = std::make_shared<std::function<void(int)>>();
        *dial = [=](int index) {
            if (state->requests >= kMaxDials)
                return;
            ++state->requests;
            auto *peer =
                new RawPeer(attackerAddress(index, 1), port, RawPeer::Upgrade::no, attackers);
            const QByteArray path = index % 2 ? "/play/layouts.json" : "/play/";
            peer->onConnected = [=] {
                peer->write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                            QByteArray::number(port) + "\r\n\r\n");
            };
            auto answered = std::make_shared<bool>(false);
            peer->onAnswer = [=](const QByteArray &status) {
                *answered = status.startsWith("HTTP/1.1 200");
            };
            peer->onEnded = [=] {
                ++(*answered ? state->served : state->refused);
                QTimer::singleShot(0, attackers, [=] { (*dial)((index + kFetchers) % 200); });
            };
        };
        for (int i = 0; i < kFetchers; ++i)
            (*dial)(i);
    };
    abuse.summary = [state] {
        return QStringLiteral("%1 requests, %2 served, %3 refused")
            .arg(state->requests)
            .arg(state->served)
            .arg(state->refused);
    };
    return abuse;
}

// A layout of 256 buttons as `qovara layouts import` reads it, about 30 KB.
QByteArray bigLayout(int index)
{
    QByteArray elements;
    for (int i = 0; i < 256; ++i) {
        elements += QStringLiteral(R"(%1{"id":"b%2","type":"button","x":%3,"y":%4,"w":0.05,"h":0.05,)"
                                   R"("label":"Button %2","config":{"code":"KEY_A","target":"keyboard"}})")
                        .arg(i ? "," : "")
                        .arg(i)
                        .arg(double(i % 16) / 16)
                        .arg(double(i / 16) / 16)
                        .toUtf8();
    }
    return QStringLiteral(R"({"version":1,"layout":{"id":"big.%1","name":"Big %1","category":"Custom",)")
               .arg(index)
               .toUtf8() +
           R"("elements":[)" + elements + "]}}";
}

// Eight browsers fetch the layouts list over and over from a store of 20 layouts of 256 buttons
// each (about 0.6 MB of JSON), from 200 addresses, while a controller pings.
Abuse bigStorePageFlood()
{
    constexpr int kFetchers = 8;
    struct State {
        int requests = 0;
        int served = 0;
        int refused = 0;
        QTemporaryDir settings;
    };
    auto state = std::make_shared<State>();
    Abuse abuse;
    abuse.name = QStringLiteral("layouts.json flood, 20 stored layouts of 256 buttons");
    abuse.prepare = [state](const QString &program) -> std::optional<QProcessEnvironment> {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), state->settings.path());
        for (int i = 0; i < 20; ++i) {
            QProcess import;
            import.setProcessEnvironment(environment);
            import.start(program, {QStringLiteral("layouts"), QStringLiteral("import"),
                                   QStringLiteral("-")});
            import.write(bigLayout(i));
            import.closeWriteChannel();
            if (!import.waitForFinished(10000) || import.exitCode() != 0)
                return std::nullopt;
        }
        return environment;
    };
    abuse.start = [state](QObject *attackers, quint16 port, const QString &, bool *) {
        auto dial = std::make_shared<std::function<void(int)>>();
        *dial = [=](int index) {
            if (state->requests >= kMaxDials)
                return;
            ++state->requests;
            auto *peer =
                new RawPeer(attackerAddress(index, 1), port, RawPeer::Upgrade::no, attackers);
            peer->onConnected = [=] {
                peer->write("GET /play/layouts.json HTTP/1.1\r\nHost: 127.0.0.1:" +
                            QByteArray::number(port) + "\r\n\r\n");
            };
            auto answered = std::make_shared<bool>(false);
            peer->onAnswer = [=](const QByteArray &status) {
                *answered = status.startsWith("HTTP/1.1 200");
            };
            peer->onEnded = [=] {
                ++(*answered ? state->served : state->refused);
                QTimer::singleShot(0, attackers, [=] { (*dial)((index + kFetchers) % 200); });
            };
        };
        for (int i = 0; i < kFetchers; ++i)
            (*dial)(i);
    };
    abuse.summary = [state] {
        return QStringLiteral("%1 requests, %2 served, %3 refused")
            .arg(state->requests)
            .arg(state->served)
            .arg(state->refused);
    };
    return abuse;
}

// A welcomed controller with a 4 KB receive window sends pings as fast as the host takes them
// and never reads a pong: what waits for it on the host must stay bounded.
Abuse unreadPongs()
{
    struct State {
        qint64 pings = 0;
        QElapsedTimer since;
        std::optional<double> cutAfterMs;
    };
    auto state = std::make_shared<State>();
    Abuse abuse;
    abuse.name = QStringLiteral("pings whose pongs are never read");
    abuse.start = [state](QObject *attackers, quint16 port, const QString &pin, bool *) {
        auto *peer = new RawPeer(QHostAddress(QStringLiteral("127.0.0.2")), port,
                                 RawPeer::Upgrade::yes, attackers);
        peer->setReceiveWindow(4096);
        auto *pump = new QTimer(peer);
        QObject::connect(pump, &QTimer::timeout, peer, [=] {
            for (int i = 0; i < 500 && peer->pendingBytes() < (1 << 20); ++i)
                peer->sendText(pingMessage(++state->pings).encode());
        });
        peer->onUpgraded = [=] {
            peer->sendText(hello(pin, QStringLiteral("abuse-unread")).toMessage(1).encode());
        };
        peer->onMessage = [=](const QvoMessage &message) {
            if (message.type != msg::welcome)
                return;
            peer->stopReading();
            state->since.start();
            pump->start(2);
        };
        peer->onEnded = [=] {
            if (state->since.isValid())
                state->cutAfterMs = msSince(state->since);
        };
    };
    abuse.summary = [state] {
        return QStringLiteral("%1 pings, ").arg(state->pings) +
               (state->cutAfterMs ? QStringLiteral("cut by host after %1 s")
                                        .arg(*state->cutAfterMs / 1000, 0, 'f', 1)
                                  : QStringLiteral("NOT cut"));
    };
    return abuse;
}

// Hellos with wrong PINs from 200 addresses, 16 at a time (below the host's cap on waiting
// sockets, which would otherwise turn this into the reconnect storm): each refused guesser is
// followed at once by one from the next address.
Abuse wrongPinFlood()
{
    constexpr int kGuessers = 16;
    auto state = std::make_shared<std::pair<int, int>>(0, 0); // hellos sent, rejects received
    Abuse abuse;
    abuse.name = QStringLiteral("wrong-PIN flood");
    abuse.start = [state](QObject *attackers, quint16 port, const QString &pin, bool *) {
        auto dial = std::make_shared<std::function<void(int)>>();
        *dial = [=](int index) {
            if (state->first >= 5000)
                return;
            auto *peer =
                new RawPeer(attackerAddress(index, 1), port, RawPeer::Upgrade::yes, attackers);
            peer->onUpgraded = [=] {
                ++state->first;
                const QString wrong = QStringLiteral("%1").arg((pin.toInt() + 1 + index) % 1000000,
                                                               6, 10, QChar(u'0'));
                peer->sendText(
                    hello(wrong, QStringLiteral("guesser-%1").arg(index)).toMessage(1).encode());
            };
            peer->onMessage = [=](const QvoMessage &message) {
                if (message.type == msg::reject)
                    ++state->second;
            };
            // The next guess comes from the next address, round the 200.
            peer->onEnded = [=] {
                QTimer::singleShot(0, attackers, [=] { (*dial)((index + kGuessers) % 200); });
            };
        };
        for (int i = 0; i < kGuessers; ++i)
            (*dial)(i);
    };
    abuse.summary = [state] {
        return QStringLiteral("%1 wrong hellos, %2 rejects").arg(state->first).arg(state->second);
    };
    return abuse;
}

// Frames that do not decode, or decode to something the host must refuse.
QList<QByteArray> malformedFrames()
{
    QByteArray unknownKeys = R"({"type":"input","seq":2,"payload":{"events":[)";
    for (int i = 0; i < 200; ++i)
        unknownKeys +=
            QStringLiteral(
                R"(%1{"target":"keyboard","kind":"button","code":"KEY_NOPE_%2","state":"down"})")
                .arg(i ? "," : "")
                .arg(i)
                .toUtf8();
    unknownKeys += "]}}";
    QByteArray tooMany = R"({"type":"input","seq":3,"payload":{"events":[)";
    for (int i = 0; i < 1001; ++i)
        tooMany +=
            QByteArray(i ? "," : "") + R"({"target":"mouse","kind":"pointer","dx":1,"dy":1})";
    tooMany += "]}}";
    return {
        "",
        "{",
        "null",
        "[]",
        "\xff\xfe\xfd",
        R"({"type":5})",
        R"({"v":"x","type":"ping"})",
        R"({"type":"ping","seq":1e400})",
        R"({"type":"input","payload":{"events":5}})",
        R"({"type":"input","payload":{"events":[{"target":"keyboard"}]}})",
        R"({"type":"input","payload":{"events":[{"target":"mouse","kind":"scroll","dx":0,"dy":1e308}]}})",
        R"({"type":"input","payload":{"events":[{"target":"mouse","kind":"pointer","dx":-1e12,"dy":4e4}]}})",
        R"({"type":"hello","payload":{}})",
        R"({"type":"layout_info","payload":{"layoutName":7}})",
        R"({"type":"welcome","payload":{"slot":-1}})",
        R"({"type":"no_such_type","payload":{}})",
        QByteArray(4000, '['),
        unknownKeys,
        tooMany,
    };
}

// 20,000 malformed frames from a welcomed controller that knows the PIN, re-joining whenever the
// host closes it.
Abuse malformed()
{
    struct State {
        int sent = 0;
        int joins = 0;
        int closes = 0;
    };
    auto state = std::make_shared<State>();
    Abuse abuse;
    abuse.name = QStringLiteral("20,000 malformed frames");
    abuse.start = [state](QObject *attackers, quint16 port, const QString &pin, bool *done) {
        const QList<QByteArray> frames = malformedFrames();
        auto dial = std::make_shared<std::function<void()>>();
        *dial = [=] {
            if (state->sent >= 20000) {
                *done = true;
                return;
            }
            auto *peer = new RawPeer(QHostAddress(QStringLiteral("127.0.0.2")), port,
                                     RawPeer::Upgrade::yes, attackers);
            auto *pump = new QTimer(peer);
            QObject::connect(pump, &QTimer::timeout, peer, [=] {
                // A burst per tick, as long as the host keeps reading.
                for (int i = 0; i < 100 && state->sent < 20000 && peer->pendingBytes() < (1 << 20);
                     ++i) {
                    const QByteArray &frame = frames[state->sent % frames.size()];
                    peer->sendFrame(frame == "\xff\xfe\xfd" ? 0x2 : 0x1, frame);
                    ++state->sent;
                }
                if (state->sent >= 20000 && peer->pendingBytes() == 0)
                    *done = true;
            });
            peer->onUpgraded = [=] {
                peer->sendText(hello(pin, QStringLiteral("abuse-malformed")).toMessage(1).encode());
            };
            peer->onMessage = [=](const QvoMessage &message) {
                if (message.type == msg::welcome) {
                    ++state->joins;
                    pump->start(5);
                }
            };
            peer->onEnded = [=] {
                ++state->closes;
                QTimer::singleShot(50, attackers, [=] { (*dial)(); });
            };
        };
        (*dial)();
    };
    abuse.summary = [state] {
        return QStringLiteral("%1 frames, %2 joins, %3 closed by host")
            .arg(state->sent)
            .arg(state->joins)
            .arg(state->closes);
    };
    return abuse;
}

// Frames beyond the host's 1 MiB limit, before and after a welcome: a 4 MiB text frame, a header
// claiming 2^62 bytes, a message of three 512 KiB fragments, and a 1 MiB nest of brackets just
// under the limit.
Abuse oversize()
{
    struct State {
        int sent = 0;
        int closes = 0;
    };
    auto state = std::make_shared<State>();
    Abuse abuse;
    abuse.name = QStringLiteral("oversize frames");
    abuse.start = [state](QObject *attackers, quint16 port, const QString &pin, bool *) {
        static const QByteArray big(4 << 20, 'a');
        static const QByteArray piece(512 << 10, 'b');
        static const QByteArray nest = QByteArray((1 << 20) - 64, '[');
        auto dial = std::make_shared<std::function<void(int)>>();
        *dial = [=](int index) {
            if (state->sent >= 200)
                return;
            const bool welcomed = index % 2 == 1;
            auto *peer =
                new RawPeer(attackerAddress(index, 1), port, RawPeer::Upgrade::yes, attackers);
            const auto abuseOnce = [=] {
                ++state->sent;
                switch (index % 4 / 2 * 2 + state->sent % 2) {
                case 0:
                    peer->sendFrame(0x1, big);
                    break;
                case 1:
                    peer->write(RawPeer::frameHeader(0x1, quint64(1) << 62) +
                                RawPeer::masked(piece));
                    break;
                case 2:
                    peer->sendFrame(0x1, piece, false);
                    peer->sendFrame(0x0, piece, false);
                    peer->sendFrame(0x0, piece, true);
                    break;
                default:
                    peer->sendFrame(0x1, nest);
                    break;
                }
            };
            peer->onUpgraded = [=] {
                if (welcomed)
                    peer->sendText(hello(pin, QStringLiteral("abuse-oversize-%1").arg(index))
                                       .toMessage(1)
                                       .encode());
                else
                    abuseOnce();
            };
            peer->onMessage = [=](const QvoMessage &message) {
                if (message.type == msg::welcome)
                    abuseOnce();
            };
            peer->onEnded = [=] {
                ++state->closes;
                QTimer::singleShot(20, attackers, [=] { (*dial)(index + 4); });
            };
        };
        for (int i = 0; i < 8; ++i)
            (*dial)(i);
    };
    abuse.summary = [state] {
        return QStringLiteral("%1 oversize sends, %2 closed by host")
            .arg(state->sent)
            .arg(state->closes);
    };
    return abuse;
}

// A welcomed controller presses a key and then goes quiet with its socket still open, as a phone
// that has left the network does; the host must drop it and release the key on its own.
Abuse silentController()
{
    struct State {
        QElapsedTimer quietSince;
        std::optional<double> droppedAfterMs;
    };
    auto state = std::make_shared<State>();
    Abuse abuse;
    abuse.name = QStringLiteral("silent controller");
    abuse.start = [state](QObject *attackers, quint16 port, const QString &pin, bool *done) {
        auto *peer = new RawPeer(QHostAddress(QStringLiteral("127.0.0.2")), port,
                                 RawPeer::Upgrade::yes, attackers);
        peer->onUpgraded = [=] {
            peer->sendText(hello(pin, QStringLiteral("abuse-silent")).toMessage(1).encode());
        };
        peer->onMessage = [=](const QvoMessage &message) {
            if (message.type != msg::welcome)
                return;
            const InputBatchMessage press{{InputEvent::button(
                QStringLiteral("KEY_A"), ButtonState::down, InputTarget::keyboard)}};
            peer->sendText(press.toMessage(2).encode());
            state->quietSince.start();
        };
        peer->onEnded = [=] {
            if (state->quietSince.isValid())
                state->droppedAfterMs = msSince(state->quietSince);
            *done = true;
        };
    };
    abuse.summary = [state] {
        return state->droppedAfterMs ? QStringLiteral("dropped by host %1 s after its last frame")
                                           .arg(*state->droppedAfterMs / 1000, 0, 'f', 1)
                                     : QStringLiteral("NOT dropped");
    };
    return abuse;
}

QString ms(double value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', value < 10 ? 2 : 0);
}

QString usage(const Usage &u)
{
    return QStringLiteral("%1M/%2").arg(double(u.rssKb) / 1024, 0, 'f', 1).arg(u.fds);
}

void print(const Row &row)
{
    const QString welcomed = QStringLiteral("%1/%2").arg(row.welcomed).arg(row.probes) +
                             (row.welcomeMs.empty() ? QString()
                                                    : QStringLiteral(" p50 %1 max %2 ms")
                                                          .arg(ms(percentile(row.welcomeMs, 0.5)),
                                                               ms(percentile(row.welcomeMs, 1.0))));
    std::printf(
        "| %s | %s | %s%s | %s / %s (%zu, %d lost) | %s | %s | %s | %s |\n", qPrintable(row.name),
        qPrintable(row.did), qPrintable(welcomed),
        row.firstRefusal.isEmpty() ? "" : qPrintable(QStringLiteral("; ") + row.firstRefusal),
        qPrintable(ms(percentile(row.rtts, 0.5))), qPrintable(ms(percentile(row.rtts, 0.99))),
        row.rtts.size(), row.pingsLost, qPrintable(usage(row.before)), qPrintable(usage(row.peak)),
        qPrintable(usage(row.after)), qPrintable(row.host));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString program = QStringLiteral(QVO_DEFAULT_QOVARA);
    QString only;
    int seconds = 5;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--qovara"))
            program = args[i + 1];
        else if (args[i] == QLatin1String("--only"))
            only = args[i + 1];
        else if (args[i] == QLatin1String("--seconds"))
            seconds = std::clamp(args[i + 1].toInt(), 1, 60);
    }
    if (args.size() % 2 != 0) {
        std::fprintf(stderr, "Usage: qvo_abuse [--qovara PATH] [--only SCENARIO] [--seconds S]\n");
        return 2;
    }

    // Each attacker is a file descriptor here; the host keeps the limit it would have had.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    originalFileLimit = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < 2500)
        std::fprintf(stderr,
                     "qvo_abuse: only %lu files may be open; raise `ulimit -n` for the "
                     "1,000 idle sockets\n",
                     static_cast<unsigned long>(limit.rlim_cur));

    const std::vector<std::pair<QString, std::function<Abuse()>>> scenarios{
        {QStringLiteral("idle"),
         [] { return idleSockets(QStringLiteral("1,000 idle sockets"), 1000, false); }},
        {QStringLiteral("reconnect"),
         [] {
             return idleSockets(QStringLiteral("160 idle sockets reconnecting at once"), 160, true);
         }},
        {QStringLiteral("slowloris"), slowloris},
        {QStringLiteral("lf_heads"), lfHeads},
        {QStringLiteral("wrong_pin"), wrongPinFlood},
        {QStringLiteral("page_flood"), pageFlood},
        {QStringLiteral("big_store_page_flood"), bigStorePageFlood},
        {QStringLiteral("unread_pongs"), unreadPongs},
        {QStringLiteral("malformed"), malformed},
        {QStringLiteral("oversize"), oversize},
        {QStringLiteral("silent"), silentController},
        {QStringLiteral("tls_flood"), tlsHandshakeFlood},
    };
    std::printf("host: %s, abuse %d s per scenario, host open-file limit %lu\n\n",
                qPrintable(program), seconds, static_cast<unsigned long>(originalFileLimit));
    std::printf("| scenario | abuse | real controller welcomed | ping p50 / p99 ms (pings) | "
                "host RSS/fds before | peak | after | host |\n|---|---|---|---|---|---|---|---|\n");
    int failures = 0;
    for (const auto &[key, make] : scenarios) {
        if (!only.isEmpty() && only != key)
            continue;
        Abuse abuse = make();
        const auto duration = key == QLatin1String("silent")
                                  ? kSilentLimit
                                  : std::chrono::milliseconds(seconds * 1000);
        const Row row = run(program, abuse, duration);
        print(row);
        failures += row.host != QLatin1String("ok");
    }
    return failures == 0 ? 0 : 1;
}
