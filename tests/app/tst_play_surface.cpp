// The play surface as a player meets it: touches and clicks on the real window of the play
// screen reach a host on 127.0.0.1 (recording devices) as the calls each control stands for.
#include "app/controller/play_screen_model.h"
#include "app/theme/qvo_theme_controller.h"
#include "app/controls/control_item.h"
#include "controller/controls/button.h"
#include "controller/controller_hello.h"
#include "host/host_session_manager.h"
#include "models/preset_layouts.h"
#include "platform/memory_preferences_store.h"
#include "platform/orientation_lock.h"
#include "platform/wake_lock.h"
#include "support/fake_acceleration_source.h"
#include "support/find_item.h"
#include "support/recording_devices.h"
#include "support/recording_uinput.h"
#include "support/run_task.h"
#include "support/tap_grid.h"

#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace qvo;
using qvo::test::findItem;

namespace {

// Counts what the play screen asks of the display.
class CountingWakeLock final : public WakeLock {
public:
    void acquire() override { held = true; }
    void release() override { held = false; }
    bool held = false;
};

// Records the orientations the play screen asks for.
class RecordingOrientationLock final : public OrientationLock {
public:
    void restrictTo(ScreenOrientations orientations) override
    {
        calls << (orientations == ScreenOrientations::landscape ? QStringLiteral("landscape")
                                                                : QStringLiteral("portrait"));
    }
    void lift() override { calls << QStringLiteral("lift"); }
    QStringList calls;
};

const QString kSentinel = QStringLiteral("KEY_F12");


const char kWindowQml[] = R"(
import QtQuick
import QtQuick.Controls.Material
import Qovara.Controller

ApplicationWindow {
    id: window
    required property PlayScreenModel model
    visible: true
    PlayScreen {
        objectName: "playScreen"
        anchors.fill: parent
        model: window.model
    }
}
)";

} // namespace

class TestPlaySurface : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void tapGrid_data();
    void tapGrid();
    void everyControlReachesTheHost_data();
    void everyControlReachesTheHost();
    void touchesStayWithTheirControl();
    void mouseDrivesOneControl();
    void dpadArmsAtEveryWindowShape_data();
    void dpadArmsAtEveryWindowShape();
    void heldFingerKeepsItsControlThroughADrop();
    void retryOnTheBannerBringsTheLinkBack();
    void escapeLeavesAfterReleasing();
    void opensOnALinkThatIsDown();
    void cancelledTapOnTheTouchpadStillClicks();
    void pillLeavesOnASecondTap();
    void playWindowFillsTheScreen_data();
    void playWindowFillsTheScreen();
    void orientationFollowsTheLayout_data();
    void orientationFollowsTheLayout();
    void wheelFollowsTilt();
    void tiltHintWithoutSensor();
    void silentSensorTurnsTheWheelToDrag();
    void rumbleReachesThePlayScreen();

private:
    void open(const QString &presetId, bool withSensor = true, QSize windowSize = {});
    QQuickItem *control(const QString &elementId) const;
    QPointF scenePoint(const QString &elementId, QPointF fraction) const;
    // Every keyboard and mouse call the host made since the last look, up to a sentinel key tap
    // sent after them on the same link (so an empty list proves nothing arrived).
    QStringList settle();

    QPointingDevice *m_touch = nullptr;
    test::FakeAccelerationSource *m_accelerometer = nullptr;
    std::vector<test::RecordingDeviceSet> m_devices;
    // The rumble test's players get uinput pads (recorded), which take a game's rumble.
    test::RecordingUinput m_uinput;
    std::unique_ptr<HostSessionManager> m_host;
    std::unique_ptr<ControllerClient> m_client;
    CountingWakeLock m_wakeLock;
    RecordingOrientationLock m_orientationLock;
    std::unique_ptr<PlayScreenModel> m_model;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    qsizetype m_keyboardSeen = 0;
    qsizetype m_mouseSeen = 0;
};

void TestPlaySurface::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    m_touch = QTest::createTouchDevice();
    // The caller owns the device: it goes, unregistered, with the test object.
    m_touch->setParent(this);
}

void TestPlaySurface::init()
{
    HostSessionManager::Options options;
    options.port = 0;
    options.discoveryPort = 0;
    options.server.bindAddress = QHostAddress::LocalHost;
    const bool pads = QTest::currentTestFunction() == QByteArrayView("rumbleReachesThePlayScreen");
    options.deviceFactory = [this, pads] {
        m_devices.emplace_back();
        if (pads)
            m_devices.back().set.gamepad = test::uinputPads(m_uinput);
        return m_devices.back().set;
    };
    m_host = std::make_unique<HostSessionManager>(options);
    test::run(m_host->start());
    m_client = std::make_unique<ControllerClient>(QStringLiteral("127.0.0.1"), m_host->port());
    const ConnectResult joined =
        test::run(m_client->connect(controllerHello(QStringLiteral("device-1"), m_host->pin())));
    QVERIFY2(joined.ok, qPrintable(joined.reason));
    m_keyboardSeen = 0;
    m_mouseSeen = 0;
    m_orientationLock.calls.clear();
}

