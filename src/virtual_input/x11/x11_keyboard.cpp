/*
 * Turns named key codes into XTEST key events. A post looks up the code's keysym in a fixed table,
 * asks the connection which key of the current map carries it, and queues a press or release
 * there; nothing reaches the server until a flush. What ties the two halves of a keystroke
 * together is m_pressed, filled by a press and emptied by the matching release.
 */
#include "virtual_input/x11/x11_keyboard.h"

#include "virtual_input/injection_error.h"

#include <QHash>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace qvo {

using namespace Qt::StringLiterals;

namespace {

// Letters map to lower-case keysyms, so a code names the key itself; a capital takes a separate
// press of KEY_SHIFT. The table is built on the first call and then shared by reference.
const QHash<QString, KeySym> &keysyms()
{
    // clang-format off
    static const QHash<QString, KeySym> table{
        {u"KEY_A"_s, XK_a}, {u"KEY_B"_s, XK_b}, {u"KEY_C"_s, XK_c}, {u"KEY_D"_s, XK_d},
        {u"KEY_E"_s, XK_e}, {u"KEY_F"_s, XK_f}, {u"KEY_G"_s, XK_g}, {u"KEY_H"_s, XK_h},
        {u"KEY_I"_s, XK_i}, {u"KEY_J"_s, XK_j}, {u"KEY_K"_s, XK_k}, {u"KEY_L"_s, XK_l},
        {u"KEY_M"_s, XK_m}, {u"KEY_N"_s, XK_n}, {u"KEY_O"_s, XK_o}, {u"KEY_P"_s, XK_p},
        {u"KEY_Q"_s, XK_q}, {u"KEY_R"_s, XK_r}, {u"KEY_S"_s, XK_s}, {u"KEY_T"_s, XK_t},
        {u"KEY_U"_s, XK_u}, {u"KEY_V"_s, XK_v}, {u"KEY_W"_s, XK_w}, {u"KEY_X"_s, XK_x},
        {u"KEY_Y"_s, XK_y}, {u"KEY_Z"_s, XK_z},
        {u"KEY_0"_s, XK_0}, {u"KEY_1"_s, XK_1}, {u"KEY_2"_s, XK_2}, {u"KEY_3"_s, XK_3},
        {u"KEY_4"_s, XK_4}, {u"KEY_5"_s, XK_5}, {u"KEY_6"_s, XK_6}, {u"KEY_7"_s, XK_7},
        {u"KEY_8"_s, XK_8}, {u"KEY_9"_s, XK_9},
        {u"KEY_F1"_s, XK_F1}, {u"KEY_F2"_s, XK_F2},   {u"KEY_F3"_s, XK_F3},
        {u"KEY_F4"_s, XK_F4}, {u"KEY_F5"_s, XK_F5},   {u"KEY_F6"_s, XK_F6},
        {u"KEY_F7"_s, XK_F7}, {u"KEY_F8"_s, XK_F8},   {u"KEY_F9"_s, XK_F9},
        {u"KEY_F10"_s, XK_F10}, {u"KEY_F11"_s, XK_F11}, {u"KEY_F12"_s, XK_F12},
        {u"KEY_ARROW_LEFT"_s, XK_Left}, {u"KEY_ARROW_RIGHT"_s, XK_Right},
        {u"KEY_ARROW_DOWN"_s, XK_Down}, {u"KEY_ARROW_UP"_s, XK_Up},
        {u"KEY_SPACE"_s, XK_space}, {u"KEY_ENTER"_s, XK_Return}, {u"KEY_ESC"_s, XK_Escape},
        {u"KEY_TAB"_s, XK_Tab}, {u"KEY_BACKSPACE"_s, XK_BackSpace},
        {u"KEY_CAPS_LOCK"_s, XK_Caps_Lock}, {u"KEY_SHIFT"_s, XK_Shift_L},
        {u"KEY_CTRL"_s, XK_Control_L}, {u"KEY_ALT"_s, XK_Alt_L},
        // The key beside Alt that plays Command's part; Meta_L shares Alt's key on X maps.
        {u"KEY_META"_s, XK_Super_L},
        {u"KEY_MEDIA_PLAY_PAUSE"_s, XF86XK_AudioPlay}, {u"KEY_MEDIA_NEXT"_s, XF86XK_AudioNext},
        {u"KEY_MEDIA_PREV"_s, XF86XK_AudioPrev},
        {u"KEY_MEDIA_VOLUME_UP"_s, XF86XK_AudioRaiseVolume},
        {u"KEY_MEDIA_VOLUME_DOWN"_s, XF86XK_AudioLowerVolume},
        {u"KEY_MEDIA_MUTE"_s, XF86XK_AudioMute},
    };
    // clang-format on
    return table;
}

} // namespace

X11Keyboard::X11Keyboard(std::shared_ptr<X11Connection> connection)
    : m_connection(std::move(connection))
{}

unsigned long X11Keyboard::keysymFor(const QString &code)
{
    return keysyms().value(code, NoSymbol);
}

// Returns true once the event is queued and false when the table lacks the code. For example, if
// KEY_A went down on key code 38 and a new map puts it on 24, the release still sends 38.
bool X11Keyboard::post(const QString &code, bool down)
{
    const KeySym keysym = keysymFor(code);
    if (keysym == NoSymbol) {
        reportUnmappedKey("X11 keyboard", code);
        return false;
    }
    // A key goes up where it went down, even when the keyboard map changed in between.
    if (!down) {
        if (const auto pressed = m_pressed.find(code); pressed != m_pressed.end()) {
            m_connection->fakeInput(KeyRelease, *pressed);
            // Erasing makes a second release of the same code fall through to the lookup in the
            // current map.
            m_pressed.erase(pressed);
            return true;
        }
    }
    // Key code 0 would be refused by the server.
    const quint8 keyCode = m_connection->keyCodeFor(keysym);
    // This throws before anything is queued or recorded, so a failed press leaves no entry behind.
    if (keyCode == 0) {
        throw InjectionError((u"the X keyboard map has no key for "_s + code).toStdString());
    }
    m_connection->fakeInput(down ? KeyPress : KeyRelease, keyCode);
    if (down)
        m_pressed.insert(code, keyCode);
    return true;
}

void X11Keyboard::flush()
{
    // The connection may be shared with the mouse, in which case its queued events go out here
    // too, in posting order.
    m_connection->flush();
}

} // namespace qvo
