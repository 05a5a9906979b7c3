/*
 * Checks the macOS keyboard and mouse by the exact sequence of CoreGraphics calls they make, with
 * no real input posted. A test drives a KeyboardDevice or MouseDevice, which passes through
 * MacosKeyboard or MacosMouse into a CoreGraphics object built on a fake function table. The fake
 * writes each call as a text line into one static list, and the test compares that list with lines
 * put together by locationRead() and posted(). Because the list, the event counter and the pointer
 * position are shared by the whole program, init() has to reset them before each test. Event
 * numbers run across both devices, so expected numbers depend on the order of the operations.
 */
#include "protocol/input_codes.h"
#include "support/recorded_diagnostics.h"
#include "virtual_input/injection_error.h"
#include "virtual_input/keyboard_device.h"
#include "virtual_input/macos/core_graphics.h"
#include "virtual_input/macos/macos_keyboard.h"
#include "virtual_input/macos/macos_mouse.h"
#include "virtual_input/mouse_device.h"

#include <QTest>

#include <functional>

using namespace qvo;

namespace {

// A CoreGraphics table of plain functions that write each call, its arguments and the object it
// returns as one line ("CGEventCreate(src) = e1"). Events are numbered handles that are never
// dereferenced.
struct FakeCoreGraphics {
    // The state is static because the table holds plain function pointers, which cannot carry an
    // object along.
    static inline QStringList calls;
    // Counts only events really handed out: a refused one takes no number.
    static inline quintptr eventsMade = 0;
    static inline bool givesNoEvents = false;
    // Returned for whichever event is asked about. Posting a mouse event does not change it, so a
    // test that wants the pointer elsewhere sets it itself.
    static inline CgPoint location{5, 5};

    // Lies below firstEvent, so name() can never mistake the source for an event.
    static constexpr quintptr sourceHandle = 0x10;
    static constexpr quintptr firstEvent = 0x1000;

    static void reset()
    {
        calls.clear();
        eventsMade = 0;
        givesNoEvents = false;
        location = {5, 5};
    }

    // Turns a handle back into the short name used in the traces, so that a line shows which
    // object a call was given. The first event has handle 0x1001 and reads "e1".
    static QString name(const void *object)
    {
        const auto handle = reinterpret_cast<quintptr>(object);
        if (handle == 0)
            return QStringLiteral("null");
        if (handle == sourceHandle)
            return QStringLiteral("src");
        return QStringLiteral("e%1").arg(handle - firstEvent);
    }

    // Numbers start at 1, since the counter goes up before it is added. A null result stands for
    // CoreGraphics failing to make an event.
    static CgEventRef newEvent()
    {
        if (givesNoEvents)
            return nullptr;
        return reinterpret_cast<CgEventRef>(firstEvent + ++eventsMade);
    }