void TestPlaySurface::cleanup()
{
    m_engine.reset();
    m_window = nullptr;
    m_model.reset();
    if (m_client)
        test::run(m_client->disconnect());
    m_client.reset();
    if (m_host)
        test::run(m_host->stop());
    m_host.reset();
    m_devices.clear();
}

void TestPlaySurface::open(const QString &presetId, bool withSensor, QSize windowSize)
{
    const QList<ControllerLayout> presets = PresetLayouts::all();
    const auto preset = std::find_if(presets.begin(), presets.end(),
                                     [&](const ControllerLayout &l) { return l.id == presetId; });
    QVERIFY(preset != presets.end());
    auto accelerometer = std::make_unique<test::FakeAccelerationSource>(withSensor);
    m_accelerometer = accelerometer.get();
    m_model = std::make_unique<PlayScreenModel>(
        m_client.get(), *preset,
        PlayScreenModel::Services{.wakeLock = m_wakeLock,
                                  .orientationLock = m_orientationLock,
                                  .autoReconnect = [] { return false; }},
        std::move(accelerometer));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(m_engine.get());
    component.setData(kWindowQml, QUrl());
    QObject *root = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}});
    QVERIFY2(root, qPrintable(component.errorString()));
    root->setParent(m_engine.get());
    m_window = qobject_cast<QQuickWindow *>(root);
    QVERIFY(m_window);
    // The two shapes the layouts are made for: a landscape window, a portrait phone.
    if (windowSize.isEmpty())
        windowSize = m_model->landscape() ? QSize(1280, 800) : QSize(412, 915);
    m_window->resize(windowSize);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->requestActivate();
    QTRY_VERIFY(m_window->isActive());
}

QQuickItem *TestPlaySurface::control(const QString &elementId) const
{
    return findItem(m_window->contentItem(), QStringLiteral("control_") + elementId);
}

QPointF TestPlaySurface::scenePoint(const QString &elementId, QPointF fraction) const
{
    const QQuickItem *item = control(elementId);
    return item->mapToScene(QPointF(fraction.x() * item->width(), fraction.y() * item->height()));
}

QStringList TestPlaySurface::settle()
{
    m_client->sendInput({InputEvent::button(kSentinel, ButtonState::down, InputTarget::keyboard),
                         InputEvent::button(kSentinel, ButtonState::up, InputTarget::keyboard)});
    const auto &keyboard = m_devices.front().keyboard->calls();
    const auto &mouse = m_devices.front().mouse->calls();
    const QString sentinelUp = QStringLiteral("keyUp ") + kSentinel;
    if (!QTest::qWaitFor([&] { return keyboard.mid(m_keyboardSeen).contains(sentinelUp); }))
        return {QStringLiteral("no sentinel")};
    QStringList calls = keyboard.mid(m_keyboardSeen) + mouse.mid(m_mouseSeen);
    m_keyboardSeen = keyboard.size();
    m_mouseSeen = mouse.size();
    calls.removeAll(QStringLiteral("keyDown ") + kSentinel);
    calls.removeAll(sentinelUp);
    return calls;
}

void TestPlaySurface::tapGrid_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QSize>("size");
    for (const ControllerLayout &layout : PresetLayouts::all())
        for (const QSize size : {QSize(915, 412), QSize(412, 915)})
            QTest::addRow("%s %dx%d", qPrintable(layout.id), size.width(), size.height())
                << layout.id << size;
}

