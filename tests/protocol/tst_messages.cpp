/*
 * Checks the message envelope and the session messages it carries. Incoming text passes
 * QvoMessage::decode(), which judges the envelope, and then the fromPayload() of one message type,
 * which judges the fields; toMessage() and encode() go the other way. Encoded texts are compared
 * literally, so the order of keys counts. Missing optional fields take defaults and missing
 * required ones raise FormatError. Names sent by a peer are tidied and shortened while they are
 * decoded.
 */
#include "protocol/input_event.h"
#include "protocol/session_messages.h"

#include <QTest>

using namespace qvo;
using namespace Qt::StringLiterals;

// The slots ending in _data fill the tables for the slots of the same name. Most of the rules live
// in those rows, so a new case is usually one more row.
class TestMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void envelopeDefaults_data();
    void envelopeDefaults();
    void envelopeRejects_data();
    void envelopeRejects();
    void envelopeKeyOrder();
    void welcomeKeyOrderAndRoundTrip();
    void welcomeDecoding_data();
    void welcomeDecoding();
    void helloDefaults();
    void helloRejects_data();
    void helloRejects();
    void rejectAndLayoutInfoDefaults();
    void rumbleKeyOrderAndBounds();
    void fixedMessages();
    void deepNestingIsRejectedWithoutCrash();
    void peerNamesAreBoundedLines_data();
    void peerNamesAreBoundedLines();
};

void TestMessages::envelopeDefaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("seq");
    QTest::addColumn<QString>("payload");

    // Only type is required: seq falls back to 0 and the payload to an empty object.
    QTest::newRow("type only") << R"({"type":"ping"})" << "ping" << qint64(0) << "{}";
    QTest::newRow("all fields") << R"({"v":1,"type":"input","seq":42,"payload":{"events":[]}})"
                                << "input" << qint64(42) << R"({"events":[]})";
    QTest::newRow("unknown keys ignored") << R"({"type":"x","extra":[1,2],"seq":7})" << "x"
                                          << qint64(7) << "{}";
    // A version other than 1 is no reason to refuse the text. The type of v does matter:
    // envelopeRejects_data() sends it as a text and expects a failure.
    QTest::newRow("other version still decodes") << R"({"v":2,"type":"ping"})" << "ping"
                                                 << qint64(0) << "{}";
    // Null counts as missing for v, seq and payload, so the result equals that of the row with
    // type alone.
    QTest::newRow("nulls read as absent") << R"({"v":null,"type":"ping","seq":null,"payload":null})"
                                          << "ping" << qint64(0) << "{}";
    // The envelope is level 1 and the payload object level 2, so 30 arrays reach exactly 32, the
    // deepest nest accepted.
    const QString deepest = QString(30, u'[') + QString(30, u']');
    QTest::newRow("nested 32 levels")
        << QStringLiteral(R"({"type":"x","payload":{"a":%1}})").arg(deepest) << "x" << qint64(0)
        << QStringLiteral(R"({"a":%1})").arg(deepest);
    // The value starts with an escaped quote followed by 100 brackets. A depth count that took
    // this quote for the end of the text would see 100 levels and refuse a flat message.
    QTest::newRow("brackets inside text are not nesting")
        << QStringLiteral(R"({"type":"x","payload":{"a":"\"%1"}})").arg(QString(100, u'['))
        << "x" << qint64(0) << QStringLiteral(R"({"a":"\"%1"})").arg(QString(100, u'['));
}

void TestMessages::envelopeDefaults()
{
    QFETCH(QString, text);
    QFETCH(QString, type);
    QFETCH(qint64, seq);
    QFETCH(QString, payload);

    const QvoMessage message = QvoMessage::decode(text);
    QCOMPARE(message.type, type);
    QCOMPARE(message.seq, seq);
    // The payload is compared in its dumped form, so the expected texts in the table have to be
    // written without spaces.
    QCOMPARE(toQString(message.payload.dump()), payload);
}

