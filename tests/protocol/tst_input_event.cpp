/*
 * Checks how input events become JSON and are read back. Tables of rows drive the encoding,
 * decoding and failing cases, and the batch tests carry events through a whole message and out
 * again. Encoded texts are compared literally, so key order and number format count as much as the
 * values. Malformed input has to end in FormatError and not in a half-filled event. The last tests
 * pin the wire names and the order of the code tables.
 */
#include "protocol/input_codes.h"
#include "protocol/input_event.h"

#include <QSet>
#include <QTest>

#include <limits>

using namespace qvo;

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row; QFETCH picks the columns by name.
class TestInputEvent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encoding_data();
    void encoding();
    void decoding_data();
    void decoding();
    void decodeFailures_data();
    void decodeFailures();
    void batchFailsWhole();
    void nonFiniteNumbersCannotBeEncoded();
    void batchDefaultsAndOrder();
    void wireNames();
    void codeTables();
};

// The expected texts fix the key order: target, kind, code, state, value, then ts, with dx and dy
// also ahead of ts. A field that is not set is left out, not written as null.
void TestInputEvent::encoding_data()
{
    QTest::addColumn<InputEvent>("event");
    QTest::addColumn<QString>("json");

    // The target is left to its default, which the expected text shows to be the gamepad. Each
    // event gets a fixed ts, as the text could not be predicted otherwise.
    InputEvent press = InputEvent::button("A", ButtonState::down);
    press.ts = 1000;
    QTest::newRow("button") << press
                            << R"({"target":"gamepad","kind":"button","code":"A","state":"down","ts":1000})";
    InputEvent trigger = InputEvent::button("RT", ButtonState::up, InputTarget::gamepad, 0.5);
    trigger.ts = 1;
    QTest::newRow("analog trigger")
        << trigger << R"({"target":"gamepad","kind":"button","code":"RT","state":"up","value":0.5,"ts":1})";
    InputEvent axis = InputEvent::axis("LEFT_STICK_X", InputTarget::gamepad, -1.0);
    axis.ts = 2;
    QTest::newRow("axis") << axis
                          << R"({"target":"gamepad","kind":"axis","code":"LEFT_STICK_X","value":-1.0,"ts":2})";
    // The whole number -2 is held as a real and must be written as -2.0, not as -2.
    InputEvent move = InputEvent::pointer(InputTarget::mouse, 3.5, -2);
    move.ts = 3;
    QTest::newRow("pointer") << move
                             << R"({"target":"mouse","kind":"pointer","dx":3.5,"dy":-2.0,"ts":3})";
    QTest::newRow("bare") << InputEvent{.target = InputTarget::keyboard, .kind = InputKind::motion, .ts = 4}
                          << R"({"target":"keyboard","kind":"motion","ts":4})";
}

void TestInputEvent::encoding()
{
    QFETCH(InputEvent, event);
    QFETCH(QString, json);
    QCOMPARE(toQString(event.toJson().dump()), json);
    QCOMPARE(event.toString(), "InputEvent(" + json + ")");
    // No receiver clock is passed here, which is fine because every row carries a ts of its own.
    QCOMPARE(InputEvent::fromJson(event.toJson()), event);
}

void TestInputEvent::decoding_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<InputEvent>("expected");

    // JSON does not tell 1 from 1.0 by meaning, so a sender may drop the fraction and the axis
    // still reads 1.0.
    QTest::newRow("integer value is real")
        << R"({"target":"gamepad","kind":"axis","code":"LEFT_STICK_Y","value":1,"ts":5})"
        << InputEvent{.target = InputTarget::gamepad, .kind = InputKind::axis,
                      .code = "LEFT_STICK_Y", .value = 1.0, .ts = 5};
    // The text has no ts, so the event takes 777, the clock value that decoding() passes in.
    QTest::newRow("missing ts takes receiver clock")
        << R"({"target":"mouse","kind":"scroll","dx":0,"dy":2})"
        << InputEvent{.target = InputTarget::mouse, .kind = InputKind::scroll, .dx = 0.0,
                      .dy = 2.0, .ts = 777};
    // An explicit null counts as a missing key: the event has no state, and decoding does not
    // fail.
    QTest::newRow("null state is none")
        << R"({"target":"keyboard","kind":"button","code":"KEY_A","state":null,"ts":1})"
        << InputEvent{.target = InputTarget::keyboard, .kind = InputKind::button, .code = "KEY_A", .ts = 1};
    // The extra key x is ignored; nothing in the expected event reflects it.
    QTest::newRow("motion accepted") << R"({"target":"gamepad","kind":"motion","ts":9,"x":1})"
                                     << InputEvent{.target = InputTarget::gamepad,
                                                   .kind = InputKind::motion, .ts = 9};
}