    static CgEventSourceRef eventSourceCreate(std::int32_t state)
    {
        // The source does not go through newEvent(), so making it uses up no event number and
        // givesNoEvents does not affect it.
        calls << QStringLiteral("CGEventSourceCreate(%1)").arg(state);
        return reinterpret_cast<CgEventSourceRef>(sourceHandle);
    }
    static CgEventRef eventCreate(CgEventSourceRef source)
    {
        // The event is made before the line is written because the line ends with the returned
        // handle. A failed creation is still logged, as "= null".
        CgEventRef event = newEvent();
        calls << QStringLiteral("CGEventCreate(%1) = %2").arg(name(source), name(event));
        return event;
    }
    static CgPoint eventGetLocation(CgEventRef event)
    {
        calls << QStringLiteral("CGEventGetLocation(%1)").arg(name(event));
        return location;
    }
    static CgEventRef createKeyboardEvent(CgEventSourceRef source, std::uint16_t key,
                                          std::uint8_t down)
    {
        CgEventRef event = newEvent();
        // The key state is a byte but is written as a number, so a press reads 1 and a release 0.
        calls << QStringLiteral("CGEventCreateKeyboardEvent(%1, %2, %3) = %4")
                     .arg(name(source))
                     .arg(key)
                     .arg(down)
                     .arg(name(event));
        return event;
    }
    static CgEventRef createMouseEvent(CgEventSourceRef source, std::int32_t type, CgPoint at,
                                       std::int32_t button)
    {
        CgEventRef event = newEvent();
        calls << QStringLiteral("CGEventCreateMouseEvent(%1, %2, %3, %4, %5) = %6")
                     .arg(name(source))
                     .arg(type)
                     .arg(at.x)
                     .arg(at.y)
                     .arg(button)
                     .arg(name(event));
        return event;
    }
    static CgEventRef createScrollWheelEvent(CgEventSourceRef source, std::int32_t units,
                                             std::uint32_t wheelCount, std::int32_t wheel1)
    {
        CgEventRef event = newEvent();
        calls << QStringLiteral("CGEventCreateScrollWheelEvent(%1, %2, %3, %4) = %5")
                     .arg(name(source))
                     .arg(units)
                     .arg(wheelCount)
                     .arg(wheel1)
                     .arg(name(event));
        return event;
    }
    static void post(std::int32_t tap, CgEventRef event)
    {
        calls << QStringLiteral("CGEventPost(%1, %2)").arg(tap).arg(name(event));
    }
    static void setType(CgEventRef event, std::uint32_t type)
    {
        calls << QStringLiteral("CGEventSetType(%1, %2)").arg(name(event)).arg(type);
    }
    static void setIntegerValueField(CgEventRef event, std::uint32_t field, std::int64_t value)
    {
        calls << QStringLiteral("CGEventSetIntegerValueField(%1, %2, %3)")
                     .arg(name(event))
                     .arg(field)
                     .arg(value);
    }
    // Only logs: the handles own no memory. The line lets a test see that each event is released,
    // and that this comes after its last use.
    static void cfRelease(const void *object)
    {
        calls << QStringLiteral("CFRelease(%1)").arg(name(object));
    }