void TestMessages::envelopeRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("not json") << "hello";
    // The array holds a valid message, but the outermost value must itself be an object.
    QTest::newRow("array") << R"([{"type":"ping"}])";
    QTest::newRow("string") << R"("ping")";
    QTest::newRow("no type") << R"({"seq":1})";
    QTest::newRow("type not text") << R"({"type":5})";
    // seq must be an integer: neither 1.5 nor the text in the next row is converted.
    QTest::newRow("seq real") << R"({"type":"ping","seq":1.5})";
    QTest::newRow("seq text") << R"({"type":"ping","seq":"1"})";
    QTest::newRow("v text") << R"({"v":"1","type":"ping"})";
    // A payload of the wrong kind is an error, while a null one reads as empty.
    QTest::newRow("payload array") << R"({"type":"ping","payload":[]})";
    QTest::newRow("truncated") << R"({"type":"ping",)";
    // One level more than the deepest accepted nest: 2 objects and 31 arrays make 33.
    QTest::newRow("nested 33 levels")
        << QStringLiteral(R"({"type":"x","payload":{"a":%1%2}})").arg(QString(31, u'['), QString(31, u']'));
}

void TestMessages::envelopeRejects()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(FormatError, QvoMessage::decode(text));
}

void TestMessages::envelopeKeyOrder()
{
    // An empty payload is still written, as {}, after v, type and seq in that order.
    QCOMPARE(pongMessage(12).encode(), QStringLiteral(R"({"v":1,"type":"pong","seq":12,"payload":{}})"));
}

void TestMessages::welcomeKeyOrderAndRoundTrip()
{
    // maxSlots and protocolVersion are not set here, so the 4 and the 1 in the expected text are
    // defaults; seq is 0 because toMessage() gets no number.
    const WelcomeMessage welcome{.sessionId = "abc", .slot = 2, .hostName = "Studio Mac"};
    QCOMPARE(welcome.toMessage().encode(),
             QStringLiteral(R"({"v":1,"type":"welcome","seq":0,"payload":{"sessionId":"abc",)"
                            R"("slot":2,"hostName":"Studio Mac","maxSlots":4,"protocolVersion":1}})"));

    const WelcomeMessage back =
        WelcomeMessage::fromPayload(QvoMessage::decode(welcome.toMessage().encode()).payload);
    QCOMPARE(back.sessionId, welcome.sessionId);
    QCOMPARE(back.slot, 2);
    QCOMPARE(back.hostName, welcome.hostName);
    QCOMPARE(back.maxSlots, 4);

    // A resume secret goes last; one that is not a short text is not kept.
    WelcomeMessage resumable = welcome;
    // These 22 characters are accepted. The text compared above has no resume key at all, so the
    // key is written only when there is something to send.
    resumable.resume = QStringLiteral("abcDEF0123456789_-xyzQ");
    QVERIFY(resumable.toMessage().encode().endsWith(
        QStringLiteral(R"("protocolVersion":1,"resume":"abcDEF0123456789_-xyzQ"}})")));
    QCOMPARE(WelcomeMessage::fromPayload(resumable.toMessage().payload).resume, resumable.resume);
    // A number, a null and a text of 66 characters, glued together from literals with a quote at
    // each end. A bad secret must not cost the peer the whole welcome: decoding succeeds and only
    // resume stays unset.
    for (const char *bad : {R"(12)", R"(null)", R"(")" "0123456789012345678901234567890123456789"
                                                "01234567890123456789012345" R"(")"}) {
        Json payload = resumable.toMessage().payload;
        payload["resume"] = parseJson(bad);
        QCOMPARE(WelcomeMessage::fromPayload(payload).resume, QString());
    }
}

