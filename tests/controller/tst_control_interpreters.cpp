/*
 * Replays shared test cases against the interpreters that turn touches and tilt into input events.
 * replay() loads a JSON file, builds a new control for each case, lets play() perform the steps
 * and compares the returned events with the listed ones. Each test slot mainly supplies the
 * function that builds its control; some also check helper functions against further tables in the
 * same file. The last test uses no file and looks at the controls' visible state when nothing is
 * sent.
 */
#include "controller/controls/button.h"
#include "controller/controls/dpad.h"
#include "controller/controls/joystick.h"
#include "controller/controls/key_row.h"
#include "controller/controls/steering_wheel.h"
#include "controller/controls/touchpad_gesture.h"
#include "support/shared_vectors.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace qvo;

namespace {

// The cases live in tests/vectors/controls/<type>.json, which the controller web page's tests
// replay against its own interpreters, so the two implementations cannot drift apart. A case
// plays steps on one control and lists the events each step's call returns (steps that return
// nothing are not listed). Steps: "down ID X Y", "move ID X Y", "up ID" (lift or cancel), "all"
// (let go of everything), "tilt V", "again" (say what is held, for a new session), "nosensor"
// (the device has no motion sensor); each may end with "@T", the time in milliseconds (0 when not
// given).
Json vectors(const char *type)
{
    return test::sharedVectors(QStringLiteral("controls/%1.json").arg(QLatin1String(type)));
}

ControlElement element(ControlElementType type, const Json &config)
{
    // The id, place, size and label are the same for every element, so only the type and the
    // config tell the cases apart. The size that matters for a touch is passed with each press and
    // move.
    return ControlElement(QStringLiteral("e"), type, 0, 0, 0.1, 0.1, QString(), config);
}

QSizeF sizeOf(const Json &pair)
{
    return QSizeF(pair.at(0).get<double>(), pair.at(1).get<double>());
}

// Performs the steps in order on one control, so what a step leaves behind carries over to the
// next.
QList<QList<InputEvent>> play(ControlInterpreter &control, QSizeF size, const Json &steps)
{
    QList<QList<InputEvent>> calls;
    for (const Json &stepJson : steps) {
        const QString step = QString::fromStdString(stepJson.get<std::string>());
        // Words are split at single spaces, so a double space in a vector would shift the
        // positions after it.
        QStringList words = step.split(u' ');
        qint64 ts = 0;
        // The time is taken off before the other words are read by position: "down 1 5 5 @20"
        // gives ts 20 and leaves "down 1 5 5".
        if (words.last().startsWith(u'@'))
            ts = words.takeLast().mid(1).toLongLong();
        const QString verb = words.value(0);
        const int id = words.value(1).toInt();
        // value() gives an empty string for a missing word, which converts to 0, so short steps
        // such as "up 1" need no special handling.
        const QPointF pos(words.value(2).toDouble(), words.value(3).toDouble());
        QList<InputEvent> events;
        // A word that matches none of these ends the program, so a misspelt step can't pass as one
        // that returned nothing.
        if (verb == u"down")
            events = control.press(id, pos, size, ts);
        else if (verb == u"move")
            events = control.move(id, pos, size, ts);
        else if (verb == u"up")
            events = control.release(id, ts);
        else if (verb == u"all")
            events = control.releaseAll(ts);
        else if (verb == u"tilt")
            events = control.tilt(words.value(1).toDouble(), ts);
        else if (verb == u"again")
            events = control.restate(ts);
        else if (verb == u"nosensor")
            control.setTiltAvailable(false);
        else
            qFatal("unknown step %s", qPrintable(step));
        // Calls without events are dropped, so the result shows the order of the calls that did
        // return events but not which step made them.
        if (!events.isEmpty())
            calls << events;
    }
    return calls;
}

bool near(std::optional<double> a, std::optional<double> b)
{
    // Two missing values are equal, and a missing one never equals a number, not even 0. The
    // tolerance absorbs rounding in the calculated values.
    return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 1e-9);
}

bool sameEvent(const InputEvent &a, const InputEvent &b)
{
    // Everything but the three numbers must match exactly, including the time, which comes from
    // the step's "@T".
    return a.target == b.target && a.kind == b.kind && a.code == b.code && a.state == b.state &&
           near(a.value, b.value) && near(a.dx, b.dx) && near(a.dy, b.dy) && a.ts == b.ts;
}

