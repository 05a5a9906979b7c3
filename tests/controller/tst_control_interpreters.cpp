#include "controller/controls/button.h"
#include "controller/controls/dpad.h"
#include "controller/controls/joystick.h"
#include "controller/controls/key_row.h"
#include "controller/controls/steering_wheel.h"
#include "controller/controls/touchpad_gesture.h"

#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>

using namespace qvo;

namespace {

ControlElement element(ControlElementType type, const char *config)
{
    return ControlElement(QStringLiteral("e"), type, 0, 0, 0.1, 0.1, QString(),
                          Json::parse(config));
}

// "gamepad button A down", "gamepad button RT down 0.75", "gamepad axis LEFT_STICK_X 0.5",
// "mouse pointer 12 -6", "mouse scroll 0 10", with "@ts" when the event's time matters.
QString describe(const InputEvent &event, bool withTime)
{
    QStringList words{toWire(event.target), toWire(event.kind)};
    if (event.code)
        words << *event.code;
    if (event.state)
        words << toWire(*event.state);
    if (event.value)
        words << QString::number(*event.value);
    if (event.dx)
        words << QString::number(*event.dx) << QString::number(event.dy.value_or(0));
    if (withTime)
        words << QStringLiteral("@%1").arg(event.ts);
    return words.join(u' ');
}

// Plays a script on a control of `size` and gives the events it sent, one call's events joined
// by " + " so that a test sees which events travel together. Steps: "down ID X Y", "move ID X Y",
// "up ID" (lift or cancel), "all" (let go of everything), "tilt V", "nosensor" (the device turns
// out to have no motion sensor); each may end with "@T", the time in milliseconds (0 when not
// given).
QStringList play(ControlInterpreter &control, QSizeF size, const QStringList &steps,
                 bool withTime = false)
{
    QStringList calls;
    for (const QString &step : steps) {
        QStringList words = step.split(u' ');
        qint64 ts = 0;
        if (words.last().startsWith(u'@'))
            ts = words.takeLast().mid(1).toLongLong();
        const QString verb = words.value(0);
        const int id = words.value(1).toInt();
        const QPointF pos(words.value(2).toDouble(), words.value(3).toDouble());
        QList<InputEvent> events;
        if (verb == u"down")
            events = control.press(id, pos, size, ts);
        else if (verb == u"move")
            events = control.move(id, pos, size, ts);
        else if (verb == u"up")
            events = control.release(id, ts);
        else if (verb == u"all")
            events = control.releaseAll(ts);
        else if (verb == u"nosensor")
            control.setTiltAvailable(false);
        else if (verb == u"tilt")
            events = static_cast<SteeringWheelInterpreter &>(control).tilt(words.value(1).toDouble(), ts);
        else
            qFatal("unknown step %s", qPrintable(step));
        QStringList described;
        for (const InputEvent &event : events)
            described << describe(event, withTime);
        if (!described.isEmpty())
            calls << described.join(QLatin1String(" + "));
    }
    return calls;
}

} // namespace

class TestControlInterpreters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonKind_data();
    void buttonKind();
    void button_data();
    void button();
    void dpad_data();
    void dpad();
    void keyRow_data();
    void keyRow();
    void joystick_data();
    void joystick();
    void touchpad_data();
    void touchpad();
    void wheel_data();
    void wheel();
    void tiltFromAcceleration_data();
    void tiltFromAcceleration();
    void stateShownWithoutSendingForUnknownTarget();
};

void TestControlInterpreters::buttonKind_data()
{
    QTest::addColumn<bool>("analog");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("target");
    QTest::addColumn<HardwareButtonKind>("kind");

    using K = HardwareButtonKind;
    QTest::newRow("face") << false << "A" << "Game Controller" << "gamepad" << K::face;
    QTest::newRow("face lower case") << false << "b" << "" << "gamepad" << K::face;
    QTest::newRow("face in media layout") << false << "Y" << "Media" << "gamepad" << K::face;
    QTest::newRow("shoulder") << false << "RB" << "" << "gamepad" << K::shoulder;
    QTest::newRow("shoulder is case-sensitive") << false << "rb" << "" << "gamepad" << K::generic;
    QTest::newRow("analog trigger") << true << "LT" << "" << "gamepad" << K::trigger;
    QTest::newRow("digital trigger") << false << "LT" << "" << "gamepad" << K::generic;
    QTest::newRow("digital trigger in media") << false << "LT" << "MEDIA" << "gamepad" << K::media;
    QTest::newRow("mouse in media") << false << "MOUSE_LEFT" << "Media" << "mouse" << K::mouse;
    QTest::newRow("keyboard in media remote") << false << "KEY_M" << "Media Remote" << "keyboard" << K::media;
    QTest::newRow("keycap") << false << "KEY_W" << "Keyboard" << "keyboard" << K::keycap;
    QTest::newRow("keyboard face letter") << false << "A" << "" << "keyboard" << K::keycap;
    QTest::newRow("start") << false << "START" << "" << "gamepad" << K::generic;
}