void TestInputEvent::decoding()
{
    QFETCH(QString, json);
    QFETCH(InputEvent, expected);
    // 777 may only fill a gap: the rows that bring their own ts of 5, 1 or 9 must keep it.
    QCOMPARE(InputEvent::fromJson(parseJson(toStdString(json)), 777), expected);
}

void TestInputEvent::decodeFailures_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown kind") << R"({"target":"gamepad","kind":"tilt"})"
                                  << "Unknown input kind: tilt";
    QTest::newRow("unknown target") << R"({"target":"joystick","kind":"button"})"
                                    << "Unknown input target: joystick";
    // Names are matched by exact case, and the error quotes the name as it was sent.
    QTest::newRow("case-sensitive target") << R"({"target":"Mouse","kind":"button"})"
                                           << "Unknown input target: Mouse";
    QTest::newRow("upper-case state") << R"({"target":"gamepad","kind":"button","state":"DOWN"})"
                                      << "";
    QTest::newRow("missing target") << R"({"kind":"button"})" << "";
    QTest::newRow("missing kind") << R"({"target":"mouse"})" << "";
    // Values are not converted between types: neither the text "1" nor the boolean in the next row
    // passes for a number.
    QTest::newRow("value text") << R"({"target":"gamepad","kind":"axis","value":"1"})" << "";
    QTest::newRow("dx bool") << R"({"target":"mouse","kind":"pointer","dx":true})" << "";
    // An integer may stand for a real, as in decoding_data(), but not the reverse: ts does not
    // round 1.5.
    QTest::newRow("real ts") << R"({"target":"mouse","kind":"pointer","ts":1.5})" << "";
    QTest::newRow("code number") << R"({"target":"mouse","kind":"button","code":1})" << "";
    QTest::newRow("not an object") << R"(["gamepad"])" << "";
}