// Makes the text for a failure message: one line per call, with " + " between the events of the
// same call.
QString describe(const QList<QList<InputEvent>> &calls)
{
    QStringList lines;
    for (const QList<InputEvent> &call : calls) {
        QStringList events;
        for (const InputEvent &event : call)
            events << event.toString();
        lines << events.join(QLatin1String(" + "));
    }
    return lines.join(u'\n');
}

// Runs every case of one vector file against the controls `make` builds.
template <typename Make> void replay(const char *type, Make make)
{
    const Json doc = vectors(type);
    for (const Json &c : doc.at("cases")) {
        const QString name = QString::fromStdString(c.at("name").get<std::string>());
        // A new control for each case keeps held touches from leaking into the next one.
        const auto control = make(c);
        // A case may bring its own size; otherwise the file's common size applies.
        const QSizeF size = sizeOf(c.contains("size") ? c.at("size") : doc.at("size"));
        const QList<QList<InputEvent>> got = play(*control, size, c.at("steps"));
        QList<QList<InputEvent>> want;
        for (const Json &call : c.at("calls")) {
            QList<InputEvent> events;
            for (const Json &event : call)
                events << InputEvent::fromJson(event);
            want << events;
        }
        // The lengths are compared before the elements, so the indexes stay within both lists, and
        // the loops stop at the first difference.
        bool same = got.size() == want.size();
        for (qsizetype i = 0; same && i < got.size(); ++i) {
            same = got[i].size() == want[i].size();
            for (qsizetype j = 0; same && j < got[i].size(); ++j)
                same = sameEvent(got[i][j], want[i][j]);
        }
        // A failure returns from replay(), so the later cases of the file are not run.
        QVERIFY2(same, qPrintable(QStringLiteral("%1\ngot:\n%2\nwant:\n%3")
                                      .arg(name, describe(got), describe(want))));
        // Compiled only for controls that have triggerLevel(), which lets one template serve them
        // all. The level is read after the last step, so it describes the end state of the case.
        if constexpr (requires { control->triggerLevel(); }) {
            if (c.contains("triggerLevel"))
                QCOMPARE(control->triggerLevel(), c.at("triggerLevel").get<double>());
        }
    }
}

