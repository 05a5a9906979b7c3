/*
 * Feeds lines of the `send` command language and lists of program arguments to their parsers and
 * compares each outcome, flattened to one string, with a table row. A line goes through parsed(),
 * which passes the command to describe() or turns a thrown FormatError into "error: ..." text, so
 * commands() and malformedLines() can share it. The options test flattens its own result instead,
 * because that parser reports a refusal through an error string and not by throwing. The error
 * texts are compared in full, so rewording a message in the parser means changing its row here.
 */
#include "cli/send_command.h"

#include <QTest>

using namespace qvo;

namespace {

// The parser takes the time as an argument, so the tests pass this fixed one and describe() can
// demand it back exactly.
constexpr qint64 kNow = 1700000000123;

// A command as text, so a table row reads like what goes on the wire: each event's JSON
// (its time checked and left out), or the layout's, wait's or quit's words.
QString describe(const SendCommand &command)
{
    // std::get_if gives null when the command holds another alternative, so the branches are tried
    // one after another until one matches.
    if (const auto *input = std::get_if<SendInputCommand>(&command)) {
        QStringList events;
        for (const InputEvent &event : input->events) {
            // A wrong stamp replaces the whole description, so the row fails with the offending
            // time in its message. The time is checked here because it is erased from the JSON
            // below.
            if (event.ts != kNow)
                return QStringLiteral("event stamped %1").arg(event.ts);
            // What is left after the erase is compared as dumped text, so the order of the keys
            // and the presence of an optional key such as "value" count too.
            Json json = event.toJson();
            json.erase("ts");
            events << toQString(json.dump());
        }
        // One line can give two events, and a single space separates them. That is why the first
        // raw string of the tap and click rows ends with a space after its brace.
        return events.join(QLatin1Char(' '));
    }
    if (const auto *layout = std::get_if<SendLayoutCommand>(&command))
        return QStringLiteral("layout [%1] [%2]").arg(layout->name, layout->category);
    if (const auto *wait = std::get_if<SendWaitCommand>(&command))
        return QStringLiteral("wait %1").arg(wait->duration.count());
    // Whatever matched none of the branches is described as quit, so a new kind of command needs
    // its own branch above or it will read as "quit" in the results.
    return QStringLiteral("quit");
}

// Gives one string for success and failure alike. The "error: " prefix keeps a refusal apart from
// a command's description, and exceptions other than FormatError pass through to the test.
QString parsed(const QString &line)
{
    try {
        return describe(parseSendCommand(line, kNow));
    } catch (const FormatError &error) {
        return QStringLiteral("error: ") + QString::fromUtf8(error.what());
    }
}

} // namespace

// Qt Test runs each slot ending in _data first to fill a table, then runs the slot of the same
// name once per row, so the two names must stay paired.
class TestSendCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void malformedLines_data();
    void malformedLines();
    void options_data();
    void options();
};