    static CoreGraphicsFunctions table()
    {
        // C++ requires these initializers to follow the order in which CoreGraphicsFunctions
        // declares its members.
        return {
            .eventSourceCreate = &eventSourceCreate,
            .eventCreate = &eventCreate,
            .eventGetLocation = &eventGetLocation,
            .createKeyboardEvent = &createKeyboardEvent,
            .createMouseEvent = &createMouseEvent,
            .createScrollWheelEvent = &createScrollWheelEvent,
            .post = &post,
            .setType = &setType,
            .setIntegerValueField = &setIntegerValueField,
            .cfRelease = &cfRelease,
        };
    }
};

// The three calls that read the pointer's position, with the event numbered `event`.
QStringList locationRead(int event)
{
    // The event is created from a null source, unlike the posted ones, which use "src". It serves
    // only to ask for the position, so it is released without being posted.
    const QString e = QStringLiteral("e%1").arg(event);
    return {"CGEventCreate(null) = " + e, "CGEventGetLocation(" + e + ")", "CFRelease(" + e + ")"};
}

// The life of one posted event: created, posted to tap 0, then released. `create` is the creating
// call without its result; posted("X", 2) gives "X = e2", "CGEventPost(0, e2)", "CFRelease(e2)".
QStringList posted(const QString &create, int event)
{
    const QString e = QStringLiteral("e%1").arg(event);
    return {create + " = " + e, "CGEventPost(0, " + e + ")", "CFRelease(" + e + ")"};
}

// Gives the message of the InjectionError that `operation` throws, or an empty text if it throws
// nothing. An exception of another type passes through.
QString what(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const InjectionError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

// Qt Test runs init() before each test function and again before each data row, and takes the rows
// of a test from the slot of the same name ending in _data.
class TstMacosDevices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void sourceIsCreatedOnceOnFirstUse();
    void keyCodes_data();
    void keyCodes();
    void mediaKeys_data();
    void mediaKeys();
    void everyKeyCodeIsPosted();
    void unmappedKeyIsLoggedAndNotPosted();
    void mouseButtons_data();
    void mouseButtons();
    void moveIsRelativeToThePointerUnscaled();
    void scrollRoundsToWholeLines_data();
    void scrollRoundsToWholeLines();
    void nullEventsPostNothing();
    void unresolvedTableFailsUntilItResolves();

private:
    // Devices over the fake table, its source already made so traces start at the operation.
    std::shared_ptr<CoreGraphics> m_coreGraphics;
};

// Makes the source ahead of time and then clears the log, so that expected traces need no
// CGEventSourceCreate line. The clearing must come after source(). Events still start at e1, as
// the source is not counted.
void TstMacosDevices::init()
{
    FakeCoreGraphics::reset();
    m_coreGraphics = std::make_shared<CoreGraphics>(FakeCoreGraphics::table());
    m_coreGraphics->source();
    FakeCoreGraphics::calls.clear();
}

void TstMacosDevices::sourceIsCreatedOnceOnFirstUse()
{
    // Needs a CoreGraphics of its own, because the one from init() already has its source. Both
    // devices share it, which is why a single source creation is expected below.
    auto coreGraphics = std::make_shared<CoreGraphics>(FakeCoreGraphics::table());
    KeyboardDevice keyboard(std::make_shared<MacosKeyboard>(coreGraphics));
    MouseDevice mouse(std::make_shared<MacosMouse>(coreGraphics));
    // Building the devices must not touch CoreGraphics; only the first operation may.
    QVERIFY(FakeCoreGraphics::calls.isEmpty());

    keyboard.keyDown("KEY_A");
    mouse.scroll(1);

    // The source line comes once, before the first event, and the scroll then reuses the same
    // "src".
    QCOMPARE(FakeCoreGraphics::calls, QStringList{"CGEventSourceCreate(1)"} +
                                          posted("CGEventCreateKeyboardEvent(src, 0, 1)", 1) +
                                          posted("CGEventCreateScrollWheelEvent(src, 1, 1, 1)", 2));
}

void TstMacosDevices::keyCodes_data()
{
    // KEY_A maps to 0, so 0 is a real key code and cannot serve as a mark for "not mapped". The
    // volume and mute keys belong here because they go out as ordinary keyboard events, unlike the
    // keys in mediaKeys_data().
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("keyCode");
    // clang-format off
    const std::pair<const char *, int> rows[] = {
        {"KEY_A", 0},    {"KEY_B", 11},   {"KEY_C", 8},    {"KEY_D", 2},    {"KEY_E", 14},
        {"KEY_F", 3},    {"KEY_G", 5},    {"KEY_H", 4},    {"KEY_I", 34},   {"KEY_J", 38},
        {"KEY_K", 40},   {"KEY_L", 37},   {"KEY_M", 46},   {"KEY_N", 45},   {"KEY_O", 31},
        {"KEY_P", 35},   {"KEY_Q", 12},   {"KEY_R", 15},   {"KEY_S", 1},    {"KEY_T", 17},
        {"KEY_U", 32},   {"KEY_V", 9},    {"KEY_W", 13},   {"KEY_X", 7},    {"KEY_Y", 16},
        {"KEY_Z", 6},    {"KEY_0", 29},   {"KEY_1", 18},   {"KEY_2", 19},   {"KEY_3", 20},
        {"KEY_4", 21},   {"KEY_5", 23},   {"KEY_6", 22},   {"KEY_7", 26},   {"KEY_8", 28},
        {"KEY_9", 25},   {"KEY_F1", 122}, {"KEY_F2", 120}, {"KEY_F3", 99},  {"KEY_F4", 118},
        {"KEY_F5", 96},  {"KEY_F6", 97},  {"KEY_F7", 98},  {"KEY_F8", 100}, {"KEY_F9", 101},
        {"KEY_F10", 109}, {"KEY_F11", 103}, {"KEY_F12", 111},
        {"KEY_ARROW_LEFT", 123}, {"KEY_ARROW_RIGHT", 124}, {"KEY_ARROW_DOWN", 125},
        {"KEY_ARROW_UP", 126}, {"KEY_SPACE", 49}, {"KEY_ENTER", 36}, {"KEY_ESC", 53},
        {"KEY_TAB", 48}, {"KEY_BACKSPACE", 51}, {"KEY_CAPS_LOCK", 57}, {"KEY_SHIFT", 56},
        {"KEY_CTRL", 59}, {"KEY_ALT", 58}, {"KEY_META", 55}, {"KEY_MEDIA_VOLUME_UP", 72},
        {"KEY_MEDIA_VOLUME_DOWN", 73}, {"KEY_MEDIA_MUTE", 74},
    };
    // clang-format on
    for (const auto &[code, keyCode] : rows)
        QTest::newRow(code) << QString::fromLatin1(code) << keyCode;
}

void TstMacosDevices::keyCodes()
{
    QFETCH(QString, code);
    QFETCH(int, keyCode);
    KeyboardDevice keyboard(std::make_shared<MacosKeyboard>(m_coreGraphics));

    keyboard.keyDown(code);
    keyboard.keyUp(code);

    // For KEY_W, code 13, the press is "CGEventCreateKeyboardEvent(src, 13, 1) = e1" and the
    // release the same call with 0, giving e2.
    QCOMPARE(FakeCoreGraphics::calls,
             posted(QStringLiteral("CGEventCreateKeyboardEvent(src, %1, 1)").arg(keyCode), 1) +
                 posted(QStringLiteral("CGEventCreateKeyboardEvent(src, %1, 0)").arg(keyCode), 2));
}

void TstMacosDevices::mediaKeys_data()
{
    // The number is 64 bits wide to match the event field it is packed into.
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("number");
    QTest::newRow("play/pause") << "KEY_MEDIA_PLAY_PAUSE" << qint64(16);
    QTest::newRow("next") << "KEY_MEDIA_NEXT" << qint64(17);
    QTest::newRow("previous") << "KEY_MEDIA_PREV" << qint64(18);
}

void TstMacosDevices::mediaKeys()
{
    QFETCH(QString, code);
    QFETCH(qint64, number);
    KeyboardDevice keyboard(std::make_shared<MacosKeyboard>(m_coreGraphics));

    keyboard.keyDown(code);
    keyboard.keyUp(code);

    // These keys have no keyboard event: a blank event is created, then its type and one integer
    // field are set. Both must be set before the post, or the event would go out without them.
    const auto mediaEvent = [](int event, qint64 word) {
        const QString e = QStringLiteral("e%1").arg(event);
        return QStringList{
            "CGEventCreate(src) = " + e, "CGEventSetType(" + e + ", 14)",
            QStringLiteral("CGEventSetIntegerValueField(%1, 9, %2)").arg(e).arg(word),
            "CGEventPost(0, " + e + ")", "CFRelease(" + e + ")"};
    };
    // The key number sits above the low 16 bits, which hold 0x0A00 for a press and 0x0B00 for a
    // release. For play/pause, 16, the words are 0x100A00 and 0x100B00, written in decimal as
    // 1051136 and 1051392.
    QCOMPARE(FakeCoreGraphics::calls,
             mediaEvent(1, (number << 16) | 0x0A00) + mediaEvent(2, (number << 16) | 0x0B00));
}

// Guards against a code being added to codes::keyboardKeys without a macOS mapping. Missing codes
// are gathered first, so that one failure names them all.
void TstMacosDevices::everyKeyCodeIsPosted()
{
    KeyboardDevice keyboard(std::make_shared<MacosKeyboard>(m_coreGraphics));
    QStringList missing;
    for (const QLatin1String code : codes::keyboardKeys) {
        const qsizetype before = FakeCoreGraphics::calls.size();
        keyboard.keyDown(code);
        // Only lines logged since `before` are searched. If the key made no event, eventsMade
        // still names the previous one, whose post lies earlier in the log, so the key counts as
        // missing.
        if (!FakeCoreGraphics::calls.mid(before).contains(QStringLiteral("CGEventPost(0, e%1)")
                                                               .arg(FakeCoreGraphics::eventsMade)))
            missing.append(code);
    }
    QCOMPARE(missing, QStringList());
}

void TstMacosDevices::unmappedKeyIsLoggedAndNotPosted()
{
    KeyboardDevice keyboard(std::make_shared<MacosKeyboard>(m_coreGraphics));
    const test::RecordedDiagnostics diagnostics;

    keyboard.keyDown("KEY_F13");
    keyboard.keyUp("KEY_F13");

    // Two lines are expected, one for the press and one for the release: the release is reported
    // too, although the press was refused.
    QCOMPARE(diagnostics.lines,
             QStringList(2, QStringLiteral("macOS keyboard: unmapped key KEY_F13")));
    QVERIFY(FakeCoreGraphics::calls.isEmpty());
    // Refused, so never held: nothing of it is released for the slot later.
    keyboard.keyDown("KEY_F13");
    QVERIFY(keyboard.heldKeys().isEmpty());
}

void TstMacosDevices::mouseButtons_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("downType");
    QTest::addColumn<int>("upType");
    QTest::addColumn<int>("button");
    QTest::newRow("left") << "MOUSE_LEFT" << 1 << 2 << 0;
    QTest::newRow("right") << "MOUSE_RIGHT" << 3 << 4 << 1;
    QTest::newRow("middle") << "MOUSE_MIDDLE" << 25 << 26 << 2;
    // An empty or unknown code is not refused as an unmapped key is; it acts as the middle button.
    QTest::newRow("empty code") << "" << 25 << 26 << 2;
    QTest::newRow("unknown code") << "MOUSE_BACK" << 25 << 26 << 2;
}

