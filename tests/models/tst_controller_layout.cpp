/*
 * Checks the JSON form of controls and layouts and the typed accessors over a control's config.
 * The decoding tests run text through Json::parse, fromJson and toJson and compare the dumped
 * text, or expect a FormatError with an exact message. Config keeps its keys in insertion order,
 * so comparing text also proves that setters, copies and decoding leave that order alone. The
 * other tests cover defaults for absent settings, setters, the orientation drawn from a category,
 * and the independence of copies.
 */
#include "models/controller_layout.h"
#include "models/preset_layouts.h"

#include <QTest>

#include <limits>

using namespace qvo;

namespace {

// Skips fromJson and hands the config straight to the constructor, so the accessor tests do not
// depend on the decoder's checks.
ControlElement elementWithConfig(const char *config)
{
    return ControlElement(QStringLiteral("e"), ControlElementType::button, 0, 0, 0.1, 0.1,
                          QString(), Json::parse(config));
}

// The dumped text shows key order and number form as well as values: 1.0 and 1 would differ here.
QString configText(const ControlElement &element)
{
    return toQString(element.config().dump());
}

} // namespace

class TestControllerLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void elementDecoding_data();
    void elementDecoding();
    void layoutDecoding_data();
    void layoutDecoding();
    void everyTypeNameRoundTrips();
    void settingDefaults();
    void storedSettings();
    void zOrderAndLocked_data();
    void zOrderAndLocked();
    void styleSetters();
    void settersKeepKeyPositions();
    void orientation_data();
    void orientation();
    void copyWithIsIndependentAndKeepsUnknownKeys();
};

// Each row decodes `text` and expects either the encoded form `encoded` or the decode error
// `error`.
void TestControllerLayout::elementDecoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("error");

    // Encoding writes a fixed key order, turns the integer 0 into the real 0.0, and spells out the
    // label and config that the input left out.
    const char *minimalEncoded =
        R"({"id":"a","type":"button","x":0.0,"y":0.5,"w":0.1,"h":1.0,"label":"","config":{}})";
    QTest::newRow("minimal, integer coordinates")
        << R"({"id":"a","type":"button","x":0,"y":0.5,"w":0.1,"h":1})" << minimalEncoded << "";
    // The input keys are in reverse order to show that the output order does not follow them. A
    // null label or config counts as absent.
    QTest::newRow("null label and config")
        << R"({"config":null,"label":null,"h":1,"w":0.1,"y":0.5,"x":0,"type":"button","id":"a"})"
        << minimalEncoded << "";
    // Inside config nothing is sorted, converted or dropped: zeta stays before alpha, the nested b
    // before a, and the null value is kept, unlike a null label.
    QTest::newRow("unknown config keys kept in place")
        << R"({"id":"k","type":"keyboardRow","x":0.1,"y":0.2,"w":0.3,"h":0.4,"label":"Row",)"
           R"("config":{"zeta":[1,{"b":2,"a":1}],"keys":["KEY_A","KEY_B"],"alpha":null}})"
        << R"({"id":"k","type":"keyboardRow","x":0.1,"y":0.2,"w":0.3,"h":0.4,"label":"Row",)"
           R"("config":{"zeta":[1,{"b":2,"a":1}],"keys":["KEY_A","KEY_B"],"alpha":null}})"
        << "";
    // Type names are matched with their case, and the error repeats the name as it was given.
    QTest::newRow("type with capital") << R"({"id":"a","type":"Button","x":0,"y":0,"w":0,"h":0})"
                                       << "" << "Unknown element type: Button";
    QTest::newRow("type unknown") << R"({"id":"a","type":"slider","x":0,"y":0,"w":0,"h":0})" << ""
                                  << "Unknown element type: slider";
    QTest::newRow("type missing") << R"({"id":"a","x":0,"y":0,"w":0,"h":0})" << ""
                                  << "Missing required field 'type'";
    QTest::newRow("id missing") << R"({"type":"dpad","x":0,"y":0,"w":0,"h":0})" << ""
                                << "Missing required field 'id'";
    QTest::newRow("id number") << R"({"id":7,"type":"dpad","x":0,"y":0,"w":0,"h":0})" << ""
                               << "Field 'id' must be a text";
    QTest::newRow("x missing") << R"({"id":"a","type":"dpad","y":0,"w":0,"h":0})" << ""
                               << "Missing required field 'x'";
    // For a required field null is reported as missing, not as a wrong type.
    QTest::newRow("h null") << R"({"id":"a","type":"dpad","x":0,"y":0,"w":0,"h":null})" << ""
                            << "Missing required field 'h'";
    // Text that holds a number is refused, not converted.
    QTest::newRow("w text") << R"({"id":"a","type":"dpad","x":0,"y":0,"w":"0.5","h":0})" << ""
                            << "Field 'w' must be a number";
    QTest::newRow("label number")
        << R"({"id":"a","type":"dpad","x":0,"y":0,"w":0,"h":0,"label":1})" << ""
        << "Field 'label' must be a text";
    // Even an empty array is refused; it does not pass for an empty config.
    QTest::newRow("config array")
        << R"({"id":"a","type":"dpad","x":0,"y":0,"w":0,"h":0,"config":[]})" << ""
        << "Field 'config' must be an object";
    QTest::newRow("not an object") << R"(["a"])" << "" << "An element must be a JSON object";
    // 200000 nested arrays are still valid JSON, so the parser accepts the text and it is the
    // decoder that has to turn the config down with a FormatError before it copies it.
    QTest::newRow("config nested beyond copying")
        << QStringLiteral(R"({"id":"a","type":"dpad","x":0,"y":0,"w":0,"h":0,"config":{"k":)") +
               QString(200000, QLatin1Char('[')) + QString(200000, QLatin1Char(']')) + "}}"
        << "" << "Field 'config' is nested too deeply";
}