// About a hundred taps spread over each control's box and the 8 points around it, through the
// window: a tap on what a control draws (where no later control draws over it) holds that
// control and no other; a tap 1 to 8 points from one drawing and at least a point nearer to it
// than to any other, in free space, holds that control; a tap more than 8 points from every
// drawing and from the screen's edges holds none; and no tap leaves the game.
void TestPlaySurface::tapGrid()
{
    QFETCH(QString, preset);
    QFETCH(QSize, size);
    open(preset, true, size);
    // The play screen asks for full screen, which is the offscreen screen's size here: the phone's
    // size comes back as a window.
    m_window->setVisibility(QWindow::Windowed);
    m_window->resize(size);
    QTRY_COMPARE(m_window->contentItem()->size(), QSizeF(size));
    QSignalSpy left(m_model.get(), &PlayScreenModel::left);
    QQuickItem *canvas = findItem(m_window->contentItem(), QStringLiteral("canvas"));
    QVERIFY(canvas);
    QList<ControlItem *> items;
    for (QQuickItem *child : canvas->childItems())
        if (auto *item = qobject_cast<ControlItem *>(child))
            items << item;
    std::stable_sort(items.begin(), items.end(),
                     [](const ControlItem *a, const ControlItem *b) { return a->z() < b->z(); });
    QList<QList<DrawnShape>> drawn;
    for (const ControlItem *item : items) {
        const bool passes = item->interpreter()->followsTilt();
        drawn << (passes ? QList<DrawnShape>()
                         : drawnShapes(item->model()->element(item->index()),
                                       item->model()->category(),
                                       QRectF(item->mapToScene({0, 0}), item->size())));
    }
    // The canvas: the whole window, or the layout letterboxed with its aspect in a window held
    // the other way.
    const QRectF screen(canvas->mapToScene({0, 0}), canvas->size());
    test::TapTally tally;
    QStringList wrong;
    for (qsizetype target = 0; target < items.size(); ++target) {
        if (drawn.at(target).isEmpty())
            continue;
        for (const QPointF &point :
             test::tapGridPoints(QRectF(items.at(target)->mapToScene({0, 0}), items.at(target)->size()))) {
            const QPoint at = point.toPoint();
            if (at.x() < 0 || at.y() < 0 || at.x() >= size.width() || at.y() >= size.height())
                continue;
            const test::TapExpectation want = test::expectedTap(drawn, at, screen);
            if (want.kind == test::TapExpectation::unjudged)
                continue;
            QTest::touchEvent(m_window, m_touch).press(1, at, m_window);
            QList<qsizetype> holders;
            for (qsizetype i = 0; i < items.size(); ++i)
                if (items.at(i)->touchCount() > 0)
                    holders << i;
            QTest::touchEvent(m_window, m_touch).release(1, at, m_window);
            const QList<qsizetype> wanted =
                want.control ? QList<qsizetype>{*want.control} : QList<qsizetype>{};
            tally.count(want.kind, holders == wanted);
            if (holders != wanted && wrong.size() < 8)
                wrong << QStringLiteral("(%1, %2) wanted %3, held by %4")
                             .arg(at.x())
                             .arg(at.y())
                             .arg(want.control ? items.at(*want.control)->objectName()
                                               : QStringLiteral("none"))
                             .arg(holders.isEmpty() ? QStringLiteral("none")
                                                    : items.at(holders.first())->objectName());
        }
    }
    qInfo("tap grid %s %dx%d: on drawings %d/%d, near misses %d/%d, free space %d/%d, left %d",
          qPrintable(preset), size.width(), size.height(), tally.onDrawingRight, tally.onDrawing,
          tally.nearMissRight, tally.nearMiss, tally.freeSpaceRight, tally.freeSpace,
          int(left.size()));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    QCOMPARE(left.size(), 0);
    QVERIFY(tally.onDrawing > 0);
    // The pill, where it takes touches, lies clear of every control and its touch margin.
    const QQuickItem *pill = findItem(m_window->contentItem(), QStringLiteral("statusPill"));
    QVERIFY(pill);
    const QRectF pillRect(pill->mapToScene({0, 0}), pill->size());
    for (const ControlItem *item : std::as_const(items))
        QVERIFY2(!pill->isEnabled() ||
                     !pillRect.intersects(QRectF(item->mapToScene({0, 0}), item->size())
                                              .adjusted(-kTouchMargin, -kTouchMargin,
                                                        kTouchMargin, kTouchMargin)),
                 qPrintable(item->objectName()));
}

