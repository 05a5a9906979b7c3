#include "controller/controls/touch_geometry.h"
#include "models/controller_layout.h"
#include "models/preset_layouts.h"
#include "protocol/json.h"
#include "virtual_input/x11/x11_keyboard.h"
#include "support/tap_grid.h"
#include "support/xvfb_server.h"

#include <QDir>
#include <QHostInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// Xlib after every Qt header: it defines Bool and Status as macros.
// clang-format off
#include "support/x_observer.h"
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

using namespace qvo;

// The controller page in the system Chromium (headless, phone-sized, reached through this
// computer's ".local" name mapped to loopback, so it is an insecure context like a phone on a LAN
// while the host still takes the name as its own), played against a real
// `qovara host` on a private Xvfb; what the page does is judged by what reaches that X server.

namespace {

QString pageHost()
{
    return QHostInfo::localHostName() + QStringLiteral(".local");
}

// The page driver (web/browser/driver.js): one JSON command per line in, one answer per line out.
class Browser {
public:
    bool start(QString *error)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setReadChannel(QProcess::StandardOutput);
        m_process.setStandardErrorFile(
            QDir::temp().filePath(QStringLiteral("qvo-page-browser.log")));
        m_process.start(QStringLiteral(QVO_NODE_PATH),
                        {QStringLiteral(QVO_DRIVER_PATH), pageHost()});
        const Json ready = readAnswer();
        if (!ready.value("ready", false)) {
            *error = QStringLiteral("the browser driver did not start (see %1)")
                         .arg(QDir::temp().filePath(QStringLiteral("qvo-page-browser.log")));
            return false;
        }
        return true;
    }

    ~Browser()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("{\"cmd\":\"quit\"}\n");
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    // The answer to `command`; an answer with "ok" false or none at all fails the caller's QVERIFY.
    Json run(const Json &command)
    {
        m_process.write(QByteArray::fromStdString(command.dump() + "\n"));
        return readAnswer();
    }

    void touch(const char *type, const QList<std::tuple<int, double, double>> &points)
    {
        Json list = Json::array();
        for (const auto &[id, x, y] : points)
            list.push_back({{"id", id}, {"x", x}, {"y", y}});
        const Json answer = run({{"cmd", "touch"}, {"type", type}, {"points", list}});
        QVERIFY2(answer.value("ok", false), answer.dump().c_str());
    }

private:
    Json readAnswer()
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine()) {
            if (timer.elapsed() > 30000 || m_process.state() == QProcess::NotRunning)
                return Json::object();
            m_process.waitForReadyRead(100);
        }
        try {
            return Json::parse(m_process.readLine().toStdString());
        } catch (const Json::exception &) {
            return Json::object();
        }
    }

    QProcess m_process;
};

QString qovara()
{
    return QStringLiteral(QOVARA_PATH);
}

// Centre of an element's box as the page reports it.
std::pair<double, double> centreOf(const Json &rects, const char *id)
{
    const Json &r = rects.at(id);
    return {r[0].get<double>() + r[2].get<double>() / 2,
            r[1].get<double>() + r[3].get<double>() / 2};
}

const char *kCustomLayout = R"({"id":"custom.1700000000000","name":"Den Keys","category":"Keyboard",
"elements":[{"id":"row","type":"keyboardRow","x":0.1,"y":0.4,"w":0.8,"h":0.3,"label":"",
"config":{"target":"keyboard","keys":["KEY_Q","KEY_E"]}}]})";

} // namespace

class TestPageBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void listShowsPresetsThenTheCustomLayout();
    void tapOnAHoldsAndReleasesSpace();
    void twoFingersOnTwoControls();
    void hiddenPageLetsGo();
    void customKeyRow();
    void touchpadDragMovesThePointer();
    void tapGrid_data();
    void tapGrid();
    void controlsOfEveryKindReachTheXServer_data();
    void controlsOfEveryKindReachTheXServer();
    void pinPromptWhenTheLinkHasNone();
    // Stops the host: the last test.
    void droppedLinkShowsTheBanner();