void TestControllerLayout::elementDecoding()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QFETCH(QString, error);

    // Parsing stands outside the try block, so a row has to be valid JSON; the errors expected
    // below come from decoding alone.
    const Json json = Json::parse(toStdString(text));
    // An empty error column marks a row that must decode.
    if (error.isEmpty()) {
        QCOMPARE(toQString(ControlElement::fromJson(json).toJson().dump()), encoded);
        return;
    }
    try {
        ControlElement::fromJson(json);
        // Reached only when nothing was thrown. QFAIL records the failure and returns, so a
        // decoder that accepts bad input cannot pass the test.
        QFAIL("decoding succeeded");
    } catch (const FormatError &failure) {
        QCOMPARE(QString::fromUtf8(failure.what()), error);
    }
}

void TestControllerLayout::layoutDecoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("error");

    // Already in encoded form, with real coordinates and keys in output order, so the same text
    // serves as input and as expected output.
    const char *element = R"({"id":"b","type":"button","x":0.1,"y":0.2,"w":0.3,"h":0.4,)"
                          R"("label":"B","config":{"code":"B","target":"gamepad"}})";
    // One arg() call fills both %1 places. The two elements therefore share the id "b", which
    // decoding accepts.
    const QString twoElements = QStringLiteral(R"([%1,%1])").arg(QString::fromUtf8(element));

    QTest::newRow("no category, no elements")
        << R"({"id":"custom.1","name":"Mine"})"
        << R"({"id":"custom.1","name":"Mine","category":"Custom","elements":[]})" << "";
    QTest::newRow("null category and elements")
        << R"({"elements":null,"category":null,"name":"Mine","id":"custom.1"})"
        << R"({"id":"custom.1","name":"Mine","category":"Custom","elements":[]})" << "";
    // The text claims isPreset, but the key is absent from the output, and layoutDecoding also
    // checks that the decoded layout is not marked as a preset.
    QTest::newRow("elements in order, extra keys dropped")
        << QStringLiteral(R"({"id":"x","name":"N","category":"Driving","isPreset":true,)"
                          R"("elements":%1})")
               .arg(twoElements)
        << QStringLiteral(R"({"id":"x","name":"N","category":"Driving","elements":%1})")
               .arg(twoElements)
        << "";
    QTest::newRow("name missing") << R"({"id":"x","elements":[]})" << ""
                                  << "Missing required field 'name'";
    QTest::newRow("id missing") << R"({"name":"N"})" << "" << "Missing required field 'id'";
    QTest::newRow("category number") << R"({"id":"x","name":"N","category":3})" << ""
                                     << "Field 'category' must be a text";
    QTest::newRow("elements object") << R"({"id":"x","name":"N","elements":{}})" << ""
                                     << "Field 'elements' must be an array";
    QTest::newRow("element not an object") << R"({"id":"x","name":"N","elements":["b"]})" << ""
                                           << "An element must be a JSON object";
    // The first element is good, yet the layout fails as a whole with the message of the bad one;
    // no shortened layout comes back.
    QTest::newRow("one bad element fails all")
        << QStringLiteral(R"({"id":"x","name":"N","elements":[%1,)"
                          R"({"id":"s","type":"slider","x":0,"y":0,"w":0,"h":0}]})")
               .arg(QString::fromUtf8(element))
        << "" << "Unknown element type: slider";
    QTest::newRow("not an object") << R"([])" << "" << "A layout must be a JSON object";

    // Builds an array of `count` copies of the element. Joining puts commas only between the
    // entries, so the text stays valid JSON.
    const auto elements = [element](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(QString::fromUtf8(element));
        return u'[' + list.join(u',') + u']';
    };
    // 256 is the largest number accepted and the next row is one above it, so the pair pins both
    // sides of the limit.
    QTest::newRow("256 controls")
        << QStringLiteral(R"({"id":"x","name":"N","category":"C","elements":%1})").arg(elements(256))
        << QStringLiteral(R"({"id":"x","name":"N","category":"C","elements":%1})").arg(elements(256))
        << "";
    QTest::newRow("257 controls")
        << QStringLiteral(R"({"id":"x","name":"N","elements":%1})").arg(elements(257)) << ""
        << "A layout may have at most 256 controls";
    // Of 300 characters 255 are kept and an ellipsis is added, 256 in total. The raw string passes
    // \n on as a JSON escape; the parser turns it into a real line break, which decoding replaces
    // with a space.
    QTest::newRow("names cut to one line")
        << QStringLiteral(R"({"id":"x","name":"%1","category":"Race\nDay"})").arg(QString(300, u'n'))
        << QStringLiteral(R"({"id":"x","name":"%1…","category":"Race Day","elements":[]})")
               .arg(QString(255, u'n'))
        << "";
}