void TestMessages::welcomeDecoding_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("maxSlots");

    QTest::newRow("no maxSlots") << R"({"sessionId":"s","slot":0,"hostName":"h"})" << true << 4;
    // The version is a text here and still does no harm, since this field is not checked on
    // decoding.
    QTest::newRow("protocolVersion ignored")
        << R"({"sessionId":"s","slot":1,"hostName":"h","maxSlots":2,"protocolVersion":"x"})"
        << true << 2;
    // sessionId, slot and hostName are required, and a null does not count as present. The 0 in
    // the last column is never compared, because welcomeDecoding() returns early for failing rows.
    QTest::newRow("no sessionId") << R"({"slot":0,"hostName":"h"})" << false << 0;
    QTest::newRow("no slot") << R"({"sessionId":"s","hostName":"h"})" << false << 0;
    QTest::newRow("no hostName") << R"({"sessionId":"s","slot":0})" << false << 0;
    QTest::newRow("slot as text") << R"({"sessionId":"s","slot":"0","hostName":"h"})" << false << 0;
    QTest::newRow("null sessionId") << R"({"sessionId":null,"slot":0,"hostName":"h"})" << false << 0;
}

void TestMessages::welcomeDecoding()
{
    QFETCH(QString, payload);
    QFETCH(bool, ok);
    QFETCH(int, maxSlots);

    const Json json = parseJson(toStdString(payload));
    if (!ok) {
        QVERIFY_THROWS_EXCEPTION(FormatError, WelcomeMessage::fromPayload(json));
        return;
    }
    QCOMPARE(WelcomeMessage::fromPayload(json).maxSlots, maxSlots);
}

void TestMessages::helloDefaults()
{
    // The three fields given are the required ones. The others take defaults, so a hello without a
    // pin or capabilities still decodes.
    const HelloMessage hello = HelloMessage::fromPayload(
        parseJson(R"({"deviceId":"d","deviceName":"Pixel","platform":"android"})"));
    QCOMPARE(hello.pin, QString());
    QCOMPARE(hello.appVersion, QStringLiteral("unknown"));
    QCOMPARE(hello.capabilities, DeviceCapabilities{});

    // The pin is a text because a number would lose the leading zero of 012345;
    // helloRejects_data() has a numeric pin refused.
    const HelloMessage full{.deviceId = "id",
                            .deviceName = "My device",
                            .platform = "linux",
                            .appVersion = "2.4.1",
                            .pin = "012345",
                            .capabilities = {true, true, true}};
    const QvoMessage message = full.toMessage(0);
    QCOMPARE(message.encode(),
             QStringLiteral(R"({"v":1,"type":"hello","seq":0,"payload":{"deviceId":"id",)"
                            R"("deviceName":"My device","platform":"linux","appVersion":"2.4.1",)"
                            R"("pin":"012345","capabilities":{"gyroscope":true,)"
                            R"("accelerometer":true,"haptics":true}}})"));
    const HelloMessage back = HelloMessage::fromPayload(message.payload);
    QCOMPARE(back.pin, QStringLiteral("012345"));
    QCOMPARE(back.capabilities, (DeviceCapabilities{true, true, true}));
}

void TestMessages::helloRejects_data()
{
    QTest::addColumn<QString>("payload");
    QTest::newRow("no deviceId") << R"({"deviceName":"n","platform":"p"})";
    QTest::newRow("null deviceName") << R"({"deviceId":"d","deviceName":null,"platform":"p"})";
    QTest::newRow("no platform") << R"({"deviceId":"d","deviceName":"n"})";
    QTest::newRow("pin as number") << R"({"deviceId":"d","deviceName":"n","platform":"p","pin":1})";
    // A present value of the wrong kind is refused and not replaced by the defaults that a missing
    // one gets.
    QTest::newRow("capabilities not object")
        << R"({"deviceId":"d","deviceName":"n","platform":"p","capabilities":true})";
}