private:
    bool held(KeySym keysym) const
    {
        return test::keysDown(m_display).contains(XKeysymToKeycode(m_display, keysym));
    }
    Json open(int width, int height, bool withPin = true);
    Json play(const char *name);

    test::XvfbServer m_xvfb;
    Display *m_display = nullptr;
    QTemporaryDir m_home;
    QProcess m_host;
    quint16 m_port = 0;
    QString m_pin;
    std::unique_ptr<Browser> m_browser;
    Json m_opened;
    QSize m_openedSize;
};

void TestPageBrowser::initTestCase()
{
    if (!QFile::exists(QStringLiteral(QVO_CHROMIUM_PATH)))
        QFAIL("Chromium is missing: scripts/install-deps installs it");
    if (!QFile::exists(QStringLiteral(QVO_WEB_DIR "/node_modules/playwright-core/package.json")))
        QFAIL("web/node_modules is missing: scripts/install-deps runs npm ci in web/");
    QVERIFY2(m_xvfb.start(), qPrintable(m_xvfb.error()));
    m_display = XOpenDisplay(m_xvfb.displayName().constData());
    QVERIFY(m_display);

    // The host reads its layouts from the same store `qovara layouts` writes.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_xvfb.displayName()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    QProcess import;
    import.setProcessEnvironment(environment);
    import.start(qovara(),
                 {QStringLiteral("layouts"), QStringLiteral("import"), QStringLiteral("-")});
    import.write(kCustomLayout);
    import.closeWriteChannel();
    QVERIFY(import.waitForFinished(10000));
    QCOMPARE(import.exitCode(), 0);

    m_host.setProcessEnvironment(environment);
    m_host.start(qovara(), {QStringLiteral("host"), QStringLiteral("--port"), QStringLiteral("0"),
                            QStringLiteral("--discovery-port"), QStringLiteral("0"),
                            QStringLiteral("--no-tls"), QStringLiteral("--json")});
    QVERIFY(m_host.waitForReadyRead(10000));
    QTRY_VERIFY(m_host.canReadLine());
    const Json started = Json::parse(m_host.readLine().trimmed().toStdString());
    m_port = started.at("port").get<quint16>();
    m_pin = QString::fromStdString(started.at("pin").get<std::string>());

    m_browser = std::make_unique<Browser>();
    QString error;
    QVERIFY2(m_browser->start(&error), qPrintable(error));
    m_opened = open(915, 412);
}

void TestPageBrowser::cleanupTestCase()
{
    m_browser.reset();
    if (m_host.state() != QProcess::NotRunning) {
        m_host.write("quit\n");
        if (!m_host.waitForFinished(5000))
            m_host.kill();
    }
    if (m_display)
        XCloseDisplay(m_display);
}

Json TestPageBrowser::open(int width, int height, bool withPin)
{
    const QString url = QStringLiteral("http://%1:%2/play/#v=1%3&name=Test%20Host")
                            .arg(pageHost())
                            .arg(m_port)
                            .arg(withPin ? QStringLiteral("&pin=") + m_pin : QString());
    const Json answer = m_browser->run({{"cmd", "open"},
                                        {"url", url.toStdString()},
                                        {"width", width},
                                        {"height", height},
                                        {"prompt", !withPin}});
    m_openedSize = QSize(width, height);
    [&] { QVERIFY2(answer.value("ok", false), answer.dump().c_str()); }();
    return answer;
}

Json TestPageBrowser::play(const char *name)
{
    const Json answer = m_browser->run({{"cmd", "play"}, {"name", name}});
    [&] { QVERIFY2(answer.value("ok", false), answer.dump().c_str()); }();
    return answer.value("rects", Json::object());
}

void TestPageBrowser::listShowsPresetsThenTheCustomLayout()
{
    QCOMPARE(m_opened.at("secure").get<bool>(), false);
    const Json cards = m_opened.at("cards");
    QVERIFY2(cards.size() == 7, cards.dump().c_str());
    QCOMPARE(cards.at(0).get<std::string>(), "Game Controller");
    QCOMPARE(cards.back().get<std::string>(), "Den Keys");
}

