#include "controller/controls/touch_geometry.h"
#include "models/controller_layout.h"
#include "models/preset_layouts.h"
#include "protocol/json.h"
#include "support/ip_command.h"
#include "support/page_browser.h"
#include "support/tap_grid.h"
#include "virtual_input/x11/x11_keyboard.h"
#include "support/xvfb_server.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

#include <sched.h>

// Xlib after every Qt header: it defines Bool and Status as macros.
// clang-format off
#include "support/x_observer.h"
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

using namespace qvo;

// The controller page in one browser engine (QVO_BROWSER_ENGINE: blink, gecko or webkit; each
// runs as a test of its own), phone-sized, opened from the link a real `qovara host` gives for its
// LAN address, so it is an insecure context as on a phone; the host injects into a private Xvfb,
// and what the page does is judged by what reaches that X server. The test runs in a network of
// its own whose LAN is a veth pair with both ends inside: nothing leaves the machine.

namespace {

QByteArray engine()
{
    const QByteArray name = qgetenv("QVO_BROWSER_ENGINE");
    return name.isEmpty() ? QByteArrayLiteral("blink") : name;
}

// A network namespace for this process, with loopback and a LAN address on a veth pair whose
// both ends stay in it; empty when entered, else why not.
QString enterPrivateNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("unshare: ") + qt_error_string(errno);
    const QList<QStringList> steps{
        {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")},
        {QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("eth0"), QStringLiteral("type"),
         QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), QStringLiteral("eth1")},
        {QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("192.0.2.10/24"),
         QStringLiteral("dev"), QStringLiteral("eth0")},
        {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("eth0"), QStringLiteral("up")},
        {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("eth1"), QStringLiteral("up")}};
    for (const QStringList &step : steps) {
        if (const QString error = test::ip(step); !error.isEmpty())
            return error;
    }
    return QString();
}

QString qovara()
{
    return QStringLiteral(QOVARA_PATH);
}

// Centre of an element's box as the page reports it; off the page when it reported none (the
// failed step has said why).
std::pair<double, double> centreOf(const Json &rects, const char *id)
{
    if (!rects.contains(id))
        return {-1, -1};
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
    void cleanup();
    void opensFromTheHostsLinkWithItsLayouts();
    void modulesLoadWithoutErrors();
    void tapOnAHoldsAndReleasesSpace();
    void twoFingersOnTwoControls();
    void twoFingersInOneFrame();
    void cancelledTouchLetsGo();
    void hiddenPageLetsGo();
    void customKeyRow();
    void touchpadDragMovesThePointer();
    void tapGrid_data();
    void tapGrid();
    void controlsOfEveryKindReachTheXServer_data();
    void controlsOfEveryKindReachTheXServer();
    void pinPromptWhenTheLinkHasNone();
    void leavingTakesTwoTapsOnTheArrowItself();
    void theAddressKeepsNoPinAndAReloadGoesBackToTheGame();
    void aHostBackWithANewPinAsksForIt();
    // Stops the host and starts another: the last test.
    void hostStopsAndComesBack();

private:
    bool held(KeySym keysym) const
    {
        return test::keysDown(m_display).contains(XKeysymToKeycode(m_display, keysym));
    }
    Json open(int width, int height, bool withPin = true);
    Json play(const char *name);
    void startHost(quint16 port);
    void stopHost();
    QString screen()
    {
        return QString::fromStdString(m_browser->run({{"cmd", "screen"}}).value("screen", ""));
    }
    // An element's text, or the driver's whole answer when it has none.
    QString text(const char *selector)
    {
        const Json answer = m_browser->run({{"cmd", "text"}, {"selector", selector}});
        return QString::fromStdString(answer.contains("text") && answer.at("text").is_string()
                                          ? answer.at("text").get<std::string>()
                                          : answer.dump());
    }
    void tap(double x, double y)
    {
        m_browser->touch("touchStart", {{1, x, y}});
        m_browser->touch("touchEnd", {});
    }

    test::XvfbServer m_xvfb;
    Display *m_display = nullptr;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_host;
    quint16 m_port = 0;
    QString m_pin;
    QUrl m_webUrl;
    bool m_tokenSpent = false;
    std::unique_ptr<test::PageBrowser> m_browser;
    Json m_opened;
    QSize m_openedSize;
};