void TestSendCommand::commands_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("gamepad button")
        << "button A down"
        << R"({"target":"gamepad","kind":"button","code":"A","state":"down"})";
    // The optional third word becomes "value"; the row above, which has none, expects the key to
    // be absent, not zero.
    QTest::newRow("trigger pressure")
        << "button RT up 0.75"
        << R"({"target":"gamepad","kind":"button","code":"RT","state":"up","value":0.75})";
    // A tap is one command holding two events, down before up, both carrying the same time.
    QTest::newRow("key tap is down then up")
        << "key KEY_SPACE tap"
        << R"({"target":"keyboard","kind":"button","code":"KEY_SPACE","state":"down"} )"
           R"({"target":"keyboard","kind":"button","code":"KEY_SPACE","state":"up"})";
    QTest::newRow("key down")
        << "key KEY_MEDIA_MUTE down"
        << R"({"target":"keyboard","kind":"button","code":"KEY_MEDIA_MUTE","state":"down"})";
    QTest::newRow("mouse click is down then up")
        << "mouse MOUSE_LEFT click"
        << R"({"target":"mouse","kind":"button","code":"MOUSE_LEFT","state":"down"} )"
           R"({"target":"mouse","kind":"button","code":"MOUSE_LEFT","state":"up"})";
    QTest::newRow("mouse up")
        << "mouse MOUSE_MIDDLE up"
        << R"({"target":"mouse","kind":"button","code":"MOUSE_MIDDLE","state":"up"})";
    // Whole numbers come out as 3.0 because the deltas are held as floating point, so "move 3
    // -4.5" gives dx 3.0 and dy -4.5.
    QTest::newRow("move") << "move 3 -4.5"
                          << R"({"target":"mouse","kind":"pointer","dx":3.0,"dy":-4.5})";
    QTest::newRow("scroll") << "scroll 0 2"
                            << R"({"target":"mouse","kind":"scroll","dx":0.0,"dy":2.0})";
    QTest::newRow("axis")
        << "axis LEFT_STICK_X -0.25"
        << R"({"target":"gamepad","kind":"axis","code":"LEFT_STICK_X","value":-0.25})";
    // A tab and a run of four spaces each count as one separator, so no empty words appear between
    // the three real ones.
    QTest::newRow("spaces between words")
        << "key\tKEY_A    up"
        << R"({"target":"keyboard","kind":"button","code":"KEY_A","state":"up"})";
    // Quotes keep a name with a space as one word. The brackets in the description show where each
    // name begins and ends.
    QTest::newRow("layout with quoted words") << R"(layout "Game Controller" "Game Controller")"
                                              << "layout [Game Controller] [Game Controller]";
    QTest::newRow("layout") << "layout Racing Driving"
                            << "layout [Racing] [Driving]";
    QTest::newRow("wait") << "wait 250"
                          << "wait 250";
    // Zero is the smallest wait accepted; the "-5" row among the malformed lines covers the other
    // side of that limit.
    QTest::newRow("wait nothing") << "wait 0"
                                  << "wait 0";
    QTest::newRow("quit") << "quit"
                          << "quit";
}

void TestSendCommand::commands()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(parsed(line), expected);
}

void TestSendCommand::malformedLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown command") << "jump 3"
                                     << "Unknown command \"jump\"; use button, key, mouse, move, "
                                        "scroll, axis, layout, wait or quit";
    QTest::newRow("commands are case-sensitive")
        << "Quit"
        << "Unknown command \"Quit\"; use button, key, mouse, move, scroll, axis, layout, wait or "
           "quit";
    QTest::newRow("codes are case-sensitive") << "button a down"
                                              << "Unknown gamepad button \"a\"";
    // Each command looks its code up among the codes of its own device, so "A", valid after
    // "button", is unknown after "key". The next two rows check the same for the mouse and the
    // axes.
    QTest::newRow("gamepad code for a key") << "key A down"
                                            << "Unknown keyboard key \"A\"";
    QTest::newRow("key code for a mouse button") << "mouse KEY_A click"
                                                 << "Unknown mouse button \"KEY_A\"";
    QTest::newRow("button code for an axis") << "axis LT 1"
                                             << "Unknown axis \"LT\"";
    // The words allowed for the state depend on the command: button takes down or up, key adds
    // tap, and mouse adds click. The message lists just those that fit.
    QTest::newRow("gamepad buttons have no tap") << "button A tap"
                                                 << "Expected down or up, not \"tap\"";
    QTest::newRow("keys have no click") << "key KEY_A click"
                                        << "Expected down, up or tap, not \"click\"";
    QTest::newRow("mouse buttons have no tap") << "mouse MOUSE_LEFT tap"
                                               << "Expected down, up or click, not \"tap\"";
    QTest::newRow("button without state") << "button A"
                                          << "Usage: button CODE down|up [VALUE]";
    QTest::newRow("key with a value") << "key KEY_A down 1"
                                      << "Usage: key CODE down|up|tap";
    QTest::newRow("move with one number") << "move 1"
                                          << "Usage: move DX DY";
    QTest::newRow("scroll with three numbers") << "scroll 1 2 3"
                                               << "Usage: scroll DX DY";
    QTest::newRow("pressure not a number") << "button LT down hard"
                                           << "Not a number: \"hard\"";
    QTest::newRow("axis not a number") << "axis LEFT_STICK_Y x"
                                       << "Not a number: \"x\"";
    // JSON can't express infinity or NaN, so both words are refused like any other text that is
    // not a number, although C-style conversions accept them.
    QTest::newRow("infinite move") << "move inf 0"
                                   << "Not a number: \"inf\"";
    QTest::newRow("nan scroll") << "scroll 0 nan"
                                << "Not a number: \"nan\"";
    // The quoted pair is a single word, so this line has a name but no category and gets the usage
    // text with its hint about quoting.
    QTest::newRow("layout without category")
        << R"(layout "Racing Wheel")"
        << "Usage: layout NAME CATEGORY (quote a name with spaces)";
    QTest::newRow("negative wait") << "wait -5"
                                   << "Not a number of milliseconds: \"-5\"";
    QTest::newRow("fractional wait") << "wait 1.5"
                                     << "Not a number of milliseconds: \"1.5\"";
    QTest::newRow("quit with words") << "quit now"
                                     << "Usage: quit";
}