void TestPlaySurface::everyControlReachesTheHost_data()
{
    QTest::addColumn<QString>("preset");
    // Per element: its id, where the finger goes down (fractions of its box), then the host's
    // calls after the press and after the lift.
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QStringList>("pressed");
    QTest::addColumn<QStringList>("lifted");

    const QPointF centre(0.5, 0.5);
    const auto row = [&](const char *preset, const char *id, QPointF at, QStringList pressed,
                         QStringList lifted) {
        QTest::addRow("%s %s", preset, id)
            << QString::fromLatin1(preset) << QStringList{QString::fromLatin1(id)} << at
            << pressed << lifted;
    };
    const auto key = [](const char *code) {
        return QStringList{QStringLiteral("keyDown %1").arg(QLatin1String(code))};
    };
    const auto keyUp = [](const char *code) {
        return QStringList{QStringLiteral("keyUp %1").arg(QLatin1String(code))};
    };
    const auto click = [](const char *code) {
        return QStringList{QStringLiteral("buttonDown %1").arg(QLatin1String(code)),
                           QStringLiteral("buttonUp %1").arg(QLatin1String(code))};
    };
    const auto mouseDown = [](const char *code) {
        return QStringList{QStringLiteral("buttonDown %1").arg(QLatin1String(code))};
    };
    const auto mouseUp = [](const char *code) {
        return QStringList{QStringLiteral("buttonUp %1").arg(QLatin1String(code))};
    };

    const char *game = "preset.game_controller";
    // The left stick pushed right holds D; the right stick has no effect on the host.
    row(game, "left_stick", QPointF(0.95, 0.5), key("KEY_D"), keyUp("KEY_D"));
    row(game, "right_stick", QPointF(0.5, 0.05), {}, {});
    row(game, "btn_y", centre, key("KEY_R"), keyUp("KEY_R"));
    row(game, "btn_a", centre, key("KEY_SPACE"), keyUp("KEY_SPACE"));
    row(game, "btn_x", centre, key("KEY_E"), keyUp("KEY_E"));
    row(game, "btn_b", centre, key("KEY_ESC"), keyUp("KEY_ESC"));
    row(game, "dpad", QPointF(0.5, 0.1), key("KEY_ARROW_UP"), keyUp("KEY_ARROW_UP"));
    row(game, "lb", centre, key("KEY_Q"), keyUp("KEY_Q"));
    row(game, "rb", centre, key("KEY_TAB"), keyUp("KEY_TAB"));
    row(game, "lt", centre, key("KEY_CTRL"), keyUp("KEY_CTRL"));
    row(game, "rt", centre, key("KEY_SHIFT"), keyUp("KEY_SHIFT"));
    row(game, "select", centre, key("KEY_BACKSPACE"), keyUp("KEY_BACKSPACE"));
    row(game, "start", centre, key("KEY_ENTER"), keyUp("KEY_ENTER"));

    const char *gamer = "preset.gamer_keyboard";
    for (const char *code : {"W", "A", "S", "D", "R", "E"}) {
        const QByteArray id = QByteArray("key_") + QByteArray(code).toLower();
        const QByteArray keyCode = QByteArray("KEY_") + code;
        row(gamer, id.constData(), centre, key(keyCode.constData()), keyUp(keyCode.constData()));
    }
    row(gamer, "key_shift", centre, key("KEY_SHIFT"), keyUp("KEY_SHIFT"));
    row(gamer, "key_ctrl", centre, key("KEY_CTRL"), keyUp("KEY_CTRL"));
    row(gamer, "key_space", centre, key("KEY_SPACE"), keyUp("KEY_SPACE"));
    // A tap on a touchpad clicks when the finger lifts.
    row(gamer, "look_pad", centre, {}, click("MOUSE_LEFT"));
    row(gamer, "mouse_left", centre, mouseDown("MOUSE_LEFT"), mouseUp("MOUSE_LEFT"));
    row(gamer, "mouse_right", centre, mouseDown("MOUSE_RIGHT"), mouseUp("MOUSE_RIGHT"));

    const char *touchpad = "preset.touchpad_mouse";
    row(touchpad, "pad", centre, {}, click("MOUSE_LEFT"));
    row(touchpad, "m_left", centre, mouseDown("MOUSE_LEFT"), mouseUp("MOUSE_LEFT"));
    row(touchpad, "m_right", centre, mouseDown("MOUSE_RIGHT"), mouseUp("MOUSE_RIGHT"));

    for (const auto &[preset, codes] :
         {std::pair{"preset.media_remote",
                    std::array{"KEY_MEDIA_PLAY_PAUSE", "KEY_MEDIA_PREV", "KEY_MEDIA_NEXT",
                               "KEY_MEDIA_VOLUME_UP", "KEY_MEDIA_VOLUME_DOWN", "KEY_MEDIA_MUTE",
                               "KEY_F"}},
          std::pair{"preset.media_remote_youtube",
                    std::array{"KEY_SPACE", "KEY_ARROW_LEFT", "KEY_ARROW_RIGHT", "KEY_ARROW_UP",
                               "KEY_ARROW_DOWN", "KEY_M", "KEY_F"}}}) {
        const std::array ids{"play_pause", "prev", "next", "vol_up", "vol_down", "mute",
                             "fullscreen"};
        for (size_t i = 0; i < ids.size(); ++i)
            row(preset, ids[i], centre, key(codes[i]), keyUp(codes[i]));
    }

    const char *wheel = "preset.steering_wheel";
    // The wheel steers by tilt: a touch on it passes through, and this machine has no sensor.
    row(wheel, "wheel", centre, {}, {});
    row(wheel, "brake", centre, key("KEY_CTRL"), keyUp("KEY_CTRL"));
    row(wheel, "gas", centre, key("KEY_SHIFT"), keyUp("KEY_SHIFT"));
}

void TestPlaySurface::everyControlReachesTheHost()
{
    QFETCH(QString, preset);
    QFETCH(QStringList, elements);
    QFETCH(QPointF, at);
    QFETCH(QStringList, pressed);
    QFETCH(QStringList, lifted);

    open(preset);
    const QString id = elements.first();
    QVERIFY2(control(id), qPrintable(id));
    const QPoint point = scenePoint(id, at).toPoint();
    QTest::touchEvent(m_window, m_touch).press(1, point, m_window);
    QCOMPARE(settle(), pressed);
    QTest::touchEvent(m_window, m_touch).release(1, point, m_window);
    QCOMPARE(settle(), lifted);
}