void TestControlInterpreters::buttonKind()
{
    QFETCH(bool, analog);
    QFETCH(QString, code);
    QFETCH(QString, category);
    QFETCH(QString, target);
    QFETCH(HardwareButtonKind, kind);
    QCOMPARE(buttonKindFor(analog, code, category, target), kind);
}

void TestControlInterpreters::button_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("events");
    // The trigger level drawn after the last step.
    QTest::addColumn<double>("level");

    QTest::newRow("tap") << R"({"target":"gamepad","code":"A"})"
                         << QStringList{"down 1 50 50", "up 1"}
                         << QStringList{"gamepad button A down", "gamepad button A up"} << 0.0;
    // A touch 25 points below the top of a 100-high trigger presses it three quarters.
    QTest::newRow("analog trigger follows the finger")
        << R"({"code":"RT","analog":true})"
        << QStringList{"down 1 50 25", "move 1 50 0", "move 1 50 -40"}
        << QStringList{"gamepad button RT down 0.75", "gamepad button RT down 1",
                       "gamepad button RT down 1"}
        << 1.0;
    QTest::newRow("analog trigger let go") << R"({"code":"RT","analog":true})"
                                           << QStringList{"down 1 50 25", "move 1 50 140", "up 1"}
                                           << QStringList{"gamepad button RT down 0.75",
                                                          "gamepad button RT down 0",
                                                          "gamepad button RT up"}
                                           << 0.0;
    // A face button reports pressure but is not drawn as a trigger.
    QTest::newRow("analog face keeps no level") << R"({"code":"A","analog":true})"
                                                << QStringList{"down 1 50 50"}
                                                << QStringList{"gamepad button A down 0.5"} << 0.0;
    QTest::newRow("digital ignores moves") << R"({"code":"LT"})"
                                           << QStringList{"down 1 50 50", "move 1 50 0", "up 1"}
                                           << QStringList{"gamepad button LT down",
                                                          "gamepad button LT up"}
                                           << 0.0;
    QTest::newRow("second finger changes nothing")
        << R"({"target":"keyboard","code":"KEY_SPACE"})"
        << QStringList{"down 1 10 10", "down 2 60 60", "up 2", "up 1"}
        << QStringList{"keyboard button KEY_SPACE down", "keyboard button KEY_SPACE up"} << 0.0;
    QTest::newRow("let go of everything") << R"({"target":"mouse","code":"MOUSE_LEFT"})"
                                          << QStringList{"down 1 10 10", "all", "up 1", "all"}
                                          << QStringList{"mouse button MOUSE_LEFT down",
                                                         "mouse button MOUSE_LEFT up"}
                                          << 0.0;
    QTest::newRow("no code") << "{}" << QStringList{"down 1 10 10", "up 1"}
                             << QStringList{"gamepad button  down", "gamepad button  up"} << 0.0;
}

void TestControlInterpreters::button()
{
    QFETCH(QString, config);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, events);
    QFETCH(double, level);

    ButtonInterpreter control(element(ControlElementType::button, config.toUtf8().constData()),
                              QStringLiteral("Game Controller"));
    QCOMPARE(play(control, QSizeF(100, 100), steps), events);
    QCOMPARE(control.triggerLevel(), level);
}