void TestPageBrowser::initTestCase()
{
    if (!QFile::exists(QStringLiteral(QVO_WEB_DIR "/node_modules/playwright-core/package.json")))
        QFAIL("web/node_modules is missing: scripts/install-deps runs npm ci in web/");
    const QMap<QByteArray, QString> browsers{
        {"blink", QStringLiteral("/usr/bin/chromium")},
        {"gecko", QStringLiteral("/usr/bin/firefox-esr")},
        {"webkit", QStringLiteral("/usr/bin/WebKitWebDriver")}};
    QVERIFY2(browsers.contains(engine()), engine().constData());
    if (!QFile::exists(browsers.value(engine())))
        QFAIL(qPrintable(browsers.value(engine()) +
                         QStringLiteral(" is missing: scripts/install-deps installs it")));
    if (const QString error = enterPrivateNetwork(); !error.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no private network (needs root): ") + error));
    QVERIFY2(m_xvfb.start(), qPrintable(m_xvfb.error()));
    m_display = XOpenDisplay(m_xvfb.displayName().constData());
    QVERIFY(m_display);

    // The host reads its layouts from the same store `qovara layouts` writes.
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_xvfb.displayName()));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                         m_home.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("HOME"), m_home.path());
    QProcess import;
    import.setProcessEnvironment(m_environment);
    import.start(qovara(),
                 {QStringLiteral("layouts"), QStringLiteral("import"), QStringLiteral("-")});
    import.write(kCustomLayout);
    import.closeWriteChannel();
    QVERIFY(import.waitForFinished(10000));
    QCOMPARE(import.exitCode(), 0);

    startHost(0);
    if (QTest::currentTestFailed())
        return;

    m_browser = std::make_unique<test::PageBrowser>(engine());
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

// A test that failed half way leaves no finger down for the next.
void TestPageBrowser::cleanup()
{
    if (QTest::currentTestFailed() && m_browser)
        m_browser->run({{"cmd", "touch"}, {"type", "touchEnd"}, {"points", Json::array()}});
}

void TestPageBrowser::startHost(quint16 port)
{
    m_host.setProcessEnvironment(m_environment);
    m_host.start(qovara(), {QStringLiteral("host"), QStringLiteral("--port"), QString::number(port),
                            QStringLiteral("--discovery-port"), QStringLiteral("0"),
                            QStringLiteral("--no-tls"), QStringLiteral("--json")});
    QVERIFY(m_host.waitForReadyRead(10000));
    QTRY_VERIFY(m_host.canReadLine());
    const Json started = Json::parse(m_host.readLine().trimmed().toStdString());
    m_port = started.at("port").get<quint16>();
    m_pin = QString::fromStdString(started.at("pin").get<std::string>());
    // Given only while the host has a LAN address: the private network's.
    QVERIFY2(started.value("webUrl", Json()).is_string(), started.dump().c_str());
    m_webUrl = QUrl(QString::fromStdString(started.at("webUrl").get<std::string>()));
    m_tokenSpent = false;
}

void TestPageBrowser::stopHost()
{
    m_host.terminate();
    QVERIFY(m_host.waitForFinished(5000));
    m_host.readAll();
}