// Two thumbs at once; a finger that slides off its button onto another keeps holding the first.
void TestPlaySurface::touchesStayWithTheirControl()
{
    open(QStringLiteral("preset.game_controller"));
    const QPoint a = scenePoint(QStringLiteral("btn_a"), {0.5, 0.5}).toPoint();
    const QPoint b = scenePoint(QStringLiteral("btn_b"), {0.5, 0.5}).toPoint();
    const QPoint up = scenePoint(QStringLiteral("dpad"), {0.5, 0.1}).toPoint();
    const QImage before = m_window->grabWindow();

    QTest::touchEvent(m_window, m_touch).press(1, a, m_window).press(2, up, m_window);
    QCOMPARE(settle(), (QStringList{"keyDown KEY_SPACE", "keyDown KEY_ARROW_UP"}));
    // The pressed look shows on the held buttons, not on the others.
    const QImage held = m_window->grabWindow();
    const qreal dpr = held.devicePixelRatio();
    const auto pixel = [dpr](const QImage &image, QPoint p) {
        return image.pixel((QPointF(p) * dpr).toPoint());
    };
    QVERIFY(pixel(held, up) != pixel(before, up));
    QCOMPARE(pixel(held, b), pixel(before, b));

    QTest::touchEvent(m_window, m_touch).move(1, b, m_window).stationary(2);
    QCOMPARE(settle(), QStringList());
    QTest::touchEvent(m_window, m_touch).release(1, b, m_window).release(2, up, m_window);
    QCOMPARE(settle(), (QStringList{"keyUp KEY_SPACE", "keyUp KEY_ARROW_UP"}));
}

void TestPlaySurface::mouseDrivesOneControl()
{
    open(QStringLiteral("preset.game_controller"));
    const QPoint a = scenePoint(QStringLiteral("btn_a"), {0.5, 0.5}).toPoint();
    const QPoint right = scenePoint(QStringLiteral("left_stick"), {0.95, 0.5}).toPoint();
    const QPoint below = scenePoint(QStringLiteral("left_stick"), {0.5, 1.05}).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, {}, a);
    QCOMPARE(settle(), QStringList{"keyDown KEY_SPACE"});
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, a);
    QCOMPARE(settle(), QStringList{"keyUp KEY_SPACE"});
    // A drag that starts on the stick follows the pointer beyond the stick's box.
    QTest::mousePress(m_window, Qt::LeftButton, {}, right);
    QCOMPARE(settle(), QStringList{"keyDown KEY_D"});
    QTest::mouseMove(m_window, below);
    QCOMPARE(settle(), (QStringList{"keyUp KEY_D", "keyDown KEY_S"}));
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, below);
    QCOMPARE(settle(), QStringList{"keyUp KEY_S"});
}

// The d-pad's four arms sit around its centre a third of its shorter side away, inside the
// window, whatever its box's shape: each is pressed there with the pointer, drawn held and sent.
void TestPlaySurface::dpadArmsAtEveryWindowShape_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080), QSize(915, 412), QSize(412, 915)})
        QTest::addRow("%dx%d", size.width(), size.height()) << size;
}

void TestPlaySurface::dpadArmsAtEveryWindowShape()
{
    QFETCH(QSize, size);
    open(QStringLiteral("preset.game_controller"), true, size);
    const QQuickItem *dpad = control(QStringLiteral("dpad"));
    QVERIFY(dpad);
    const double reach = std::min(dpad->width(), dpad->height()) / 3;
    const QPointF centre = dpad->mapToScene({dpad->width() / 2, dpad->height() / 2});
    const QImage before = m_window->grabWindow();
    const qreal dpr = before.devicePixelRatio();
    for (const auto &[offset, code] : {std::pair{QPointF(0, -1), "KEY_ARROW_UP"},
                                       std::pair{QPointF(0, 1), "KEY_ARROW_DOWN"},
                                       std::pair{QPointF(-1, 0), "KEY_ARROW_LEFT"},
                                       std::pair{QPointF(1, 0), "KEY_ARROW_RIGHT"}}) {
        const QPoint arm = (centre + offset * reach).toPoint();
        QVERIFY2(QRect(QPoint(), m_window->size()).contains(arm), code);
        QTest::mousePress(m_window, Qt::LeftButton, {}, arm);
        QCOMPARE(settle(), QStringList{QStringLiteral("keyDown ") + QLatin1String(code)});
        const QImage held = m_window->grabWindow();
        QVERIFY2(held.pixel((QPointF(arm) * dpr).toPoint()) !=
                     before.pixel((QPointF(arm) * dpr).toPoint()),
                 code);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, arm);
        QCOMPARE(settle(), QStringList{QStringLiteral("keyUp ") + QLatin1String(code)});
    }
}