void TestControllerLayout::layoutDecoding()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QFETCH(QString, error);

    const Json json = Json::parse(toStdString(text));
    if (error.isEmpty()) {
        const ControllerLayout layout = ControllerLayout::fromJson(json);
        // Being a preset is not part of the stored form, so whatever was decoded from text counts
        // as a user's layout.
        QVERIFY(!layout.isPreset);
        QCOMPARE(toQString(layout.toJson().dump()), encoded);
        return;
    }
    try {
        ControllerLayout::fromJson(json);
        QFAIL("decoding succeeded");
    } catch (const FormatError &failure) {
        QCOMPARE(QString::fromUtf8(failure.what()), error);
    }
}

void TestControllerLayout::everyTypeNameRoundTrips()
{
    // The order matters: the loop expects the enum value of a name to equal its index here, so
    // dpad has to be 1 and steeringWheel 5. Reordering the enum fails the test even if the names
    // still match.
    const QStringList names{"button",   "dpad",        "joystick",
                            "touchpad", "keyboardRow", "steeringWheel"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const ControlElementType type = elementTypeFromName(names[i]);
        QCOMPARE(int(type), int(i));
        QCOMPARE(QString(toName(type)), names[i]);
    }
}

void TestControllerLayout::settingDefaults()
{
    const ControlElement element = elementWithConfig("{}");
    QCOMPARE(element.target(), "gamepad");
    QCOMPARE(element.code(), "");
    QVERIFY(!element.analog());
    QCOMPARE(element.axisCodeX(), "LEFT_STICK_X");
    QCOMPARE(element.axisCodeY(), "LEFT_STICK_Y");
    QCOMPARE(element.sensitivity(), 1.0);
    QCOMPARE(element.wheelMode(), "tilt");
    QCOMPARE(element.wheelAxisCode(), "LEFT_STICK_X");
    QCOMPARE(element.keys(), QStringList{"KEY_W"});
    // Without a stored dpadCodes object all four directions are mapped; a stored object replaces
    // this map as a whole, as storedSettings shows.
    const QMap<QString, QString> dpad{
        {"up", "DPAD_UP"}, {"down", "DPAD_DOWN"}, {"left", "DPAD_LEFT"}, {"right", "DPAD_RIGHT"}};
    QCOMPARE(element.dpadCodes(), dpad);
    QVERIFY(!element.elementColor());
    QCOMPARE(element.elementOpacity(), 1.0);
    QVERIFY(element.showLabel());
    QCOMPARE(element.zOrder(), 0);
    QVERIFY(!element.locked());

    // A JSON null means the default too.
    const ControlElement nulls = elementWithConfig(
        R"({"target":null,"sensitivity":null,"keys":null,"showLabel":null,"color":null})");
    QCOMPARE(nulls.target(), "gamepad");
    QCOMPARE(nulls.sensitivity(), 1.0);
    QCOMPARE(nulls.keys(), QStringList{"KEY_W"});
    QVERIFY(nulls.showLabel());
    QVERIFY(!nulls.elementColor());
}

