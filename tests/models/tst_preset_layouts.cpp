/*
 * Holds the built-in layouts to their exact content. Each table row pairs a function that builds a
 * preset with the JSON it must encode to, and everyValue compares the two as text, so a moved
 * control, a changed code or a reordered key fails. The remaining tests check the order of
 * PresetLayouts::all(), that its results share nothing with later calls, and that the media
 * symbols are real characters. A deliberate change to a preset has to be made here too.
 */
#include "models/preset_layouts.h"

#include <QTest>

#include <functional>

using namespace qvo;

namespace {

using Builder = std::function<ControllerLayout()>;

// Media remotes share ids, labels and geometry; `codes` fills in the seven codes.
QString mediaRemoteJson(const char *id, const char *name, const QStringList &codes)
{
    return QStringLiteral(
               R"({"id":"%1","name":"%2","category":"Media","elements":[)"
               R"({"id":"play_pause","type":"button","x":0.28,"y":0.38,"w":0.44,"h":0.24,"label":"Play / Pause","config":{"target":"keyboard","code":"%3","analog":false,"zOrder":1}},)"
               R"({"id":"prev","type":"button","x":0.02,"y":0.38,"w":0.22,"h":0.24,"label":"\u23EE","config":{"target":"keyboard","code":"%4","analog":false,"zOrder":1}},)"
               R"({"id":"next","type":"button","x":0.76,"y":0.38,"w":0.22,"h":0.24,"label":"\u23ED","config":{"target":"keyboard","code":"%5","analog":false,"zOrder":1}},)"
               R"({"id":"vol_up","type":"button","x":0.28,"y":0.06,"w":0.44,"h":0.2,"label":"Vol +","config":{"target":"keyboard","code":"%6","analog":false,"zOrder":1}},)"
               R"({"id":"vol_down","type":"button","x":0.28,"y":0.72,"w":0.44,"h":0.2,"label":"Vol -","config":{"target":"keyboard","code":"%7","analog":false,"zOrder":1}},)"
               R"({"id":"mute","type":"button","x":0.76,"y":0.72,"w":0.22,"h":0.2,"label":"Mute","config":{"target":"keyboard","code":"%8","analog":false,"zOrder":1}},)"
               R"({"id":"fullscreen","type":"button","x":0.02,"y":0.72,"w":0.22,"h":0.2,"label":"Full Screen","config":{"target":"keyboard","code":"%9","analog":false,"zOrder":1}}]})")
        .arg(QString::fromUtf8(id), QString::fromUtf8(name), codes[0], codes[1], codes[2],
             codes[3], codes[4], codes[5], codes[6]);
}

} // namespace

class TestPresetLayouts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyValue_data();
    void everyValue();
    void allInOrderAndFresh();
    void mediaLabelsAreSingleCharacters();
};