// A dropped link shows the overlay, which takes new touches; a finger held through the drop keeps
// its control, and once the link is back the host hears that it is still held.
void TestPlaySurface::heldFingerKeepsItsControlThroughADrop()
{
    open(QStringLiteral("preset.game_controller"));
    QVERIFY(m_wakeLock.held);
    const QPoint a = scenePoint(QStringLiteral("btn_a"), {0.5, 0.5}).toPoint();
    const QPoint b = scenePoint(QStringLiteral("btn_b"), {0.5, 0.5}).toPoint();
    QTest::touchEvent(m_window, m_touch).press(1, a, m_window);
    QCOMPARE(settle(), QStringList{"keyDown KEY_SPACE"});
    auto *aItem = qobject_cast<ControlItem *>(control(QStringLiteral("btn_a")));
    auto *bItem = qobject_cast<ControlItem *>(control(QStringLiteral("btn_b")));
    QVERIFY(aItem && bItem);

    // The host drops every controller; the host itself lets go of what this one held.
    test::run(m_host->stop());
    QTRY_COMPARE(m_model->lastStatus(), QvoConnectionState::disconnected);
    QCOMPARE(m_model->statusText(), QStringLiteral("Disconnected"));
    QQuickItem *overlay = findItem(m_window->contentItem(), QStringLiteral("disconnectedOverlay"));
    QVERIFY(overlay && overlay->isVisible());
    QVERIFY(static_cast<const ButtonInterpreter *>(aItem->interpreter())->pressed());
    // The overlay takes new touches: the button beneath is not pressed.
    QTest::touchEvent(m_window, m_touch).stationary(1).press(2, b, m_window);
    QVERIFY(!static_cast<const ButtonInterpreter *>(bItem->interpreter())->pressed());
    QTest::touchEvent(m_window, m_touch).stationary(1).release(2, b, m_window);

    // The host comes back; the same client reconnects in place with A still under the finger.
    m_devices.clear();
    m_keyboardSeen = 0;
    m_mouseSeen = 0;
    test::run(m_host->start());
    QVERIFY(m_model->link()->canRetry());
    m_model->link()->retry();
    QTRY_COMPARE(m_model->lastStatus(), QvoConnectionState::connected);
    QCOMPARE(settle(), QStringList{"keyDown KEY_SPACE"});
    QTest::touchEvent(m_window, m_touch).release(1, a, m_window);
    QCOMPARE(settle(), QStringList{"keyUp KEY_SPACE"});
}

// With the link down the banner sits beside the pill (under it at the top, over it at the
// bottom), above the overlay, within the window; its Retry, clicked on
// the window, brings the same client back and the controls work again.
void TestPlaySurface::retryOnTheBannerBringsTheLinkBack()
{
    open(QStringLiteral("preset.game_controller"));
    QQuickItem *banner = findItem(m_window->contentItem(), QStringLiteral("linkBanner"));
    QVERIFY(banner);
    QVERIFY(!banner->isVisible());

    test::run(m_host->stop());
    QTRY_VERIFY(banner->isVisible());
    QQuickItem *retry = findItem(banner, QStringLiteral("retryButton"));
    QVERIFY(retry);
    QTRY_VERIFY(retry->isVisible());
    const QQuickItem *pill = findItem(m_window->contentItem(), QStringLiteral("statusPill"));
    const QRectF bannerRect(banner->mapToScene({0, 0}), banner->size());
    QVERIFY(!bannerRect.intersects(QRectF(pill->mapToScene({0, 0}), pill->size())));
    QVERIFY(bannerRect.top() >= 0 && bannerRect.bottom() <= m_window->height());

    // The host comes back on its port with its PIN; its devices are new.
    m_devices.clear();
    test::run(m_host->start());
    QTest::mouseClick(m_window, Qt::LeftButton, {},
                      retry->mapToScene({retry->width() / 2, retry->height() / 2}).toPoint());
    QTRY_COMPARE(m_model->lastStatus(), QvoConnectionState::connected);
    QTRY_VERIFY(!banner->isVisible());
    QVERIFY(!findItem(m_window->contentItem(), QStringLiteral("disconnectedOverlay"))->isVisible());

    const QPoint a = scenePoint(QStringLiteral("btn_a"), {0.5, 0.5}).toPoint();
    QTest::touchEvent(m_window, m_touch).press(1, a, m_window);
    QTest::touchEvent(m_window, m_touch).release(1, a, m_window);
    m_keyboardSeen = 0;
    m_mouseSeen = 0;
    QCOMPARE(settle(), (QStringList{"keyDown KEY_SPACE", "keyUp KEY_SPACE"}));
}

// Leaving lets go of what the controls held and keeps the link up for the gallery below.
void TestPlaySurface::escapeLeavesAfterReleasing()
{
    open(QStringLiteral("preset.gamer_keyboard"));
    QSignalSpy left(m_model.get(), &PlayScreenModel::left);
    const QPoint w = scenePoint(QStringLiteral("key_w"), {0.5, 0.5}).toPoint();
    QTest::touchEvent(m_window, m_touch).press(1, w, m_window);
    QCOMPARE(settle(), QStringList{"keyDown KEY_W"});
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(left.size(), 1);
    m_engine.reset();
    QVERIFY(!m_wakeLock.held);
    QVERIFY(m_client->isConnected());
    QCOMPARE(settle(), QStringList{"keyUp KEY_W"});
    QCOMPARE(m_host->connectedControllers().size(), 1);
}