void TestPageBrowser::tapOnAHoldsAndReleasesSpace()
{
    const Json rects = play("Game Controller");
    const auto [x, y] = centreOf(rects, "btn_a");
    QVERIFY(!held(XK_space));
    m_browser->touch("touchStart", {{1, x, y}});
    QTRY_VERIFY(held(XK_space));
    m_browser->touch("touchEnd", {});
    QTRY_VERIFY(!held(XK_space));
}

void TestPageBrowser::twoFingersOnTwoControls()
{
    const Json rects = play("Game Controller");
    const auto [ax, ay] = centreOf(rects, "btn_a");
    const auto [bx, by] = centreOf(rects, "btn_b");
    // Finger 7 on A, then finger 3 joins on B: ids are ids, whatever their order.
    m_browser->touch("touchStart", {{7, ax, ay}});
    m_browser->touch("touchStart", {{7, ax, ay}, {3, bx, by}});
    QTRY_VERIFY(held(XK_space) && held(XK_Escape));
    // Finger 3 slides off B and lifts (a touch end naming it); A stays held.
    m_browser->touch("touchMove", {{7, ax, ay}, {3, bx + 200, by}});
    m_browser->touch("touchEnd", {{3, bx + 200, by}});
    QTRY_VERIFY(!held(XK_Escape));
    QVERIFY(held(XK_space));
    m_browser->touch("touchEnd", {});
    QTRY_VERIFY(!held(XK_space));
}

void TestPageBrowser::hiddenPageLetsGo()
{
    const Json rects = play("Game Controller");
    const auto [x, y] = centreOf(rects, "btn_a");
    m_browser->touch("touchStart", {{1, x, y}});
    QTRY_VERIFY(held(XK_space));
    const Json hidden = m_browser->run({{"cmd", "hide"}});
    QVERIFY2(hidden.value("ok", false), hidden.dump().c_str());
    QTRY_VERIFY(!held(XK_space));
    QVERIFY(m_browser->run({{"cmd", "show"}}).value("ok", false));
    m_browser->touch("touchEnd", {});
    QVERIFY(!held(XK_space));
}

void TestPageBrowser::customKeyRow()
{
    const Json rects = play("Den Keys");
    const Json &r = rects.at("row");
    const double y = r[1].get<double>() + r[3].get<double>() / 2;
    const double q = r[0].get<double>() + r[2].get<double>() / 4;
    const double e = r[0].get<double>() + 3 * r[2].get<double>() / 4;
    m_browser->touch("touchStart", {{1, q, y}});
    m_browser->touch("touchStart", {{1, q, y}, {2, e, y}});
    QTRY_VERIFY(held(XK_q) && held(XK_e));
    m_browser->touch("touchEnd", {});
    QTRY_VERIFY(!held(XK_q) && !held(XK_e));
}

void TestPageBrowser::touchpadDragMovesThePointer()
{
    open(412, 915);
    const Json rects = play("Touchpad + Mouse");
    const auto [x, y] = centreOf(rects, "pad");
    const QPoint before = test::queryPointer(m_display).position;
    m_browser->touch("touchStart", {{1, x, y}});
    for (int step = 1; step <= 10; ++step)
        m_browser->touch("touchMove", {{1, x + 6 * step, y + 3 * step}});
    m_browser->touch("touchEnd", {});
    // 60 points right and 30 down at sensitivity 1.
    QTRY_COMPARE(test::queryPointer(m_display).position - before, QPoint(60, 30));
}

void TestPageBrowser::tapGrid_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QSize>("size");
    QList<ControllerLayout> layouts = PresetLayouts::all();
    layouts << ControllerLayout::fromJson(Json::parse(kCustomLayout));
    for (const ControllerLayout &layout : layouts) {
        // An upright phone shows a sideways layout only as "Turn your phone".
        const bool upright = layout.category == u"Media" || layout.category == u"Touchpad";
        for (const QSize size : {QSize(915, 412), QSize(412, 915)})
            if (upright || size.width() > size.height())
                QTest::addRow("%s %dx%d", qPrintable(layout.name), size.width(), size.height())
                    << layout.name << size;
    }
}