void TestControllerLayout::storedSettings()
{
    const ControlElement element = elementWithConfig(
        R"({"target":"mouse","code":"MOUSE_LEFT","analog":true,"axisCodeX":"RIGHT_STICK_X",)"
        R"("axisCodeY":"RIGHT_STICK_Y","sensitivity":2,"wheelMode":"drag",)"
        R"("wheelAxisCode":"RIGHT_STICK_X","keys":["KEY_A",5,"KEY_B"],)"
        R"("dpadCodes":{"up":"KEY_W","left":7},"color":"#43A047","opacity":5,"showLabel":false})");
    QCOMPARE(element.target(), "mouse");
    QCOMPARE(element.code(), "MOUSE_LEFT");
    QVERIFY(element.analog());
    QCOMPARE(element.axisCodeX(), "RIGHT_STICK_X");
    QCOMPARE(element.axisCodeY(), "RIGHT_STICK_Y");
    // The config holds the integer 2, which is read as a real.
    QCOMPARE(element.sensitivity(), 2.0);
    QCOMPARE(element.wheelMode(), "drag");
    QCOMPARE(element.wheelAxisCode(), "RIGHT_STICK_X");
    // The number 5 between the two names is skipped without failing the list or leaving an empty
    // entry. The 7 stored for "left" is dropped from the d-pad codes in the same way.
    QCOMPARE(element.keys(), (QStringList{"KEY_A", "KEY_B"}));
    // Directions missing from a stored object send nothing.
    QCOMPARE(element.dpadCodes(), (QMap<QString, QString>{{"up", "KEY_W"}}));
    // The stored text comes back unchanged; turning it into a colour, or refusing it, is not done
    // by this accessor.
    QCOMPARE(element.elementColor().value_or("none"), "#43A047");
    // Imported opacity is read as stored, not clamped.
    QCOMPARE(element.elementOpacity(), 5.0);
    QVERIFY(!element.showLabel());

    // Only the JSON value true makes a button analog.
    QVERIFY(!elementWithConfig(R"({"analog":"true"})").analog());
    QVERIFY(!elementWithConfig(R"({"analog":1})").analog());
}

void TestControllerLayout::zOrderAndLocked_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("zOrder");
    QTest::addColumn<bool>("locked");

    QTest::newRow("integer, locked") << R"({"zOrder":3,"locked":true})" << 3 << true;
    // Fractions are cut towards zero, not rounded and not floored: 2.9 gives 2, and -1.5 gives -1
    // where a floor would give -2.
    QTest::newRow("2.9 truncates to 2") << R"({"zOrder":2.9})" << 2 << false;
    QTest::newRow("-1.5 truncates to -1") << R"({"zOrder":-1.5})" << -1 << false;
    // Text is not converted, so "5" falls back to the default 0 and "true" to unlocked.
    QTest::newRow("text is not a number, text true is not locked")
        << R"({"zOrder":"5","locked":"true"})" << 0 << false;
    // 1e12 does not fit a 32-bit int, and converting such a double directly is undefined behaviour
    // in C++, so the value has to be limited to the int range first.
    QTest::newRow("beyond int") << R"({"zOrder":1e12,"locked":false})"
                                << std::numeric_limits<int>::max() << false;
}