// A touch the system takes back counts as lifted: a tap on the touchpad still clicks.
void TestPlaySurface::cancelledTapOnTheTouchpadStillClicks()
{
    open(QStringLiteral("preset.touchpad_mouse"));
    const QPoint at = scenePoint(QStringLiteral("pad"), {0.5, 0.5}).toPoint();
    QTest::touchEvent(m_window, m_touch).press(1, at, m_window);
    QCOMPARE(settle(), QStringList());
    QTouchEvent cancel(QEvent::TouchCancel, m_touch);
    QCoreApplication::sendEvent(m_window, &cancel);
    QCOMPARE(settle(), (QStringList{"buttonDown MOUSE_LEFT", "buttonUp MOUSE_LEFT"}));
}

// A thumb that lands on the pill's arrow once does not end the game; a second tap does.
void TestPlaySurface::pillLeavesOnASecondTap()
{
    open(QStringLiteral("preset.game_controller"));
    QSignalSpy left(m_model.get(), &PlayScreenModel::left);
    const QQuickItem *arrow = findItem(m_window->contentItem(), QStringLiteral("leaveButton"));
    const QQuickItem *pillText = findItem(m_window->contentItem(), QStringLiteral("statusText"));
    QVERIFY(arrow && pillText);
    const QPoint at = arrow->mapToScene({arrow->width() / 2, arrow->height() / 2}).toPoint();
    QTest::touchEvent(m_window, m_touch).press(1, at, m_window);
    QTest::touchEvent(m_window, m_touch).release(1, at, m_window);
    QCOMPARE(settle(), QStringList());
    QCOMPARE(left.size(), 0);
    QCOMPARE(pillText->property("text").toString(), QStringLiteral("Tap again to leave"));
    QTest::touchEvent(m_window, m_touch).press(1, at, m_window);
    QTest::touchEvent(m_window, m_touch).release(1, at, m_window);
    QTRY_COMPARE(left.size(), 1);
}

// A game opened on a link that is already down says so and sends nothing.
void TestPlaySurface::opensOnALinkThatIsDown()
{
    test::run(m_client->disconnect());
    open(QStringLiteral("preset.game_controller"));
    QCOMPARE(m_model->statusText(), QStringLiteral("Disconnected"));
    const QQuickItem *pillText = findItem(m_window->contentItem(), QStringLiteral("statusText"));
    QVERIFY(pillText);
    QCOMPARE(pillText->property("text").toString(), QStringLiteral("Disconnected"));
    QQuickItem *overlay = findItem(m_window->contentItem(), QStringLiteral("disconnectedOverlay"));
    QVERIFY(overlay && overlay->isVisible());
    QVERIFY(findItem(m_window->contentItem(), QStringLiteral("linkBanner"))->isVisible());
}

// The window `--play` opens covers the screen whatever way the layout prefers to be held, so
// every control of a portrait layout is on the screen of a desktop that cannot turn; leaving
// the screen ends the program.
void TestPlaySurface::playWindowFillsTheScreen_data()
{
    QTest::addColumn<QString>("preset");
    for (const char *preset : {"preset.touchpad_mouse", "preset.media_remote",
                               "preset.media_remote_youtube", "preset.game_controller"})
        QTest::newRow(preset) << QString::fromLatin1(preset);
}

void TestPlaySurface::playWindowFillsTheScreen()
{
    QFETCH(QString, preset);
    const QList<ControllerLayout> presets = PresetLayouts::all();
    const auto layout = std::find_if(presets.begin(), presets.end(),
                                     [&](const ControllerLayout &l) { return l.id == preset; });
    QVERIFY(layout != presets.end());
    MemoryPreferencesStore preferences;
    QvoThemeController theme(preferences);
    // The window goes before the theme it reads.
    const auto closeWindow = qScopeGuard([this] {
        m_engine.reset();
        m_window = nullptr;
    });
    m_model = std::make_unique<PlayScreenModel>(
        m_client.get(), *layout,
        PlayScreenModel::Services{.wakeLock = m_wakeLock,
                                  .orientationLock = m_orientationLock,
                                  .autoReconnect = [] { return false; }},
        std::make_unique<test::FakeAccelerationSource>(false));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&theme)},
                                    {QStringLiteral("model"), QVariant::fromValue(m_model.get())}});
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Qovara/qml/PlayWindow.qml")));
    QCOMPARE(m_engine->rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    const QRect screen = m_window->screen()->geometry();
    QCOMPARE(m_window->geometry(), screen);
    int controls = 0;
    for (const ControlElement &element : layout->elements) {
        const QQuickItem *item = control(element.id());
        QVERIFY2(item, qPrintable(element.id()));
        const QRect box = QRectF(item->mapToGlobal(QPointF()), item->size()).toAlignedRect();
        QVERIFY2(screen.contains(box), qPrintable(element.id()));
        ++controls;
    }
    QVERIFY(controls > 0);

    // Leaving its only screen ends the program (told here, not done, so the test goes on).
    QObject::disconnect(m_engine.get(), &QQmlEngine::quit, QCoreApplication::instance(), nullptr);
    QSignalSpy quit(m_engine.get(), &QQmlEngine::quit);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(quit.size(), 1);
}