// The whole layout as JSON, so ids, names, categories, geometry (as reals), labels, config keys
// and their insertion order are all checked.
void TestPresetLayouts::everyValue_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("expected");

    // The row stores the function and not a layout, so the preset is built only when the test
    // runs. The geometry is mirrored: the left stick starts at 0.03 and the right one ends at 0.69
    // + 0.28 = 0.97, and SEL and START lie 0.01 to either side of the middle. LT and RT are the
    // only analog buttons. The d-pad writes zOrder before dpadCodes, and the text comparison
    // depends on that order.
    QTest::newRow("game controller") << Builder(&PresetLayouts::gameController) << QStringLiteral(
        R"({"id":"preset.game_controller","name":"Game Controller","category":"Game Controller","elements":[)"
        R"({"id":"left_stick","type":"joystick","x":0.03,"y":0.42,"w":0.28,"h":0.5,"label":"","config":{"target":"gamepad","axisCodeX":"LEFT_STICK_X","axisCodeY":"LEFT_STICK_Y","zOrder":2}},)"
        R"({"id":"right_stick","type":"joystick","x":0.69,"y":0.42,"w":0.28,"h":0.5,"label":"","config":{"target":"gamepad","axisCodeX":"RIGHT_STICK_X","axisCodeY":"RIGHT_STICK_Y","zOrder":2}},)"
        R"({"id":"btn_y","type":"button","x":0.545,"y":0.06,"w":0.12,"h":0.14,"label":"Y","config":{"target":"gamepad","code":"Y","analog":false,"color":"#FDD835","zOrder":3}},)"
        R"({"id":"btn_a","type":"button","x":0.545,"y":0.3,"w":0.12,"h":0.14,"label":"A","config":{"target":"gamepad","code":"A","analog":false,"color":"#43A047","zOrder":3}},)"
        R"({"id":"btn_x","type":"button","x":0.42,"y":0.18,"w":0.12,"h":0.14,"label":"X","config":{"target":"gamepad","code":"X","analog":false,"color":"#1E88E5","zOrder":3}},)"
        R"({"id":"btn_b","type":"button","x":0.67,"y":0.18,"w":0.12,"h":0.14,"label":"B","config":{"target":"gamepad","code":"B","analog":false,"color":"#E53935","zOrder":3}},)"
        R"({"id":"dpad","type":"dpad","x":0.05,"y":0.06,"w":0.28,"h":0.32,"label":"","config":{"target":"gamepad","zOrder":2,"dpadCodes":{"up":"DPAD_UP","down":"DPAD_DOWN","left":"DPAD_LEFT","right":"DPAD_RIGHT"}}},)"
        R"({"id":"lb","type":"button","x":0.03,"y":0.0,"w":0.16,"h":0.09,"label":"LB","config":{"target":"gamepad","code":"LB","analog":false,"zOrder":1}},)"
        R"({"id":"rb","type":"button","x":0.81,"y":0.0,"w":0.16,"h":0.09,"label":"RB","config":{"target":"gamepad","code":"RB","analog":false,"zOrder":1}},)"
        R"({"id":"lt","type":"button","x":0.2,"y":0.0,"w":0.16,"h":0.09,"label":"LT","config":{"target":"gamepad","code":"LT","analog":true,"zOrder":1}},)"
        R"({"id":"rt","type":"button","x":0.64,"y":0.0,"w":0.16,"h":0.09,"label":"RT","config":{"target":"gamepad","code":"RT","analog":true,"zOrder":1}},)"
        R"({"id":"select","type":"button","x":0.4,"y":0.42,"w":0.09,"h":0.09,"label":"SEL","config":{"target":"gamepad","code":"SELECT","analog":false,"zOrder":2}},)"
        R"({"id":"start","type":"button","x":0.51,"y":0.42,"w":0.09,"h":0.09,"label":"START","config":{"target":"gamepad","code":"START","analog":false,"zOrder":2}}]})");

    // The keys fill the left part up to 0.28 + 0.14 = 0.42 and the mouse controls start at 0.45,
    // so the two groups do not overlap. The touchpad ends at 0.72, above the mouse buttons at
    // 0.75. Its config has a sensitivity but neither code nor zOrder, so its zOrder reads as the
    // default 0.
    QTest::newRow("keyboard for gamers") << Builder(&PresetLayouts::gamerKeyboard) << QStringLiteral(
        R"({"id":"preset.gamer_keyboard","name":"Keyboard for Gamers","category":"Keyboard","elements":[)"
        R"({"id":"key_w","type":"button","x":0.14,"y":0.05,"w":0.14,"h":0.18,"label":"W","config":{"target":"keyboard","code":"KEY_W","analog":false,"zOrder":1}},)"
        R"({"id":"key_a","type":"button","x":0.0,"y":0.25,"w":0.14,"h":0.18,"label":"A","config":{"target":"keyboard","code":"KEY_A","analog":false,"zOrder":1}},)"
        R"({"id":"key_s","type":"button","x":0.14,"y":0.25,"w":0.14,"h":0.18,"label":"S","config":{"target":"keyboard","code":"KEY_S","analog":false,"zOrder":1}},)"
        R"({"id":"key_d","type":"button","x":0.28,"y":0.25,"w":0.14,"h":0.18,"label":"D","config":{"target":"keyboard","code":"KEY_D","analog":false,"zOrder":1}},)"
        R"({"id":"key_shift","type":"button","x":0.0,"y":0.45,"w":0.21,"h":0.14,"label":"Sprint","config":{"target":"keyboard","code":"KEY_SHIFT","analog":false,"zOrder":1}},)"
        R"({"id":"key_ctrl","type":"button","x":0.21,"y":0.45,"w":0.21,"h":0.14,"label":"Crouch","config":{"target":"keyboard","code":"KEY_CTRL","analog":false,"zOrder":1}},)"
        R"({"id":"key_space","type":"button","x":0.05,"y":0.61,"w":0.32,"h":0.16,"label":"Jump","config":{"target":"keyboard","code":"KEY_SPACE","analog":false,"zOrder":1}},)"
        R"({"id":"key_r","type":"button","x":0.05,"y":0.8,"w":0.16,"h":0.14,"label":"Reload","config":{"target":"keyboard","code":"KEY_R","analog":false,"zOrder":1}},)"
        R"({"id":"key_e","type":"button","x":0.21,"y":0.8,"w":0.16,"h":0.14,"label":"Use","config":{"target":"keyboard","code":"KEY_E","analog":false,"zOrder":1}},)"
        R"({"id":"look_pad","type":"touchpad","x":0.45,"y":0.0,"w":0.55,"h":0.72,"label":"Look","config":{"target":"mouse","sensitivity":1.2}},)"
        R"({"id":"mouse_left","type":"button","x":0.45,"y":0.75,"w":0.26,"h":0.2,"label":"Fire","config":{"target":"mouse","code":"MOUSE_LEFT","analog":false,"zOrder":1}},)"
        R"({"id":"mouse_right","type":"button","x":0.74,"y":0.75,"w":0.26,"h":0.2,"label":"Aim","config":{"target":"mouse","code":"MOUSE_RIGHT","analog":false,"zOrder":1}}]})");

    // Sensitivity 1.0 equals the default but is still written out, so leaving it out of the preset
    // would fail here. The pad ends at 0.02 + 0.78 = 0.8, just above the two buttons at 0.83.
    QTest::newRow("touchpad + mouse") << Builder(&PresetLayouts::touchpadMouse) << QStringLiteral(
        R"({"id":"preset.touchpad_mouse","name":"Touchpad + Mouse","category":"Touchpad","elements":[)"
        R"({"id":"pad","type":"touchpad","x":0.02,"y":0.02,"w":0.96,"h":0.78,"label":"Move","config":{"target":"mouse","sensitivity":1.0}},)"
        R"({"id":"m_left","type":"button","x":0.02,"y":0.83,"w":0.47,"h":0.15,"label":"Left Click","config":{"target":"mouse","code":"MOUSE_LEFT","analog":false,"zOrder":1}},)"
        R"({"id":"m_right","type":"button","x":0.51,"y":0.83,"w":0.47,"h":0.15,"label":"Right Click","config":{"target":"mouse","code":"MOUSE_RIGHT","analog":false,"zOrder":1}}]})");

    QTest::newRow("media remote")
        << Builder(&PresetLayouts::mediaRemote)
        << mediaRemoteJson("preset.media_remote", "Media Remote",
                           {"KEY_MEDIA_PLAY_PAUSE", "KEY_MEDIA_PREV", "KEY_MEDIA_NEXT",
                            "KEY_MEDIA_VOLUME_UP", "KEY_MEDIA_VOLUME_DOWN", "KEY_MEDIA_MUTE",
                            "KEY_F"});

    // Differs from the row above only in id, name and the first six codes: ordinary keys such as
    // space and the arrows take the place of the media keys. Full screen is KEY_F in both.
    QTest::newRow("media remote for a browser player")
        << Builder(&PresetLayouts::mediaRemoteYouTube)
        << mediaRemoteJson("preset.media_remote_youtube", "Media Remote (Browser)",
                           {"KEY_SPACE", "KEY_ARROW_LEFT", "KEY_ARROW_RIGHT", "KEY_ARROW_UP",
                            "KEY_ARROW_DOWN", "KEY_M", "KEY_F"});

    // The wheel drives LEFT_STICK_X by tilt, and both values are stored although they are also the
    // defaults. The pedals are analog buttons on LT and RT, the codes the game controller uses for
    // its triggers.
    QTest::newRow("steering wheel") << Builder(&PresetLayouts::steeringWheel) << QStringLiteral(
        R"({"id":"preset.steering_wheel","name":"Steering Wheel","category":"Steering Wheel","elements":[)"
        R"({"id":"wheel","type":"steeringWheel","x":0.2,"y":0.15,"w":0.6,"h":0.6,"label":"","config":{"target":"gamepad","wheelMode":"tilt","wheelAxisCode":"LEFT_STICK_X"}},)"
        R"({"id":"brake","type":"button","x":0.02,"y":0.78,"w":0.46,"h":0.2,"label":"Brake","config":{"target":"gamepad","code":"LT","analog":true,"zOrder":1}},)"
        R"({"id":"gas","type":"button","x":0.52,"y":0.78,"w":0.46,"h":0.2,"label":"Gas","config":{"target":"gamepad","code":"RT","analog":true,"zOrder":1}}]})");
}