void TstMacosDevices::mouseButtons()
{
    QFETCH(QString, code);
    QFETCH(int, downType);
    QFETCH(int, upType);
    QFETCH(int, button);
    MouseDevice mouse(std::make_shared<MacosMouse>(m_coreGraphics));
    // Differs from the default position, so the trace proves that the click lands where the
    // pointer is.
    FakeCoreGraphics::location = {12.5, 40};

    mouse.buttonDown(code);
    mouse.buttonUp(code);

    const auto create = QStringLiteral("CGEventCreateMouseEvent(src, %1, 12.5, 40, %2)");
    // The position is read anew for the release, so each half takes two events: e1 and e3 are the
    // reads, e2 and e4 the posted clicks.
    QCOMPARE(FakeCoreGraphics::calls,
             locationRead(1) + posted(create.arg(downType).arg(button), 2) + locationRead(3) +
                 posted(create.arg(upType).arg(button), 4));
}

void TstMacosDevices::moveIsRelativeToThePointerUnscaled()
{
    MouseDevice mouse(std::make_shared<MacosMouse>(m_coreGraphics));

    mouse.moveRelative(-10, 0);
    // Moves the pointer between the two calls, as another device could. The second move must start
    // from here and not from where the first one ended.
    FakeCoreGraphics::location = {100.25, 3};
    mouse.moveRelative(0.5, -7.25);

    // From (5, 5), a move by -10 gives x = -5, which is passed on without being limited to the
    // screen. From (100.25, 3), a move by (0.5, -7.25) gives (100.75, -4.25), with the fractions
    // kept.
    QCOMPARE(FakeCoreGraphics::calls,
             locationRead(1) + posted("CGEventCreateMouseEvent(src, 5, -5, 5, 0)", 2) +
                 locationRead(3) + posted("CGEventCreateMouseEvent(src, 5, 100.75, -4.25, 0)", 4));
}