// Media remotes and touchpads hold the screen upright, every other layout sideways, until the
// screen goes.
void TestPlaySurface::orientationFollowsTheLayout_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("orientation");
    QTest::newRow("game controller") << "preset.game_controller" << "landscape";
    QTest::newRow("media remote") << "preset.media_remote" << "portrait";
    QTest::newRow("touchpad") << "preset.touchpad_mouse" << "portrait";
}

void TestPlaySurface::orientationFollowsTheLayout()
{
    QFETCH(QString, preset);
    open(preset);
    QTEST(m_orientationLock.calls.join(u','), "orientation");
    m_engine.reset();
    QCOMPARE(m_orientationLock.calls.size(), 2);
    QCOMPARE(m_orientationLock.calls.last(), QStringLiteral("lift"));
}

// The steering wheel preset steers by tilt: each accelerometer sample turns the wheel and reaches
// the host; the sensor reads only while the screen is shown.
void TestPlaySurface::wheelFollowsTilt()
{
    open(QStringLiteral("preset.steering_wheel"));
    QCOMPARE(m_accelerometer->starts, 1);
    // Upright: full lock right, the left stick's X axis held right (D).
    m_accelerometer->feed(0, -9.81, 0);
    QCOMPARE(settle(), QStringList{"keyDown KEY_D"});
    m_accelerometer->feed(0, 0, 9.81);
    QCOMPARE(settle(), QStringList{"keyUp KEY_D"});
    m_accelerometer->feed(0, 9.81, 0);
    QCOMPARE(settle(), QStringList{"keyDown KEY_A"});
    m_engine.reset();
    QVERIFY(!m_accelerometer->running());
}

// Without a motion sensor a tilt-mode wheel is steered by dragging it, and says so.
void TestPlaySurface::tiltHintWithoutSensor()
{
    open(QStringLiteral("preset.steering_wheel"), false);
    QVERIFY(!m_model->tiltAvailable());
    QCOMPARE(m_accelerometer->starts, 0);
    QQuickItem *wheel = control(QStringLiteral("wheel"));
    QVERIFY(wheel);
    const QPoint top = scenePoint(QStringLiteral("wheel"), {0.5, 0.1}).toPoint();
    const QPoint right = scenePoint(QStringLiteral("wheel"), {0.95, 0.5}).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, {}, top);
    QTest::mouseMove(m_window, right);
    QCOMPARE(settle(), QStringList{"keyDown KEY_D"});
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, right);
    QCOMPARE(settle(), QStringList{"keyUp KEY_D"});
    // The hint is drawn in the foreground colour across the bottom of the wheel.
    const QImage image = m_window->grabWindow();
    const QRect band = QRectF(wheel->mapToScene(QPointF(0, wheel->height() - 20)),
                              QSizeF(wheel->width(), 16))
                           .toRect();
    int bright = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            bright += qGray(image.pixel(x, y)) > 180;
    QVERIFY2(bright > 30, qPrintable(QString::number(bright)));
}

// A motion sensor the system reports but that never reads: the wheel is dragged after all.
void TestPlaySurface::silentSensorTurnsTheWheelToDrag()
{
    open(QStringLiteral("preset.steering_wheel"));
    QVERIFY(m_model->tiltAvailable());
    QCOMPARE(m_accelerometer->starts, 1);
    QTRY_VERIFY(!m_model->tiltAvailable());
    QVERIFY(!m_accelerometer->running());
    const QPoint top = scenePoint(QStringLiteral("wheel"), {0.5, 0.1}).toPoint();
    const QPoint left = scenePoint(QStringLiteral("wheel"), {0.05, 0.5}).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, {}, top);
    QTest::mouseMove(m_window, left);
    QCOMPARE(settle(), QStringList{"keyDown KEY_A"});
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, left);
    QCOMPARE(settle(), QStringList{"keyUp KEY_A"});
}

// A game's rumble on the player's pad is kept by the play screen, for a device that can vibrate.
void TestPlaySurface::rumbleReachesThePlayScreen()
{
    open(QStringLiteral("preset.game_controller"));
    QSignalSpy rumbled(m_model.get(), &PlayScreenModel::rumbled);
    QCOMPARE(m_uinput.devices.size(), 1);
    ForceFeedbackHandler *game = m_uinput.devices[0]->forceFeedback;
    QVERIFY(game);
    QCOMPARE(game->upload(test::rumbleEffect(0, 0x8000, 0xffff, 400)), 0);
    game->play(0, 1);
    QTRY_COMPARE(rumbled.size(), 1);
    const QVariantMap rumble = m_model->rumble();
    QCOMPARE(rumble.value(QStringLiteral("strong")).toDouble(), 0x8000 / 65535.0);
    QCOMPARE(rumble.value(QStringLiteral("weak")).toDouble(), 1.0);
    QCOMPARE(rumble.value(QStringLiteral("durationMs")).toInt(), 400);
}

QTEST_MAIN(TestPlaySurface)
#include "tst_play_surface.moc"