void TestPresetLayouts::everyValue()
{
    QFETCH(Builder, build);
    QFETCH(QString, expected);

    const ControllerLayout layout = build();
    // The preset mark is not part of the JSON, so the text comparison below could not notice that
    // it is missing.
    QVERIFY(layout.isPreset);
    // Parsing and dumping the expectation turns its \u escapes into text and keeps 0.0 a real.
    const Json want = Json::parse(toStdString(expected));
    const Json got = layout.toJson();
    // Checked first because QCOMPARE leaves the test on a mismatch; otherwise a layout with too
    // few elements would be indexed past its end in the loop.
    QCOMPARE(got["elements"].size(), want["elements"].size());
    // Comparing one element at a time makes a failure name a single control instead of printing
    // the whole layout.
    for (size_t i = 0; i < want["elements"].size(); ++i)
        QCOMPARE(toQString(got["elements"][i].dump()), toQString(want["elements"][i].dump()));
    // Covers what the loop leaves out: id, name, category and the order of the outer keys.
    QCOMPARE(toQString(got.dump()), toQString(want.dump()));
}

void TestPresetLayouts::allInOrderAndFresh()
{
    // Not const, because this list is edited further down to see whether a later call notices.
    QList<ControllerLayout> first = PresetLayouts::all();
    QStringList ids;
    for (const ControllerLayout &layout : first) {
        ids.append(layout.id);
        QVERIFY(layout.isPreset);
    }
    // The order is part of the check, and the lines below rely on the game controller being at
    // index 0.
    QCOMPARE(ids, (QStringList{"preset.game_controller", "preset.gamer_keyboard",
                               "preset.touchpad_mouse", "preset.media_remote",
                               "preset.media_remote_youtube", "preset.steering_wheel"}));

    // Built by the single function and later compared with the entry from all(), so this also
    // shows that both give the same layout.
    const QString untouched = toQString(PresetLayouts::gameController().toJson().dump());
    first[0].name = QStringLiteral("Changed");
    // Index 3 is btn_a, after the two sticks and btn_y. It is moved from 0.545 to 0.99 and its
    // code changed from A to B. Removing the first element comes last, because it shifts btn_a to
    // index 2.
    first[0].elements[3].setX(0.99);
    first[0].elements[3].config()["code"] = "B";
    first[0].elements.removeFirst();
    // A second call must return the layout as it was. If all() handed out shared data, the changed
    // name, position or code, or the missing stick, would appear here.
    QCOMPARE(toQString(PresetLayouts::all()[0].toJson().dump()), untouched);
}

void TestPresetLayouts::mediaLabelsAreSingleCharacters()
{
    // Elements 1 and 2 are the previous and next buttons, after play/pause at index 0.
    const ControllerLayout remote = PresetLayouts::mediaRemote();
    // U+23EE fits into one QChar, so the expected string has length 1. A label that still held the
    // six characters of the escape, or had a variation selector added, would not be equal.
    QCOMPARE(remote.elements[1].label(), QString(QChar(0x23EE)));
    QCOMPARE(remote.elements[2].label(), QString(QChar(0x23ED)));
}

QTEST_GUILESS_MAIN(TestPresetLayouts)
#include "tst_preset_layouts.moc"