Json TestPageBrowser::open(int width, int height, bool withPin)
{
    // The host's own link. Its one-time token is spent by the first page that opens it, so later
    // pages come with the PIN alone, as a page reopened from the browser's history would; without
    // the PIN, the page has to ask.
    QUrl url = m_webUrl;
    QUrlQuery fragment(url.fragment(QUrl::FullyEncoded));
    if (m_tokenSpent)
        fragment.removeAllQueryItems(QStringLiteral("t"));
    if (!withPin) {
        fragment.removeAllQueryItems(QStringLiteral("pin"));
        fragment.removeAllQueryItems(QStringLiteral("t"));
    }
    url.setFragment(fragment.query(QUrl::FullyEncoded), QUrl::StrictMode);
    m_tokenSpent = true;
    const Json answer = m_browser->run({{"cmd", "open"},
                                        {"url", url.toString(QUrl::FullyEncoded).toStdString()},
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

void TestPageBrowser::opensFromTheHostsLinkWithItsLayouts()
{
    QCOMPARE(m_webUrl.host(), QStringLiteral("192.0.2.10"));
    QCOMPARE(m_opened.at("secure").get<bool>(), false);
    const Json cards = m_opened.at("cards");
    QVERIFY2(cards.size() == 7, cards.dump().c_str());
    QCOMPARE(cards.at(0).get<std::string>(), "Game Controller");
    QCOMPARE(cards.back().get<std::string>(), "Den Keys");
}

void TestPageBrowser::modulesLoadWithoutErrors()
{
    const Json answer = m_browser->run({{"cmd", "errors"}});
    QVERIFY2(answer.value("ok", false), answer.dump().c_str());
    QVERIFY2(answer.at("errors").empty(), answer.dump().c_str());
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

// Fingers that land in one frame each count, as do fingers lifted in one frame.
void TestPageBrowser::twoFingersInOneFrame()
{
    if (!m_browser->hasTouch())
        QSKIP("this engine has no multi-touch to land two fingers in one frame");
    const Json rects = play("Game Controller");
    const auto [ax, ay] = centreOf(rects, "btn_a");
    const auto [bx, by] = centreOf(rects, "btn_b");
    m_browser->touch("touchStart", {{1, ax, ay}, {2, bx, by}});
    QTRY_VERIFY(held(XK_space) && held(XK_Escape));
    m_browser->touch("touchEnd", {});
    QTRY_VERIFY(!held(XK_space) && !held(XK_Escape));
}

void TestPageBrowser::cancelledTouchLetsGo()
{
    const Json rects = play("Game Controller");
    const auto [x, y] = centreOf(rects, "btn_a");
    m_browser->touch("touchStart", {{1, x, y}});
    QTRY_VERIFY(held(XK_space));
    m_browser->touch("touchCancel", {});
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
    QVERIFY(rects.contains("row"));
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
    // The geometry that judges the taps is the page's own script, alike in every engine; its
    // thousands of taps run once, in Blink, and the other engines meet it in the rows above.
    if (engine() != "blink")
        QSKIP("the tap grid runs in Blink");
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
    QVERIFY(rects.contains(element.toStdString()));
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

// One tap arms ("Tap again to leave"), a second leaves; a near miss beside the arrow, on the
// pill's dot, which the browser would move onto the arrow, leaves nothing and arms nothing.
void TestPageBrowser::leavingTakesTwoTapsOnTheArrowItself()
{
    open(915, 412);
    play("Game Controller");
    const Json arrow = m_browser->run({{"cmd", "rect"}, {"selector", "#leave"}}).at("rect");
    const double x = arrow[0].get<double>(), y = arrow[1].get<double>();
    const double w = arrow[2].get<double>(), h = arrow[3].get<double>();
    for (const auto &[nx, ny] : {std::pair{x + w + 6, y + h / 2}, std::pair{x + w / 2, y + h + 6}}) {
        tap(nx, ny);
        QCOMPARE(text("#state-text"), "Connected");
    }
    QCOMPARE(screen(), "play");
    tap(x + w / 2, y + h / 2);
    QTRY_COMPARE(text("#state-text"), "Tap again to leave");
    QCOMPARE(screen(), "play");
    tap(x + w / 2, y + h / 2);
    QTRY_COMPARE(screen(), "gallery");
}

// The PIN and the token leave the address once read; a reload in a game reconnects with the
// tab's last PIN and plays the same layout again, and a reload on the cards stays there.
void TestPageBrowser::theAddressKeepsNoPinAndAReloadGoesBackToTheGame()
{
    open(915, 412);
    const Json shown = m_browser->run({{"cmd", "screen"}});
    QVERIFY2(shown.value("address", "").find('#') == std::string::npos, shown.dump().c_str());
    const Json rects = play("Game Controller");
    QVERIFY(m_browser->run({{"cmd", "reload"}}).value("ok", false));
    QCOMPARE(screen(), "play");
    const auto [x, y] = centreOf(rects, "btn_a");
    m_browser->touch("touchStart", {{1, x, y}});
    QTRY_VERIFY(held(XK_space));
    m_browser->touch("touchEnd", {});
    QTRY_VERIFY(!held(XK_space));
    QVERIFY(m_browser->run({{"cmd", "leave"}}).value("ok", false));
    QVERIFY(m_browser->run({{"cmd", "reload"}}).value("ok", false));
    QCOMPARE(screen(), "gallery");
}

// The host gets a new PIN while the page is away: the page does not blame the person's typing
// for the PIN it brought, and empties the field for the new one.
void TestPageBrowser::aHostBackWithANewPinAsksForIt()
{
    open(412, 915);
    m_host.write("pin\n");
    QString pin;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            while (m_host.canReadLine()) {
                const Json line = Json::parse(m_host.readLine().trimmed().toStdString(), nullptr, false);
                if (line.is_object() && line.value("event", "") == "pin_changed")
                    pin = QString::fromStdString(line.value("pin", ""));
            }
            return !pin.isEmpty();
        }(),
        5000);
    m_pin = pin;
    // The host's link now carries the new PIN.
    QUrlQuery fragment(m_webUrl.fragment(QUrl::FullyEncoded));
    fragment.removeAllQueryItems(QStringLiteral("pin"));
    fragment.addQueryItem(QStringLiteral("pin"), pin);
    m_webUrl.setFragment(fragment.query(QUrl::FullyEncoded), QUrl::StrictMode);
    QVERIFY(m_browser->run({{"cmd", "reload"}}).value("ok", false));
    QCOMPARE(screen(), "connect");
    QCOMPARE(text("#connect-message"), "The host has a new PIN — type the one it shows now");
    QCOMPARE(m_browser->run({{"cmd", "value"}, {"selector", "#pin"}}).value("value", "x"), "");
    const Json welcomed = m_browser->run({{"cmd", "connect"}, {"pin", m_pin.toStdString()}});
    QVERIFY2(welcomed.value("cards", Json::array()).size() == 7, welcomed.dump().c_str());
}

void TestPageBrowser::hostStopsAndComesBack()
{
    open(915, 412);
    play("Game Controller");
    stopHost();
    // The one automatic attempt finds no host; the banner offers Retry.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_browser->run({{"cmd", "text"}, {"selector", "#play .banner-text"}})
                .value("text", std::string()) == "Connection lost — tap Retry to reconnect",
        10000);
    // The host comes back on its port with a new PIN: Retry reaches it, the page asks for the new
    // PIN (the old one was the link's, not typed), and with it the layouts show again.
    startHost(m_port);
    m_browser->tap("#play .retry");
    QTRY_VERIFY_WITH_TIMEOUT(
        m_browser->run({{"cmd", "text"}, {"selector", "#connect-message"}})
                .value("text", std::string()) ==
            "The host has a new PIN — type the one it shows now",
        10000);
    const Json welcomed = m_browser->run({{"cmd", "connect"}, {"pin", m_pin.toStdString()}});
    QVERIFY2(welcomed.value("cards", Json::array()).size() == 7, welcomed.dump().c_str());
}

QTEST_GUILESS_MAIN(TestPageBrowser)
#include "tst_page_browser.moc"