void TestControlInterpreters::dpad_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("events");

    const QSizeF square(90, 90);
    QTest::newRow("slide arm to arm to centre")
        << "{}" << square << QStringList{"down 1 45 10", "move 1 80 45", "move 1 45 45", "up 1"}
        << QStringList{"gamepad button DPAD_UP down",
                       "gamepad button DPAD_UP up + gamepad button DPAD_RIGHT down",
                       "gamepad button DPAD_RIGHT up"};
    QTest::newRow("corner then into an arm")
        << "{}" << square << QStringList{"down 1 10 10", "move 1 45 10", "up 1"}
        << QStringList{"gamepad button DPAD_UP down", "gamepad button DPAD_UP up"};
    QTest::newRow("far past the right arm")
        << "{}" << square << QStringList{"down 1 80 45", "move 1 400 50", "up 1"}
        << QStringList{"gamepad button DPAD_RIGHT down", "gamepad button DPAD_RIGHT up"};
    // Whatever the box's shape, the cross is the square of its shorter side in the middle, so
    // all four arms lie inside it.
    QTest::newRow("wide box") << "{}" << QSizeF(300, 100)
                              << QStringList{"down 1 150 10", "move 1 150 90", "move 1 110 50",
                                             "move 1 290 50", "up 1", "down 1 50 90"}
                              << QStringList{"gamepad button DPAD_UP down",
                                             "gamepad button DPAD_UP up + gamepad button "
                                             "DPAD_DOWN down",
                                             "gamepad button DPAD_DOWN up + gamepad button "
                                             "DPAD_LEFT down",
                                             "gamepad button DPAD_LEFT up + gamepad button "
                                             "DPAD_RIGHT down",
                                             "gamepad button DPAD_RIGHT up"};
    QTest::newRow("tall box") << "{}" << QSizeF(100, 300)
                              << QStringList{"down 1 50 110", "move 1 50 190", "up 1"}
                              << QStringList{"gamepad button DPAD_UP down",
                                             "gamepad button DPAD_UP up + gamepad button "
                                             "DPAD_DOWN down",
                                             "gamepad button DPAD_DOWN up"};
    QTest::newRow("unmapped direction") << R"({"dpadCodes":{"up":"KEY_W"},"target":"keyboard"})"
                                        << square
                                        << QStringList{"down 1 10 45", "move 1 45 10", "up 1"}
                                        << QStringList{"keyboard button KEY_W down",
                                                       "keyboard button KEY_W up"};
    QTest::newRow("let go of everything")
        << "{}" << square << QStringList{"down 1 45 80", "all", "move 1 45 10", "up 1"}
        << QStringList{"gamepad button DPAD_DOWN down", "gamepad button DPAD_DOWN up"};
}

void TestControlInterpreters::dpad()
{
    QFETCH(QString, config);
    QFETCH(QSizeF, size);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, events);

    DpadInterpreter control(element(ControlElementType::dpad, config.toUtf8().constData()));
    QCOMPARE(play(control, size, steps), events);
    QVERIFY(!control.held());
}

void TestControlInterpreters::keyRow_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("events");

    // Three keys across 300 × 60: each cell 100 wide, the key inset by 2 on every side.
    const char *abc = R"({"keys":["KEY_A","KEY_B","KEY_C"],"target":"keyboard"})";
    QTest::newRow("three fingers, lifted in any order")
        << abc << QStringList{"down 1 50 30", "down 2 150 30", "down 3 250 30", "up 2", "up 3", "up 1"}
        << QStringList{"keyboard button KEY_A down", "keyboard button KEY_B down",
                       "keyboard button KEY_C down", "keyboard button KEY_B up",
                       "keyboard button KEY_C up", "keyboard button KEY_A up"};
    QTest::newRow("slide keeps the first key")
        << abc << QStringList{"down 1 50 30", "move 1 250 30", "up 1"}
        << QStringList{"keyboard button KEY_A down", "keyboard button KEY_A up"};
    QTest::newRow("gap between keys") << abc << QStringList{"down 1 99 30", "down 2 50 1", "up 1", "up 2"}
                                      << QStringList{};
    QTest::newRow("code listed twice") << R"({"keys":["KEY_A","KEY_A"]})"
                                       << QStringList{"down 1 50 30", "down 2 150 30", "up 2", "up 1"}
                                       << QStringList{"gamepad button KEY_A down",
                                                      "gamepad button KEY_A up"};
    QTest::newRow("default key") << "{}" << QStringList{"down 1 150 30", "up 1"}
                                 << QStringList{"gamepad button KEY_W down", "gamepad button KEY_W up"};
    QTest::newRow("let go of everything")
        << abc << QStringList{"down 1 50 30", "down 2 250 30", "all", "up 1"}
        << QStringList{"keyboard button KEY_A down", "keyboard button KEY_C down",
                       "keyboard button KEY_A up + keyboard button KEY_C up"};
}