void TstMacosDevices::scrollRoundsToWholeLines_data()
{
    QTest::addColumn<QList<double>>("scrolls");
    QTest::addColumn<QList<int>>("lines");
    // Halves round away from zero in both directions.
    QTest::newRow("2.5") << QList<double>{2.5} << QList<int>{3};
    QTest::newRow("-2.5") << QList<double>{-2.5} << QList<int>{-3};
    QTest::newRow("0.4") << QList<double>{0.4} << QList<int>{0};
    QTest::newRow("-1.49") << QList<double>{-1.49} << QList<int>{-1};
    // The part lost in rounding is added to the next scroll: 0.4 gives 0 and leaves 0.4; 0.8 gives
    // 1 and leaves -0.2; 0.2 gives 0 and leaves 0.2; -0.1 gives 0.
    QTest::newRow("fractions carried over")
        << QList<double>{0.4, 0.4, 0.4, -0.3} << QList<int>{0, 1, 0, 0};
    // What exceeds the limit is dropped, not carried: otherwise the 0.4 that follows would scroll
    // 100 lines again.
    QTest::newRow("at most 100 lines") << QList<double>{1e12, 0.4} << QList<int>{100, 0};
    QTest::newRow("at most 100 lines, down") << QList<double>{-1e12} << QList<int>{-100};
    // An infinite amount counts as 0 and must not spoil the carried remainder, so the 0.6 after it
    // still rounds to 1.
    QTest::newRow("not a finite number") << QList<double>{qInf(), 0.6} << QList<int>{0, 1};
}