void TestMessages::helloRejects()
{
    QFETCH(QString, payload);
    QVERIFY_THROWS_EXCEPTION(FormatError,
                             HelloMessage::fromPayload(parseJson(toStdString(payload))));
}

void TestMessages::rejectAndLayoutInfoDefaults()
{
    // The reason is optional: a rejection without one, or with null, still decodes and reads as
    // "unknown".
    QCOMPARE(RejectMessage::fromPayload(Json::object()).reason, QStringLiteral("unknown"));
    QCOMPARE(RejectMessage::fromPayload(parseJson(R"({"reason":null})")).reason,
             QStringLiteral("unknown"));
    QCOMPARE(RejectMessage{"bad_pin"}.toMessage().encode(),
             QStringLiteral(R"({"v":1,"type":"reject","seq":0,"payload":{"reason":"bad_pin"}})"));

    const LayoutInfoMessage info = LayoutInfoMessage::fromPayload(Json::object());
    QCOMPARE(info.layoutName, QStringLiteral("Unknown"));
    QCOMPARE(info.layoutType, QStringLiteral("custom"));
    // The outer parentheses are needed because the preprocessor does not treat braces as grouping:
    // the comma between the two names would split the macro's arguments.
    QCOMPARE((LayoutInfoMessage{"Racing", "racing"}.toMessage(9).encode()),
             QStringLiteral(R"({"v":1,"type":"layout_info","seq":9,"payload":{"layoutName":)"
                            R"("Racing","layoutType":"racing"}})"));
}

void TestMessages::rumbleKeyOrderAndBounds()
{
    QCOMPARE((RumbleMessage{.strong = 0.5, .weak = 0.25, .durationMs = 300}.toMessage().encode()),
             QStringLiteral(R"({"v":1,"type":"rumble","seq":0,"payload":{"strong":0.5,"weak":0.25,)"
                            R"("durationMs":300}})"));
    // Numbers out of range are clamped, not refused: 2 becomes 1.0, -1 becomes 0.0 and a duration
    // of 1e9 becomes 65535. The duration may also be written as a real number.
    QCOMPARE(RumbleMessage::fromPayload(parseJson(R"({"strong":2,"weak":-1,"durationMs":1e9})")),
             (RumbleMessage{.strong = 1.0, .weak = 0.0, .durationMs = 65535}));
    // Clamping does not extend to missing or mistyped fields: no strong at all, strong as a text
    // and a null duration each fail.
    for (const char *payload : {R"({"weak":0,"durationMs":1})", R"({"strong":"1","weak":0,"durationMs":1})",
                                R"({"strong":0,"weak":0,"durationMs":null})"})
        QVERIFY_THROWS_EXCEPTION(FormatError, RumbleMessage::fromPayload(parseJson(payload)));
}

void TestMessages::fixedMessages()
{
    QCOMPARE(pingMessage(3).encode(), QStringLiteral(R"({"v":1,"type":"ping","seq":3,"payload":{}})"));
    // The caller passes no reason; disconnectMessage() fills in client_left itself.
    QCOMPARE(disconnectMessage().encode(),
             QStringLiteral(R"({"v":1,"type":"disconnect","seq":0,"payload":{"reason":"client_left"}})"));
}

void TestMessages::deepNestingIsRejectedWithoutCrash()
{
    // A hostile peer can send a megabyte of brackets; decoding must fail cleanly, not overflow,
    // and before building the nest (which took 1.5 s and 80 MB).
    const QString deep = QString(500000, QLatin1Char('[')) + QString(500000, QLatin1Char(']'));
    QVERIFY_THROWS_EXCEPTION(FormatError, QvoMessage::decode(deep));
    // This text begins like a genuine input message and closes properly, so it cannot be turned
    // away for not being an object, as the bare array above could. The depth alone must stop it.
    const QString deepPayload = QStringLiteral(R"({"type":"input","payload":{"events":)") +
                                QString(200000, QLatin1Char('[')) +
                                QString(200000, QLatin1Char(']')) + QStringLiteral("}}");
    QVERIFY_THROWS_EXCEPTION(FormatError, QvoMessage::decode(deepPayload));
}