void TestControlInterpreters::keyRow()
{
    QFETCH(QString, config);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, events);

    KeyRowInterpreter control(element(ControlElementType::keyboardRow, config.toUtf8().constData()));
    QCOMPARE(play(control, QSizeF(300, 60), steps), events);
    QCOMPARE(keyRowShortLabel(QStringLiteral("KEY_ARROW_UP")), QStringLiteral("UP"));
    QCOMPARE(keyRowShortLabel(QStringLiteral("KEY_MEDIA_MUTE")), QStringLiteral("MEDIA_MUTE"));
    QCOMPARE(keyRowShortLabel(QStringLiteral("MOUSE_LEFT")), QStringLiteral("MOUSE_LEFT"));
}

void TestControlInterpreters::joystick_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("events");

    const QSizeF square(200, 200);
    QTest::newRow("right, up, past the rim, let go")
        << "{}" << square << QStringList{"down 1 150 100", "move 1 100 0", "move 1 300 100", "up 1"}
        << QStringList{"gamepad axis LEFT_STICK_X 0.5 + gamepad axis LEFT_STICK_Y 0",
                       "gamepad axis LEFT_STICK_X 0 + gamepad axis LEFT_STICK_Y -1",
                       "gamepad axis LEFT_STICK_X 1 + gamepad axis LEFT_STICK_Y 0",
                       "gamepad axis LEFT_STICK_X 0 + gamepad axis LEFT_STICK_Y 0"};
    QTest::newRow("inside the rim unchanged")
        << "{}" << square << QStringList{"down 1 170 170"}
        << QStringList{"gamepad axis LEFT_STICK_X 0.7 + gamepad axis LEFT_STICK_Y 0.7"};
    QTest::newRow("corner scaled onto the rim")
        << "{}" << square << QStringList{"down 1 200 200"}
        << QStringList{"gamepad axis LEFT_STICK_X 0.707107 + gamepad axis LEFT_STICK_Y 0.707107"};
    // The rim fits the shorter side.
    QTest::newRow("wide box") << "{}" << QSizeF(300, 100)
                              << QStringList{"down 1 200 50", "move 1 175 75"}
                              << QStringList{"gamepad axis LEFT_STICK_X 1 + gamepad axis LEFT_STICK_Y 0",
                                             "gamepad axis LEFT_STICK_X 0.5 + gamepad axis "
                                             "LEFT_STICK_Y 0.5"};
    QTest::newRow("own axis codes")
        << R"({"axisCodeX":"RIGHT_STICK_X","axisCodeY":"RIGHT_STICK_Y"})" << square
        << QStringList{"down 1 100 150", "all", "all"}
        << QStringList{"gamepad axis RIGHT_STICK_X 0 + gamepad axis RIGHT_STICK_Y 0.5",
                       "gamepad axis RIGHT_STICK_X 0 + gamepad axis RIGHT_STICK_Y 0"};
    QTest::newRow("second finger ignored")
        << "{}" << square << QStringList{"down 1 150 100", "down 2 0 0", "move 2 0 0", "up 2"}
        << QStringList{"gamepad axis LEFT_STICK_X 0.5 + gamepad axis LEFT_STICK_Y 0"};
}

void TestControlInterpreters::joystick()
{
    QFETCH(QString, config);
    QFETCH(QSizeF, size);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, events);

    JoystickInterpreter control(element(ControlElementType::joystick, config.toUtf8().constData()));
    QCOMPARE(play(control, size, steps), events);
}