void TestControllerLayout::zOrderAndLocked()
{
    QFETCH(QString, config);
    QFETCH(int, zOrder);
    QFETCH(bool, locked);

    // The temporary byte array lives until the end of this statement, long enough for the helper
    // to parse the text behind constData().
    const ControlElement element = elementWithConfig(config.toUtf8().constData());
    QCOMPARE(element.zOrder(), zOrder);
    QCOMPARE(element.locked(), locked);
}

void TestControllerLayout::styleSetters()
{
    ControlElement element = elementWithConfig("{}");
    // The setter limits opacity to 0.1..1.0, so 0.05 is stored as 0.1 and 3 as 1.0. The getter
    // does not limit, which is why an imported 5 is still read as 5.
    element.setElementOpacity(0.05);
    QCOMPARE(configText(element), R"({"opacity":0.1})");
    element.setElementOpacity(3);
    QCOMPARE(configText(element), R"({"opacity":1.0})");
    element.setElementOpacity(0.5);
    QCOMPARE(element.elementOpacity(), 0.5);

    element.setElementColor(QStringLiteral("#43A047"));
    QCOMPARE(element.elementColor().value_or("none"), "#43A047");
    // A null string removes the key instead of storing empty text, so the element falls back to
    // the theme's colour.
    element.setElementColor(QString());
    QVERIFY(!element.config().contains("color"));
    // A colour is stored again first, otherwise the nullopt call would have nothing to remove and
    // the check would prove nothing.
    element.setElementColor(QStringLiteral("#E53935"));
    element.setElementColor(std::nullopt);
    QVERIFY(!element.config().contains("color"));

    element.setShowLabel(false);
    element.setZOrder(-2);
    element.setLocked(true);
    // Keys stand in the order they were first set. Opacity was written three times but keeps its
    // first place, and the removed colour leaves no trace.
    QCOMPARE(configText(element), R"({"opacity":0.5,"showLabel":false,"zOrder":-2,"locked":true})");
    QVERIFY(!element.showLabel());
    QCOMPARE(element.zOrder(), -2);
    QVERIFY(element.locked());
}

void TestControllerLayout::settersKeepKeyPositions()
{
    // The setters run in a different order from the keys, code before target. Replacing a value in
    // place keeps target first; erasing and adding it again would move it to the end.
    ControlElement element = elementWithConfig(R"({"target":"gamepad","code":"A","zOrder":1})");
    element.setCode(QStringLiteral("B"));
    element.setTarget(QStringLiteral("keyboard"));
    element.setZOrder(4);
    QCOMPARE(configText(element), R"({"target":"keyboard","code":"B","zOrder":4})");
}