void TestInputEvent::decodeFailures()
{
    QFETCH(QString, json);
    QFETCH(QString, message);
    try {
        InputEvent::fromJson(parseJson(toStdString(json)));
        // Reached only if nothing was thrown. The handler takes FormatError alone, so an exception
        // of another type fails the test as well.
        QFAIL("decode should have failed");
    } catch (const FormatError &error) {
        // The wording is compared only for rows that give one; for the others the exception type
        // is enough.
        if (!message.isEmpty())
            QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

void TestInputEvent::batchFailsWhole()
{
    // The first event is valid and the second has an unknown kind. The batch must fail as a whole,
    // so the press of A is not passed on alone.
    const Json payload = parseJson(
        R"({"events":[{"target":"gamepad","kind":"button","code":"A","state":"down"},)"
        R"({"target":"gamepad","kind":"tilt"}]})");
    QVERIFY_THROWS_EXCEPTION(FormatError, InputBatchMessage::fromPayload(payload));
    // The wrong container is refused, an object in place of the list, and so is a list entry that
    // is not an object.
    QVERIFY_THROWS_EXCEPTION(FormatError, InputBatchMessage::fromPayload(parseJson(R"({"events":{}})")));
    QVERIFY_THROWS_EXCEPTION(FormatError, InputBatchMessage::fromPayload(parseJson(R"({"events":[1]})")));
}

void TestInputEvent::nonFiniteNumbersCannotBeEncoded()
{
    // JSON has no number for infinity or NaN, so these must end in an exception. The three cases
    // put the bad number into dx, dy and value in turn.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QVERIFY_THROWS_EXCEPTION(FormatError,
                             InputEvent::pointer(InputTarget::mouse, qInf(), 0).toJson());
    QVERIFY_THROWS_EXCEPTION(FormatError, InputEvent::scroll(InputTarget::mouse, 0, nan).toJson());
    QVERIFY_THROWS_EXCEPTION(
        FormatError, InputEvent::axis(QStringLiteral("LEFT_STICK_X"), InputTarget::gamepad, -qInf())
                         .toJson());
}

void TestInputEvent::batchDefaultsAndOrder()
{
    // A missing list and a null one both mean an empty batch, unlike the object refused in
    // batchFailsWhole().
    QVERIFY(InputBatchMessage::fromPayload(Json::object()).events.isEmpty());
    QVERIFY(InputBatchMessage::fromPayload(parseJson(R"({"events":null})")).events.isEmpty());

    InputEvent first = InputEvent::button("KEY_W", ButtonState::down, InputTarget::keyboard);
    InputEvent second = InputEvent::pointer(InputTarget::mouse, 1, 2);
    // With equal times only the position in the list tells which event came first, so the order
    // must survive the round trip.
    first.ts = second.ts = 10;
    // The 5 becomes the seq of the envelope and is unrelated to the ts of the events.
    const QvoMessage message = InputBatchMessage{{first, second}}.toMessage(5);
    QCOMPARE(message.encode(),
             QStringLiteral(R"({"v":1,"type":"input","seq":5,"payload":{"events":[)"
                            R"({"target":"keyboard","kind":"button","code":"KEY_W","state":"down","ts":10},)"
                            R"({"target":"mouse","kind":"pointer","dx":1.0,"dy":2.0,"ts":10}]}})"));
    // Takes the full path of a receiver: text to envelope, then payload to batch.
    const InputBatchMessage back =
        InputBatchMessage::fromPayload(QvoMessage::decode(message.encode()).payload);
    QCOMPARE(back.events, (QList<InputEvent>{first, second}));
}

void TestInputEvent::wireNames()
{
    QCOMPARE(kindFromWire(u"scroll"), InputKind::scroll);
    QCOMPARE(targetFromWire(u"keyboard"), InputTarget::keyboard);
    QCOMPARE(toWire(InputKind::motion), QLatin1String("motion"));
    QCOMPARE(toWire(ButtonState::up), QLatin1String("up"));
}

void TestInputEvent::codeTables()
{
    // The tables are offered to users in this order; spot-check the boundaries of each group.
    QCOMPARE(codes::gamepadButtons.front(), QLatin1String("A"));
    QCOMPARE(codes::gamepadButtons[9], QLatin1String("SELECT"));
    QCOMPARE(codes::gamepadButtons.back(), QLatin1String("GUIDE"));
    QCOMPARE(codes::keyboardKeys[25], QLatin1String("KEY_Z"));
    // Letters fill 0 to 25. The 22 places from 26 to 47 are just enough for ten digits and twelve
    // function keys, so one key too many or too few shifts the entries checked next.
    QCOMPARE(codes::keyboardKeys[26], QLatin1String("KEY_0"));
    QCOMPARE(codes::keyboardKeys[47], QLatin1String("KEY_F12"));
    QCOMPARE(codes::keyboardKeys[48], QLatin1String("KEY_ARROW_UP"));
    QCOMPARE(codes::keyboardKeys[52], QLatin1String("KEY_SPACE"));
    QCOMPARE(codes::keyboardKeys[61], QLatin1String("KEY_META"));
    QCOMPARE(codes::keyboardKeys.back(), QLatin1String("KEY_MEDIA_MUTE"));
    QCOMPARE(codes::mouseButtons.back(), QLatin1String("MOUSE_MIDDLE"));
    QCOMPARE(codes::axes.back(), QLatin1String("RIGHT_STICK_Y"));

    QSet<QString> all;
    // The tables differ in length and so in type; spans give them the one type that a braced list
    // needs.
    for (const auto &group : {std::span<const QLatin1String>(codes::gamepadButtons),
                              std::span<const QLatin1String>(codes::keyboardKeys),
                              std::span<const QLatin1String>(codes::mouseButtons),
                              std::span<const QLatin1String>(codes::axes)}) {
        for (QLatin1String code : group)
            all.insert(code);
    }
    // The set drops duplicates, so the sum of 92 also proves that no code occurs twice, within a
    // group or across groups.
    QCOMPARE(all.size(), 17 + 68 + 3 + 4);
}

QTEST_GUILESS_MAIN(TestInputEvent)
#include "tst_input_event.moc"