void TestControlInterpreters::touchpad_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("events");

    const char *mouse = R"({"target":"mouse"})";
    const QString left = "mouse button MOUSE_LEFT down @%1 + mouse button MOUSE_LEFT up @%1";
    QTest::newRow("move with sensitivity")
        << R"({"target":"mouse","sensitivity":1.2})"
        << QStringList{"down 1 100 100", "move 1 110 95 @5", "move 1 110 95 @6"}
        << QStringList{"mouse pointer 12 -6 @5"};
    QTest::newRow("tap that moved 8 points")
        << mouse << QStringList{"down 1 100 100", "move 1 108 100 @10", "up 1 @20"}
        << QStringList{"mouse pointer 8 0 @10", left.arg(20)};
    QTest::newRow("moved 8.5 points is no tap")
        << mouse << QStringList{"down 1 100 100", "move 1 108.5 100 @10", "up 1 @20"}
        << QStringList{"mouse pointer 8.5 0 @10"};
    // Release to release 300 ms, down points 20 apart; a third quick tap starts afresh.
    QTest::newRow("double tap, then a single")
        << mouse << QStringList{"down 1 100 100 @0", "up 1 @50", "down 2 120 100 @300", "up 2 @350",
                                "down 3 120 100 @500", "up 3 @550"}
        << QStringList{left.arg(50), left.arg(350) + " + " + left.arg(350), left.arg(550)};
    QTest::newRow("double tap at the edges")
        << mouse << QStringList{"up 9", "down 1 100 100", "up 1 @1000", "down 2 100 124 @1200", "up 2 @1320"}
        << QStringList{left.arg(1000), left.arg(1320) + " + " + left.arg(1320)};
    QTest::newRow("taps 330 ms apart")
        << mouse << QStringList{"down 1 100 100", "up 1 @1000", "down 2 100 100", "up 2 @1330"}
        << QStringList{left.arg(1000), left.arg(1330)};
    QTest::newRow("taps 30 points apart")
        << mouse << QStringList{"down 1 100 100", "up 1 @1000", "down 2 130 100", "up 2 @1100"}
        << QStringList{left.arg(1000), left.arg(1100)};
    QTest::newRow("two-finger tap")
        << mouse << QStringList{"down 1 100 100", "down 2 140 100", "up 1 @30", "up 2 @40"}
        << QStringList{"mouse button MOUSE_RIGHT down @40 + mouse button MOUSE_RIGHT up @40"};
    QTest::newRow("two-finger scroll up")
        << mouse << QStringList{"down 1 100 100", "down 2 140 100", "move 1 100 95 @1",
                                "move 2 140 95 @2", "move 1 100 90 @3", "move 2 140 90 @4",
                                "up 1", "up 2"}
        << QStringList{"mouse scroll 0 2.5 @1", "mouse scroll 0 2.5 @2", "mouse scroll 0 2.5 @3",
                       "mouse scroll 0 2.5 @4"};
    // After one of two fingers lifts, the other moves the pointer again.
    QTest::newRow("one of two lifts")
        << mouse << QStringList{"down 1 100 100", "down 2 140 100", "up 2", "move 1 103 100 @7", "up 1 @9"}
        << QStringList{"mouse pointer 3 0 @7",
                       "mouse button MOUSE_RIGHT down @9 + mouse button MOUSE_RIGHT up @9"};
    QTest::newRow("resting finger") << mouse << QStringList{"down 1 100 100", "move 1 100 100"}
                                    << QStringList{};
    QTest::newRow("let go of everything is no click")
        << mouse << QStringList{"down 1 100 100", "all", "up 1"} << QStringList{};
    QTest::newRow("default target") << "{}" << QStringList{"down 1 100 100", "move 1 101 100"}
                                    << QStringList{"gamepad pointer 1 0 @0"};
}

void TestControlInterpreters::touchpad()
{
    QFETCH(QString, config);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, events);

    TouchpadGesture control(element(ControlElementType::touchpad, config.toUtf8().constData()));
    QCOMPARE(play(control, QSizeF(400, 300), steps, true), events);
}