namespace {

// A text given by its UTF-16 units: the compiler refuses unpaired bidirectional controls written
// into the source, even as escapes.
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    // Units are appended unchecked, so a character beyond 16 bits is given as its two surrogates,
    // such as 0xDB40 and 0xDC41 below.
    for (const char16_t unit : list)
        text += QChar(unit);
    return text;
}

} // namespace

void TestMessages::peerNamesAreBoundedLines_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << "Studio PC" << "Studio PC";
    // Every control character turns into one space, and runs are not merged: the bell and the line
    // feed after "title" leave two spaces.
    QTest::newRow("terminal escapes and line breaks")
        << u"A\u001b]0;title\u0007\nB\tC\u2028D"_s << "A ]0;title  B C D";
    // Exactly 256 units still fit and stay uncut.
    QTest::newRow("at the limit") << QString(256, u'x') << QString(256, u'x');
    // Anything longer is cut to make room for the ellipsis: 255 units and the sign make 256 again.
    // In the last row two surrogate pairs bring the text to 258 units; keeping 255 would split the
    // first pair, so only the 254 before it remain.
    QTest::newRow("a megabyte") << QString(1 << 20, u'x') << QString(255, u'x') + u'\u2026';
    // Invisible format characters could make one player's name look like another's.
    QTest::newRow("right-to-left override and isolates")
        << units({u'A', 0x202E, u'n', 0x202C, u' ', 0x2066, u'x', 0x2069}) << "A n   x ";
    // Spaces at either end are not trimmed: three embeddings leave three in front of the z and two
    // marks leave two behind it.
    QTest::newRow("embeddings and marks")
        << units({0x202A, 0x202B, 0x202D, u'z', 0x200E, 0x200F}) << "   z  ";
    QTest::newRow("zero-width space, joiners")
        << units({u'A', 0x200B, u'B', 0x200C, u'C', 0x200D, u'D'}) << "A B C D";
    // The two units form a single character, yet they leave two spaces, one for each unit.
    QTest::newRow("tag characters outside the BMP")
        << units({u'x', 0xDB40, 0xDC41, u'y'}) << "x  y";
    // A cut never leaves half of a character outside the Basic Multilingual Plane.
    QTest::newRow("cut before a surrogate pair")
        << QString(254, u'x') + u"\U0001F3AE\U0001F3AE"_s << QString(254, u'x') + u'\u2026';
}

// Every name a peer sends reaches the screens and the terminal as one line of bounded length.
void TestMessages::peerNamesAreBoundedLines()
{
    QFETCH(QString, sent);
    QFETCH(QString, shown);

    // One text goes into six fields of four message types, so a field that skips the tidying fails
    // here even if the others are right.
    const Json name = toStdString(sent);
    const WelcomeMessage welcome = WelcomeMessage::fromPayload(
        Json{{"sessionId", "s"}, {"slot", 0}, {"hostName", name}});
    QCOMPARE(welcome.hostName, shown);
    const HelloMessage hello = HelloMessage::fromPayload(
        Json{{"deviceId", "d"}, {"deviceName", name}, {"platform", name}});
    QCOMPARE(hello.deviceName, shown);
    QCOMPARE(hello.platform, shown);
    const LayoutInfoMessage info =
        LayoutInfoMessage::fromPayload(Json{{"layoutName", name}, {"layoutType", name}});
    QCOMPARE(info.layoutName, shown);
    QCOMPARE(info.layoutType, shown);
    QCOMPARE(RejectMessage::fromPayload(Json{{"reason", name}}).reason, shown);
    // What was cut once stays as it is.
    QCOMPARE(WelcomeMessage::fromPayload(welcome.toMessage().payload).hostName, shown);
}

QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
