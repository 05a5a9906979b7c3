/*
 * Turns input codes into macOS key events. Media keys become system-defined events that carry a
 * packed number, the other known codes become ordinary keyboard events, and a code in neither
 * table is reported and refused. The result tells the base class whether a press may be recorded
 * as held. Both kinds take their event source from the one CoreGraphics object and are posted
 * through it.
 */
#include "virtual_input/macos/macos_keyboard.h"

#include <QHash>

namespace qvo {

using namespace Qt::StringLiterals;

namespace {

// macOS virtual key codes.
const QHash<QString, std::uint16_t> &keyCodes()
{
    // clang-format off
    static const QHash<QString, std::uint16_t> table{
        {u"KEY_A"_s, 0},   {u"KEY_B"_s, 11},  {u"KEY_C"_s, 8},   {u"KEY_D"_s, 2},
        {u"KEY_E"_s, 14},  {u"KEY_F"_s, 3},   {u"KEY_G"_s, 5},   {u"KEY_H"_s, 4},
        {u"KEY_I"_s, 34},  {u"KEY_J"_s, 38},  {u"KEY_K"_s, 40},  {u"KEY_L"_s, 37},
        {u"KEY_M"_s, 46},  {u"KEY_N"_s, 45},  {u"KEY_O"_s, 31},  {u"KEY_P"_s, 35},
        {u"KEY_Q"_s, 12},  {u"KEY_R"_s, 15},  {u"KEY_S"_s, 1},   {u"KEY_T"_s, 17},
        {u"KEY_U"_s, 32},  {u"KEY_V"_s, 9},   {u"KEY_W"_s, 13},  {u"KEY_X"_s, 7},
        {u"KEY_Y"_s, 16},  {u"KEY_Z"_s, 6},
        {u"KEY_0"_s, 29},  {u"KEY_1"_s, 18},  {u"KEY_2"_s, 19},  {u"KEY_3"_s, 20},
        {u"KEY_4"_s, 21},  {u"KEY_5"_s, 23},  {u"KEY_6"_s, 22},  {u"KEY_7"_s, 26},
        {u"KEY_8"_s, 28},  {u"KEY_9"_s, 25},
        {u"KEY_F1"_s, 122}, {u"KEY_F2"_s, 120}, {u"KEY_F3"_s, 99},   {u"KEY_F4"_s, 118},
        {u"KEY_F5"_s, 96},  {u"KEY_F6"_s, 97},  {u"KEY_F7"_s, 98},   {u"KEY_F8"_s, 100},
        {u"KEY_F9"_s, 101}, {u"KEY_F10"_s, 109}, {u"KEY_F11"_s, 103}, {u"KEY_F12"_s, 111},
        {u"KEY_ARROW_LEFT"_s, 123}, {u"KEY_ARROW_RIGHT"_s, 124},
        {u"KEY_ARROW_DOWN"_s, 125}, {u"KEY_ARROW_UP"_s, 126},
        // Return, not the keypad's Enter; the modifiers are the left-hand ones.
        {u"KEY_SPACE"_s, 49}, {u"KEY_ENTER"_s, 36}, {u"KEY_ESC"_s, 53}, {u"KEY_TAB"_s, 48},
        {u"KEY_BACKSPACE"_s, 51}, {u"KEY_CAPS_LOCK"_s, 57}, {u"KEY_SHIFT"_s, 56},
        {u"KEY_CTRL"_s, 59}, {u"KEY_ALT"_s, 58}, {u"KEY_META"_s, 55},
        {u"KEY_MEDIA_VOLUME_UP"_s, 72}, {u"KEY_MEDIA_VOLUME_DOWN"_s, 73},
        {u"KEY_MEDIA_MUTE"_s, 74},
    };
    // clang-format on
    return table;
}

// The system's auxiliary (NX) key numbers.
const QHash<QString, int> &mediaKeys()
{
    static const QHash<QString, int> table{
        {u"KEY_MEDIA_PLAY_PAUSE"_s, 16},
        {u"KEY_MEDIA_NEXT"_s, 17},
        {u"KEY_MEDIA_PREV"_s, 18},
    };
    return table;
}

// The state part of the packed number, to which the key number is added above: play/pause is 16,
// so its press is 0x100A00 and its release 0x100B00.
constexpr std::int64_t mediaKeyPressed = 0x0A00;
constexpr std::int64_t mediaKeyReleased = 0x0B00;

} // namespace

MacosKeyboard::MacosKeyboard(std::shared_ptr<CoreGraphics> coreGraphics)
    : m_coreGraphics(std::move(coreGraphics))
{}

bool MacosKeyboard::post(const QString &code, bool down)
{
    // Looked up first because these keys need another kind of event. The two tables share no code,
    // so the order does not change which key is found.
    if (const auto media = mediaKeys().constFind(code); media != mediaKeys().constEnd()) {
        postNxMediaKey(*media, down);
        return true;
    }
    // Key code 0 is a real key here, KEY_A, so an unknown code is told by the end iterator and not
    // by a zero value.
    const auto key = keyCodes().constFind(code);
    if (key == keyCodes().constEnd()) {
        reportUnmappedKey("macOS keyboard", code);
        return false;
    }
    CoreGraphics &cg = *m_coreGraphics;
    if (CgEventRef event = cg.functions().createKeyboardEvent(cg.source(), *key, down ? 1 : 0))
        cg.postAndRelease(event);
    // True means that the code stands for a key, even when CoreGraphics gave no event to post.
    return true;
}

void MacosKeyboard::postNxMediaKey(int number, bool down)
{
    CoreGraphics &cg = *m_coreGraphics;
    const CoreGraphicsFunctions &f = cg.functions();
    CgEventRef event = f.eventCreate(cg.source());
    if (!event)
        return;
    // The table has no call that makes a system-defined event directly, so a blank event is made
    // and its type changed before the number goes in.
    f.setType(event, cg::systemDefinedEvent);
    // The key number sits in bits 16 and up; the low bits say press or release.
    f.setIntegerValueField(event, cg::keyboardKeyCodeField,
                           (std::int64_t(number) << 16) |
                               (down ? mediaKeyPressed : mediaKeyReleased));
    cg.postAndRelease(event);
}

} // namespace qvo