std::optional<QString> optionalText(const Json &value)
{
    // Null in the file means there is no category, which is not the same as an empty one.
    if (value.is_null())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

QString text(const Json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

class TestControlInterpreters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonLooks();
    void button();
    void dpad();
    void keyRow();
    void joystick();
    void touchpad();
    void wheel();
    void tiltFromAcceleration();
    void stateShownWithoutSendingForUnknownTarget();
};

void TestControlInterpreters::buttonLooks()
{
    // Translates the file's words into enum values. value() gives a default kind for an unknown
    // word, so a new look needs an entry here.
    static const QHash<QString, HardwareButtonKind> looks{
        {"generic", HardwareButtonKind::generic},   {"face", HardwareButtonKind::face},
        {"shoulder", HardwareButtonKind::shoulder}, {"trigger", HardwareButtonKind::trigger},
        {"keycap", HardwareButtonKind::keycap},     {"media", HardwareButtonKind::media},
        {"mouse", HardwareButtonKind::mouse}};
    // Held in a variable because at() returns a reference into the document; looping directly over
    // a temporary one would leave that reference dangling.
    const Json buttonFile = vectors("button");
    for (const Json &row : buttonFile.at("looks")) {
        const HardwareButtonKind got =
            buttonKindFor(row.at("analog").get<bool>(), text(row.at("code")),
                          optionalText(row.at("category")), text(row.at("target")));
        QVERIFY2(got == looks.value(text(row.at("look"))), row.at("name").dump().c_str());
    }
}

void TestControlInterpreters::button()
{
    const Json doc = vectors("button");
    // The category belongs to the file, not to the case, so it is read once and captured for all
    // the buttons built below.
    const QString category = text(doc.at("category"));
    replay("button", [&](const Json &c) {
        return std::make_unique<ButtonInterpreter>(
            element(ControlElementType::button, c.at("config")), category);
    });
}

void TestControlInterpreters::dpad()
{
    replay("dpad", [](const Json &c) {
        return std::make_unique<DpadInterpreter>(element(ControlElementType::dpad, c.at("config")));
    });
}

void TestControlInterpreters::keyRow()
{
    replay("keyboardRow", [](const Json &c) {
        return std::make_unique<KeyRowInterpreter>(
            element(ControlElementType::keyboardRow, c.at("config")));
    });
    const Json doc = vectors("keyboardRow");
    // These rows ask only whether a point hits one of three keys, not which one.
    for (const Json &row : doc.at("takes"))
        QVERIFY2(keyRowKeyAt(QPointF(row.at("pos").at(0).get<double>(),
                                     row.at("pos").at(1).get<double>()),
                             3, sizeOf(doc.at("size")))
                         .has_value() == row.at("takes").get<bool>(),
                 row.dump().c_str());
    for (const Json &row : doc.at("labels"))
        QCOMPARE(keyRowShortLabel(text(row.at("code"))), text(row.at("label")));
}

void TestControlInterpreters::joystick()
{
    replay("joystick", [](const Json &c) {
        return std::make_unique<JoystickInterpreter>(
            element(ControlElementType::joystick, c.at("config")));
    });
}

void TestControlInterpreters::touchpad()
{
    replay("touchpad", [](const Json &c) {
        return std::make_unique<TouchpadGesture>(
            element(ControlElementType::touchpad, c.at("config")));
    });
}

void TestControlInterpreters::wheel()
{
    replay("steeringWheel", [](const Json &c) {
        return std::make_unique<SteeringWheelInterpreter>(
            element(ControlElementType::steeringWheel, c.at("config")));
    });
}

void TestControlInterpreters::tiltFromAcceleration()
{
    const Json steeringWheelFile = vectors("steeringWheel");
    for (const Json &row : steeringWheelFile.at("tilt")) {
        // The qualifier is needed because this test slot has the same name and would hide the
        // function being tested.
        const double got = qvo::tiltFromAcceleration(
            row.at("x").get<double>(), row.at("y").get<double>(), row.at("z").get<double>());
        // The tolerance is wider than in near(), so the file may give its tilt values rounded to a
        // few decimals.
        QVERIFY2(std::abs(got - row.at("tilt").get<double>()) < 1e-3, row.dump().c_str());
    }
}

// A target naming no device still moves the control (so the player sees the touch) but sends
// nothing, on press and release alike.
void TestControlInterpreters::stateShownWithoutSendingForUnknownTarget()
{
    // One config serves all three controls: the button and the stick read "code", the row reads
    // "keys", and "joypad" is the target that names no device.
    const Json config =
        Json::parse(R"({"target":"joypad","code":"A","keys":["KEY_A"],"wheelMode":"drag"})");
    ButtonInterpreter button(element(ControlElementType::button, config), std::nullopt);
    QVERIFY(button.press(1, {5, 5}, {10, 10}, 0).isEmpty());
    // The empty list above shows that nothing is sent; this shows that the touch was registered
    // all the same.
    QVERIFY(button.pressed());
    QVERIFY(button.release(1, 0).isEmpty());
    QVERIFY(!button.pressed());

    KeyRowInterpreter row(element(ControlElementType::keyboardRow, config));
    // With a single key the whole width of 100 belongs to KEY_A, so a touch at 50 holds it.
    QVERIFY(row.press(1, {50, 5}, {100, 10}, 0).isEmpty());
    QVERIFY(row.isHeld(QStringLiteral("KEY_A")));

    JoystickInterpreter stick(element(ControlElementType::joystick, config));
    const quint64 before = stick.revision();
    // The point (10, 5) is on the right edge of a 10 by 10 area, level with its centre at (5, 5),
    // so the knob stands at (1, 0).
    QVERIFY(stick.press(1, {10, 5}, {10, 10}, 0).isEmpty());
    QCOMPARE(stick.knob(), QPointF(1, 0));
    // Only a change is demanded, not a particular number, since the revision tells a viewer that
    // there is something new to draw.
    QVERIFY(stick.revision() != before);
}

QTEST_APPLESS_MAIN(TestControlInterpreters)
#include "tst_control_interpreters.moc"