void TestControlInterpreters::wheel_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("events");

    const double rad30 = std::numbers::pi / 6;
    const QString thirty =
        QStringLiteral("move 1 %1 %2").arg(100 + 50 * std::sin(rad30)).arg(100 - 50 * std::cos(rad30));
    const char *drag = R"({"wheelMode":"drag"})";
    QTest::newRow("drag around the centre")
        << drag
        << QStringList{"down 1 100 100", "move 1 200 100", "move 1 100 0", "move 1 0 100",
                       "move 1 150 150", thirty, "up 1"}
        << QStringList{"gamepad axis LEFT_STICK_X 1", "gamepad axis LEFT_STICK_X 0",
                       "gamepad axis LEFT_STICK_X -1", "gamepad axis LEFT_STICK_X 1",
                       "gamepad axis LEFT_STICK_X 0.333333", "gamepad axis LEFT_STICK_X 0"};
    QTest::newRow("drag tap sends only the centre")
        << drag << QStringList{"down 1 180 100", "up 1"} << QStringList{"gamepad axis LEFT_STICK_X 0"};
    QTest::newRow("drag ignores tilt") << R"({"wheelMode":"Tilt"})" << QStringList{"tilt 0.5"}
                                       << QStringList{};
    QTest::newRow("tilt sends every sample, clamped")
        << R"({"wheelAxisCode":"RIGHT_STICK_X"})"
        << QStringList{"tilt 0.25", "tilt 0.25", "tilt 3", "down 1 200 100", "move 1 0 100"}
        << QStringList{"gamepad axis RIGHT_STICK_X 0.25", "gamepad axis RIGHT_STICK_X 0.25",
                       "gamepad axis RIGHT_STICK_X 1"};
    QTest::newRow("tilt without a sensor is dragged instead")
        << R"({"wheelAxisCode":"RIGHT_STICK_X"})"
        << QStringList{"nosensor", "tilt 0.5", "down 1 100 100", "move 1 200 100", "up 1"}
        << QStringList{"gamepad axis RIGHT_STICK_X 1", "gamepad axis RIGHT_STICK_X 0"};
}

void TestControlInterpreters::wheel()
{
    QFETCH(QString, config);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, events);

    SteeringWheelInterpreter control(
        element(ControlElementType::steeringWheel, config.toUtf8().constData()));
    const bool steeredByTilt = control.tiltMode() && !steps.contains(QStringLiteral("nosensor"));
    QCOMPARE(play(control, QSizeF(200, 200), steps), events);
    QCOMPARE(control.takes(QPointF(100, 100), QSizeF(200, 200)), !steeredByTilt);
}

void TestControlInterpreters::tiltFromAcceleration_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("tilt");

    QTest::newRow("flat") << 0.0 << 0.0 << 9.81 << 0.0;
    QTest::newRow("upright") << 0.0 << -9.81 << 0.0 << 1.0;
    QTest::newRow("30 degrees") << 0.0 << -4.9 << 8.5 << 0.6665;
    QTest::newRow("upside down") << 0.0 << 9.81 << 0.0 << -1.0;
    QTest::newRow("past 45 degrees clamps") << 3.0 << -9.0 << 1.0 << 1.0;
}

void TestControlInterpreters::tiltFromAcceleration()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(double, tilt);
    QVERIFY2(std::abs(qvo::tiltFromAcceleration(x, y, z) - tilt) < 1e-3,
             qPrintable(QString::number(qvo::tiltFromAcceleration(x, y, z))));
}

// A target naming no device still moves the control (so the player sees the touch) but sends
// nothing, on press and release alike.
void TestControlInterpreters::stateShownWithoutSendingForUnknownTarget()
{
    const char *config = R"({"target":"joypad","code":"A","keys":["KEY_A"],"wheelMode":"drag"})";
    ButtonInterpreter button(element(ControlElementType::button, config), std::nullopt);
    QVERIFY(button.press(1, {5, 5}, {10, 10}, 0).isEmpty());
    QVERIFY(button.pressed());
    QVERIFY(button.release(1, 0).isEmpty());
    QVERIFY(!button.pressed());

    KeyRowInterpreter row(element(ControlElementType::keyboardRow, config));
    QVERIFY(row.press(1, {50, 5}, {100, 10}, 0).isEmpty());
    QVERIFY(row.isHeld(QStringLiteral("KEY_A")));

    JoystickInterpreter stick(element(ControlElementType::joystick, config));
    const quint64 before = stick.revision();
    QVERIFY(stick.press(1, {10, 5}, {10, 10}, 0).isEmpty());
    QCOMPARE(stick.knob(), QPointF(1, 0));
    QVERIFY(stick.revision() != before);
}

QTEST_APPLESS_MAIN(TestControlInterpreters)
#include "tst_control_interpreters.moc"