// A hundred taps (a finger down, then up) spread over each control's box and the 8 points around
// it, judged by the keys and buttons the host holds on its X server while the finger is down: a
// tap on what a control draws, where no later control draws over it, holds that control's key
// and nothing else; so does a tap 1 to 8 points from one drawing and at least a point nearer to
// it than to any other; a tap far from every drawing holds nothing; no tap leaves the game.
// Controls that hold no key of their own (sticks, pads, the wheel, the d-pad's centre) are only
// held to holding nothing of another control.
void TestPageBrowser::tapGrid()
{
    QFETCH(QString, layout);
    QFETCH(QSize, size);
    if (m_openedSize != size)
        open(size.width(), size.height());
    QList<ControllerLayout> layouts = PresetLayouts::all();
    layouts << ControllerLayout::fromJson(Json::parse(kCustomLayout));
    const ControllerLayout played =
        *std::find_if(layouts.begin(), layouts.end(), [&](const auto &l) { return l.name == layout; });
    const Json answer = m_browser->run({{"cmd", "play"}, {"name", layout.toStdString()}});
    QVERIFY2(answer.value("ok", false), answer.dump().c_str());
    const Json &rects = answer.at("rects");
    const QSizeF surface(answer.at("size").at(0).get<double>(), answer.at("size").at(1).get<double>());

    // The gamepad's buttons as the host's keyboard-mapped gamepad presses them.
    static const QHash<QString, QString> gamepadKeys{
        {"A", "KEY_SPACE"}, {"B", "KEY_ESC"}, {"X", "KEY_E"}, {"Y", "KEY_R"},
        {"LB", "KEY_Q"}, {"RB", "KEY_TAB"}, {"LT", "KEY_CTRL"}, {"RT", "KEY_SHIFT"},
        {"START", "KEY_ENTER"}, {"SELECT", "KEY_BACKSPACE"}, {"DPAD_UP", "KEY_ARROW_UP"},
        {"DPAD_DOWN", "KEY_ARROW_DOWN"}, {"DPAD_LEFT", "KEY_ARROW_LEFT"},
        {"DPAD_RIGHT", "KEY_ARROW_RIGHT"}};
    struct Control {
        QString id;
        QList<DrawnShape> drawn;
        // The keysyms (or, negative, pointer button masks) the control may hold, and whether a
        // tap on it must hold one of them.
        QList<long> keys;
        bool required = false;
    };
    QList<ControlElement> elements = played.elements;
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto &a, const auto &b) { return a.zOrder() < b.zOrder(); });
    QList<Control> controls;
    for (const ControlElement &e : elements) {
        const Json &r = rects.at(e.id().toStdString());
        const QRectF box(r[0].get<double>(), r[1].get<double>(), r[2].get<double>(),
                         r[3].get<double>());
        Control c{e.id(), drawnShapes(e, played.category, box), {}, false};
        const auto keyOf = [&](const QString &code) {
            if (code == u"MOUSE_LEFT")
                return -long(Button1Mask);
            if (code == u"MOUSE_RIGHT")
                return -long(Button3Mask);
            return long(X11Keyboard::keysymFor(
                e.target() == u"gamepad" ? gamepadKeys.value(code, code) : code));
        };
        if (e.type() == ControlElementType::button) {
            c.keys << keyOf(e.code());
            c.required = true;
        } else if (e.type() == ControlElementType::keyboardRow) {
            for (const QString &code : e.keys())
                c.keys << keyOf(code);
            c.required = true;
        } else if (e.type() == ControlElementType::dpad) {
            for (const QString &code : e.dpadCodes())
                c.keys << keyOf(code);
        } else if (e.type() == ControlElementType::joystick && e.axisCodeX() == u"LEFT_STICK_X") {
            for (const char *code : {"KEY_A", "KEY_D", "KEY_W", "KEY_S"})
                c.keys << keyOf(QLatin1String(code));
        }
        controls << c;
    }
    const auto isHeld = [&](long key) {
        if (key < 0)
            return (test::queryPointer(m_display).buttons & unsigned(-key)) != 0;
        return held(KeySym(key));
    };
    const auto holders = [&] {
        QList<qsizetype> list;
        for (qsizetype i = 0; i < controls.size(); ++i)
            if (std::any_of(controls.at(i).keys.begin(), controls.at(i).keys.end(), isHeld))
                list << i;
        return list;
    };
    QList<QList<DrawnShape>> drawn;
    for (const Control &c : std::as_const(controls))
        drawn << c.drawn;
    test::TapTally tally;
    QStringList wrong;
    for (const ControlElement &e : std::as_const(elements)) {
        const Json &r = rects.at(e.id().toStdString());
        const QRectF box(r[0].get<double>(), r[1].get<double>(), r[2].get<double>(),
                         r[3].get<double>());
        for (const QPointF &at : test::tapGridPoints(box)) {
            if (at.x() < 0 || at.y() < 0 || at.x() >= surface.width() || at.y() >= surface.height())
                continue;
            const test::TapExpectation want = test::expectedTap(drawn, at, QRectF(QPointF(), surface));
            if (want.kind == test::TapExpectation::unjudged)
                continue;
            const Control *wanted = want.control ? &controls.at(*want.control) : nullptr;
            const bool required = wanted && wanted->required;
            const auto wantedHeld = [&] {
                return required && std::any_of(wanted->keys.begin(), wanted->keys.end(), isHeld);
            };
            m_browser->touch("touchStart", {{1, at.x(), at.y()}});
            // The page sends a press at once; a tap that should press no key gets a short look.
            // (What was held is read below either way.)
            (void)QTest::qWaitFor(wantedHeld, required ? 1000 : 30);
            const QList<qsizetype> got = holders();
            m_browser->touch("touchEnd", {});
            if (!QTest::qWaitFor([&] { return holders().isEmpty(); }, 500))
                wrong << QStringLiteral("(%1, %2) still held after the lift").arg(at.x()).arg(at.y());
            const QList<qsizetype> alone =
                want.control ? QList<qsizetype>{*want.control} : QList<qsizetype>{};
            const bool ok = got == alone || (!required && got.isEmpty());
            tally.count(want.kind, ok);
            if (!ok && wrong.size() < 8)
                wrong << QStringLiteral("(%1, %2) wanted %3, held %4")
                             .arg(at.x())
                             .arg(at.y())
                             .arg(wanted ? wanted->id : QStringLiteral("none"))
                             .arg(got.isEmpty() ? QStringLiteral("nothing")
                                                : controls.at(got.first()).id);
        }
    }
    // Still on the play screen: no tap left it.
    const Json shown = m_browser->run({{"cmd", "text"}, {"selector", "#play:not([hidden]) #state-text"}});
    qInfo("tap grid %s %dx%d: on drawings %d/%d, near misses %d/%d, free space %d/%d, still playing %s",
          qPrintable(layout), size.width(), size.height(), tally.onDrawingRight, tally.onDrawing,
          tally.nearMissRight, tally.nearMiss, tally.freeSpaceRight, tally.freeSpace,
          shown.value("ok", false) ? "yes" : "no");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    QVERIFY2(shown.value("ok", false), shown.dump().c_str());
    QVERIFY(tally.onDrawing > 0);
}