void TstMacosDevices::scrollRoundsToWholeLines()
{
    QFETCH(QList<double>, scrolls);
    QFETCH(QList<int>, lines);
    MouseDevice mouse(std::make_shared<MacosMouse>(m_coreGraphics));

    QStringList expected;
    for (qsizetype i = 0; i < scrolls.size(); ++i) {
        mouse.scroll(scrolls[i]);
        // Each scroll makes exactly one event, even when it rounds to 0 lines, so scroll `i` is
        // event i + 1.
        expected += posted(
            QStringLiteral("CGEventCreateScrollWheelEvent(src, 1, 1, %1)").arg(lines[i]), int(i) + 1);
    }

    QCOMPARE(FakeCoreGraphics::calls, expected);
}

void TstMacosDevices::nullEventsPostNothing()
{
    KeyboardDevice keyboard(std::make_shared<MacosKeyboard>(m_coreGraphics));
    MouseDevice mouse(std::make_shared<MacosMouse>(m_coreGraphics));
    FakeCoreGraphics::givesNoEvents = true;

    keyboard.keyDown("KEY_A");
    keyboard.keyDown("KEY_MEDIA_NEXT");
    mouse.moveRelative(1, 1);
    mouse.buttonDown("MOUSE_LEFT");
    mouse.scroll(1);

    // Each operation stops at its first failed creation, with nothing set, posted or released on
    // null. The two CGEventCreate(null) lines are the move and the click, which give up when the
    // position cannot be read.
    QCOMPARE(FakeCoreGraphics::calls, QStringList({
                                          "CGEventCreateKeyboardEvent(src, 0, 1) = null",
                                          "CGEventCreate(src) = null",
                                          "CGEventCreate(null) = null",
                                          "CGEventCreate(null) = null",
                                          "CGEventCreateScrollWheelEvent(src, 1, 1, 1) = null",
                                      }));
}

void TstMacosDevices::unresolvedTableFailsUntilItResolves()
{
    // The frameworks cannot be found on the first two tries, then they can.
    int tries = 0;
    // This CoreGraphics is given a function that supplies the table, instead of the table itself.
    // Building it must not throw; the failure belongs to the first key press.
    auto coreGraphics = std::make_shared<CoreGraphics>([&] {
        if (++tries <= 2)
            throw InjectionError("CGEventSourceCreate: not found");
        return FakeCoreGraphics::table();
    });
    KeyboardDevice keyboard(std::make_shared<MacosKeyboard>(coreGraphics));

    QCOMPARE(what([&] { keyboard.keyDown("KEY_A"); }), "CGEventSourceCreate: not found");
    // A failure must not be remembered: the second press asks for the table again and meets the
    // same error.
    QCOMPARE(what([&] { keyboard.keyDown("KEY_A"); }), "CGEventSourceCreate: not found");
    // Nothing reached the system, so nothing counts as held.
    QVERIFY(keyboard.heldKeys().isEmpty());
    QCOMPARE(what([&] { keyboard.keyDown("KEY_A"); }), QString());
    QCOMPARE(keyboard.heldKeys(), QStringList{"KEY_A"});
    // One try for each press. The third press makes several CoreGraphics calls, so this also shows
    // that the table is fetched once and not for each call.
    QCOMPARE(tries, 3);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstMacosDevices)
#include "tst_macos_devices.moc"