void TestControllerLayout::orientation_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("landscape");

    QTest::newRow("Media") << "Media" << false;
    QTest::newRow("Media Remote") << "Media Remote" << false;
    // The category is matched without regard to case, and the word may stand anywhere in it.
    QTest::newRow("capitals") << "MY MEDIA" << false;
    QTest::newRow("Touchpad") << "Touchpad" << false;
    QTest::newRow("touchpad inside words") << "bigtouchpadmode" << false;
    QTest::newRow("Keyboard") << "Keyboard" << true;
    QTest::newRow("Game Controller") << "Game Controller" << true;
    QTest::newRow("Steering Wheel") << "Steering Wheel" << true;
    QTest::newRow("Custom") << "Custom" << true;
    QTest::newRow("Driving") << "Driving" << true;
    // A category that matches neither word, even an empty one, means landscape.
    QTest::newRow("empty") << "" << true;
}

void TestControllerLayout::orientation()
{
    QFETCH(QString, category);
    QFETCH(bool, landscape);

    const ControllerLayout layout{.id = "x", .name = "x", .category = category};
    QCOMPARE(layout.prefersLandscape(), landscape);
    // Both accessors have to give the same answer, so a change to one that misses the other is
    // caught.
    QCOMPARE(layout.orientationPreference(), landscape ? LayoutOrientationPreference::landscape
                                                       : LayoutOrientationPreference::portrait);
}

void TestControllerLayout::copyWithIsIndependentAndKeepsUnknownKeys()
{
    ControllerLayout preset = PresetLayouts::gameController();
    // "extra" is a key the preset does not have, with nested content, so it shows whether copying
    // and decoding carry data that no accessor reads. Writing through config() changes the element
    // itself.
    preset.elements[0].config()["extra"] = Json::parse(R"([1,{"nested":true}])");
    preset.elements[0].config()["zOrder"] = 5;
    // Taken after the edits above and before the copy, so it is the state the original must still
    // have at the end.
    const QString presetBefore = toQString(preset.toJson().dump());

    ControllerLayout copy = preset.copyWith(QStringLiteral("custom.1"), QStringLiteral("Mine"));
    QCOMPARE(copy.id, "custom.1");
    QCOMPARE(copy.name, "Mine");
    QCOMPARE(copy.category, "Game Controller");
    // copyWith carries the preset mark over, unlike decoding, so a caller that wants an ordinary
    // layout has to clear it.
    QVERIFY(copy.isPreset);
    // zOrder existed already and keeps its place with the new value 5, while "extra" is new and
    // goes to the end.
    QCOMPARE(toQString(copy.elements[0].config().dump()),
             R"({"target":"gamepad","axisCodeX":"LEFT_STICK_X","axisCodeY":"LEFT_STICK_Y",)"
             R"("zOrder":5,"extra":[1,{"nested":true}]})");

    // These edits touch a coordinate, a config value, a config key and the list itself. If the
    // copy shared any of them with the preset, the comparison below would fail.
    copy.elements[0].setX(0.9);
    copy.elements[0].config()["target"] = "keyboard";
    copy.elements[0].config().erase("extra");
    copy.elements.removeLast();
    QCOMPARE(toQString(preset.toJson().dump()), presetBefore);

    // Without a second argument the old name stays.
    QCOMPARE(preset.copyWith(QStringLiteral("custom.2")).name, "Game Controller");

    // The unknown key also survives a decode of the encoded form.
    const ControllerLayout decoded = ControllerLayout::fromJson(Json::parse(toStdString(presetBefore)));
    // Only the encoded forms are equal: the preset mark is not in the text, so the decoded layout
    // has lost it.
    QCOMPARE(toQString(decoded.toJson().dump()), presetBefore);
}

QTEST_GUILESS_MAIN(TestControllerLayout)
#include "tst_controller_layout.moc"