void TestPageBrowser::controlsOfEveryKindReachTheXServer_data()
{
    // A finger goes down at `from` and slides to `to` (fractions of the element's box); the key
    // the host's keyboard-mapped gamepad or keyboard then holds, until the finger lifts.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("keysym");
    const QPointF centre(0.5, 0.5);
    QTest::newRow("d-pad up") << "Game Controller" << "dpad" << QPointF(0.5, 0.1) << QPointF(0.5, 0.1) << int(XK_Up);
    QTest::newRow("d-pad down") << "Game Controller" << "dpad" << QPointF(0.5, 0.9) << QPointF(0.5, 0.9) << int(XK_Down);
    // The cross is drawn in the square of the box's shorter side, centred: at 915 × 412 its side
    // arms lie about a third of the way in from the box's ends.
    QTest::newRow("d-pad left") << "Game Controller" << "dpad" << QPointF(0.33, 0.5) << QPointF(0.33, 0.5) << int(XK_Left);
    QTest::newRow("d-pad right") << "Game Controller" << "dpad" << QPointF(0.67, 0.5) << QPointF(0.67, 0.5) << int(XK_Right);
    QTest::newRow("left stick pushed right") << "Game Controller" << "left_stick" << centre << QPointF(0.95, 0.5) << int(XK_d);
    QTest::newRow("analog trigger") << "Game Controller" << "lt" << centre << centre << int(XK_Control_L);
    QTest::newRow("pedal") << "Steering Wheel" << "gas" << centre << centre << int(XK_Shift_L);
    // This browser gives no motion readings: the tilt wheel is dragged.
    QTest::newRow("wheel dragged right") << "Steering Wheel" << "wheel" << QPointF(0.5, 0.1) << QPointF(0.95, 0.5) << int(XK_d);
}