void TestSendCommand::malformedLines()
{
    QFETCH(QString, line);
    QFETCH(QString, error);
    // The prefix is added here so that the rows hold the bare message; a line wrongly accepted
    // can't match, since its description has no such prefix.
    QCOMPARE(parsed(line), QStringLiteral("error: ") + error);
}

void TestSendCommand::options_data()
{
    QTest::addColumn<QStringList>("args");
    // "host port pin json" when the arguments are accepted, else the error.
    QTest::addColumn<QString>("expected");

    // The blanks around the host and the PIN are trimmed before use, as the expected text shows.
    QTest::newRow("all") << QStringList{"--host", " 10.0.0.2 ", "--port", "5000",
                                        "--pin",  " 123456 ",   "--json"}
                         << "10.0.0.2 5000 123456 json";
    // The PIN stays text, so the zeros in "000111" survive. Without --port the port is 47632, and
    // without --json the last word is "text".
    QTest::newRow("default port, = form")
        << QStringList{"--host=studio.local", "--pin=000111"} << "studio.local 47632 000111 text";
    QTest::newRow("host missing") << QStringList{"--pin", "123456"}
                                  << "Enter the host's IP address.";
    // Trimming leaves nothing of the two blanks, so this gets the same message as a missing host.
    QTest::newRow("host blank") << QStringList{"--host", "  ", "--pin", "123456"}
                                << "Enter the host's IP address.";
    QTest::newRow("pin missing") << QStringList{"--host", "h"}
                                 << "Enter the 6-digit PIN shown on the host.";
    QTest::newRow("pin too short") << QStringList{"--host", "h", "--pin", "12345"}
                                   << "Enter the 6-digit PIN shown on the host.";
    QTest::newRow("pin too long") << QStringList{"--host", "h", "--pin", "1234567"}
                                  << "Enter the 6-digit PIN shown on the host.";
    // The connect screen's rule: a port that is not one falls back to the default.
    QTest::newRow("port not a number")
        << QStringList{"--host", "h", "--pin", "123456", "--port", "web"} << "h 47632 123456 text";
    // An option given without its value is an error, unlike a value that is no port, which falls
    // back to 47632 in the row above.
    QTest::newRow("port without value") << QStringList{"--host", "h", "--pin", "123456", "--port"}
                                        << "Missing value after '--port'.";
    QTest::newRow("unknown option") << QStringList{"--host", "h", "--pin", "123456", "--verbose"}
                                    << "Unknown option 'verbose'.";
    QTest::newRow("stray word") << QStringList{"--host", "h", "--pin", "123456", "now"}
                                << "Unexpected argument: now";
}

void TestSendCommand::options()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QString error;
    const auto options = SendCommandOptions::parse(args, &error);
    // An accepted list is flattened to "host port pin json" and a refused one to its error, so a
    // row expecting an error also fails when the arguments are wrongly accepted.
    const QString actual = options ? QStringLiteral("%1 %2 %3 %4")
                                         .arg(options->host)
                                         .arg(options->port)
                                         .arg(options->pin, options->json ? "json" : "text")
                                   : error;
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(TestSendCommand)

#include "tst_send_command.moc"