void TestPageBrowser::controlsOfEveryKindReachTheXServer()
{
    QFETCH(QString, layout);
    QFETCH(QString, element);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(int, keysym);
    // Both layouts play sideways; upright, the page would ask to turn the phone.
    if (m_openedSize.width() < m_openedSize.height())
        open(915, 412);
    const Json rects = play(layout.toUtf8().constData());
    const Json &r = rects.at(element.toStdString());
    const auto at = [&](QPointF f) {
        return std::pair{r[0].get<double>() + f.x() * r[2].get<double>(),
                         r[1].get<double>() + f.y() * r[3].get<double>()};
    };
    const auto [x0, y0] = at(from);
    const auto [x1, y1] = at(to);
    QVERIFY(!held(KeySym(keysym)));
    m_browser->touch("touchStart", {{1, x0, y0}});
    for (int step = 1; step <= 4; ++step)
        m_browser->touch("touchMove", {{1, x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4}});
    QTRY_VERIFY(held(KeySym(keysym)));
    m_browser->touch("touchEnd", {});
    QTRY_VERIFY(!held(KeySym(keysym)));
}

// Opened from a link without a PIN, the page asks for it; a wrong one is worded for people and
// the right one opens the layouts.
void TestPageBrowser::pinPromptWhenTheLinkHasNone()
{
    open(412, 915, false);
    const QString wrong = m_pin == QLatin1String("000000") ? QStringLiteral("111111")
                                                             : QStringLiteral("000000");
    const Json refused = m_browser->run({{"cmd", "connect"}, {"pin", wrong.toStdString()}});
    QVERIFY2(refused.value("ok", false), refused.dump().c_str());
    QCOMPARE(refused.value("message", std::string()),
             "That PIN is not right. Check the six digits on the host screen.");
    const Json welcomed = m_browser->run({{"cmd", "connect"}, {"pin", m_pin.toStdString()}});
    QVERIFY2(welcomed.value("ok", false), welcomed.dump().c_str());
    QVERIFY2(welcomed.value("cards", Json::array()).size() == 7, welcomed.dump().c_str());
}

void TestPageBrowser::droppedLinkShowsTheBanner()
{
    open(915, 412);
    play("Game Controller");
    m_host.terminate();
    QVERIFY(m_host.waitForFinished(5000));
    // The one automatic attempt finds no host; the banner offers Retry.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_browser->run({{"cmd", "text"}, {"selector", "#play .banner-text"}})
                .value("text", std::string()) == "Connection lost — tap Retry to reconnect",
        10000);
}

QTEST_GUILESS_MAIN(TestPageBrowser)
#include "tst_page_browser.moc"
