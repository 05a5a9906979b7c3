/*
 * Builds the built-in controller layouts from literals. A layout function lists its controls
 * through button() or element(), which pack position, label and a Json config into a
 * ControlElement, and preset() wraps the list with its id, name and category. The two media
 * remotes share one more step, mediaRemoteWith(), that takes the codes as a list. Positions and
 * sizes are fractions: y grows downwards, and in each layout here x + w and y + h stay at or below
 * 1. No state is kept between calls.
 */
#include "models/preset_layouts.h"

#include <array>

namespace qvo {

namespace {

// The settings that most buttons leave alone. Callers name just the fields they change, as in
// {.analog = true}, and C++ wants designated fields in declaration order, so moving color after
// zOrder would stop the face buttons of the game controller from compiling.
struct ButtonOptions {
    bool analog = false;
    // Without a value the "color" key is left out of the config altogether, rather than written as
    // null or as an empty string.
    std::optional<QString> color = std::nullopt;
    // Written even when it keeps this default, so a button's config has the key in any case, while
    // a config passed to element() has it only if the caller put it there.
    int zOrder = 1;
};

// Config keys in the order "target", "code", "analog", "color" (only when given), "zOrder",
// which is the order an export shows.
ControlElement button(const char *id, const QString &label, const char *code, const char *target,
                      double x, double y, double w, double h, const ButtonOptions &options = {})
{
    Json config = Json::object();
    config["target"] = target;
    config["code"] = code;
    config["analog"] = options.analog;
    if (options.color)
        config["color"] = toStdString(*options.color);
    config["zOrder"] = options.zOrder;
    return ControlElement(QString::fromUtf8(id), ControlElementType::button, x, y, w, h, label,
                          std::move(config));
}

// For controls other than plain buttons. The config is passed on exactly as given and no defaults
// are filled in, so the caller must supply the target, the axis or direction codes and, where
// stacking matters, the zOrder.
ControlElement element(const char *id, ControlElementType type, const QString &label, double x,
                       double y, double w, double h, Json config)
{
    return ControlElement(QString::fromUtf8(id), type, x, y, w, h, label, std::move(config));
}

// Sets isPreset for all the layouts here, so a layout function that skipped this helper would have
// to set it itself. The element list is taken by value and moved on, which keeps its order.
ControllerLayout preset(const char *id, const char *name, const char *category,
                        QList<ControlElement> elements)
{
    return ControllerLayout{.id = QString::fromUtf8(id),
                            .name = QString::fromUtf8(name),
                            .category = QString::fromUtf8(category),
                            .elements = std::move(elements),
                            .isPreset = true};
}

// Both media remotes share ids, labels, order and geometry; only the codes differ. The labels of
// "prev" and "next" pick the media button's icons.
ControllerLayout mediaRemoteWith(const char *id, const char *name,
                                 const std::array<const char *, 7> &codes)
{
    // The codes are matched by position: play/pause, previous, next, volume up, volume down, mute,
    // full screen. A list with more than seven entries does not compile, but a shorter one does
    // and leaves null pointers at its end, so both callers must give all seven.
    const char *keyboard = "keyboard";
    return preset(
        id, name, "Media",
        {
            button("play_pause", QStringLiteral("Play / Pause"), codes[0], keyboard, 0.28, 0.38,
                   0.44, 0.24),
            button("prev", QStringLiteral("\u23EE"), codes[1], keyboard, 0.02, 0.38, 0.22, 0.24),
            button("next", QStringLiteral("\u23ED"), codes[2], keyboard, 0.76, 0.38, 0.22, 0.24),
            button("vol_up", QStringLiteral("Vol +"), codes[3], keyboard, 0.28, 0.06, 0.44, 0.2),
            button("vol_down", QStringLiteral("Vol -"), codes[4], keyboard, 0.28, 0.72, 0.44, 0.2),
            button("mute", QStringLiteral("Mute"), codes[5], keyboard, 0.76, 0.72, 0.22, 0.2),
            button("fullscreen", QStringLiteral("Full Screen"), codes[6], keyboard, 0.02, 0.72,
                   0.22, 0.2),
        });
}

} // namespace

QList<ControllerLayout> PresetLayouts::all()
{
    // A new layout function does not show up in this list until it is added here. The order is the
    // one the header promises.
    return {gameController(), gamerKeyboard(),      touchpadMouse(),
            mediaRemote(),    mediaRemoteYouTube(), steeringWheel()};
}

ControllerLayout PresetLayouts::gameController()
{
    // Some boxes overlap, and zOrder settles which control is on top. The d-pad spans y 0.06 to
    // 0.38 and the shoulder buttons reach down to 0.09, so its 2 puts it over their 1. Likewise
    // "btn_a" ends at y 0.44 while "start" begins at 0.42, and there 3 wins over 2. Check these
    // pairs when moving a control or changing its zOrder.
    const char *gamepad = "gamepad";
    return preset(
        "preset.game_controller", "Game Controller", "Game Controller",
        {
            element("left_stick", ControlElementType::joystick, QString(), 0.03, 0.42, 0.28, 0.5,
                    Json{{"target", "gamepad"},
                         {"axisCodeX", "LEFT_STICK_X"},
                         {"axisCodeY", "LEFT_STICK_Y"},
                         {"zOrder", 2}}),
            element("right_stick", ControlElementType::joystick, QString(), 0.69, 0.42, 0.28, 0.5,
                    Json{{"target", "gamepad"},
                         {"axisCodeX", "RIGHT_STICK_X"},
                         {"axisCodeY", "RIGHT_STICK_Y"},
                         {"zOrder", 2}}),
            button("btn_y", QStringLiteral("Y"), "Y", gamepad, 0.545, 0.06, 0.12, 0.14,
                   {.color = QStringLiteral("#FDD835"), .zOrder = 3}),
            button("btn_a", QStringLiteral("A"), "A", gamepad, 0.545, 0.3, 0.12, 0.14,
                   {.color = QStringLiteral("#43A047"), .zOrder = 3}),
            button("btn_x", QStringLiteral("X"), "X", gamepad, 0.42, 0.18, 0.12, 0.14,
                   {.color = QStringLiteral("#1E88E5"), .zOrder = 3}),
            button("btn_b", QStringLiteral("B"), "B", gamepad, 0.67, 0.18, 0.12, 0.14,
                   {.color = QStringLiteral("#E53935"), .zOrder = 3}),
            element("dpad", ControlElementType::dpad, QString(), 0.05, 0.06, 0.28, 0.32,
                    Json{{"target", "gamepad"},
                         {"zOrder", 2},
                         {"dpadCodes", Json{{"up", "DPAD_UP"},
                                            {"down", "DPAD_DOWN"},
                                            {"left", "DPAD_LEFT"},
                                            {"right", "DPAD_RIGHT"}}}}),
            button("lb", QStringLiteral("LB"), "LB", gamepad, 0.03, 0, 0.16, 0.09),
            button("rb", QStringLiteral("RB"), "RB", gamepad, 0.81, 0, 0.16, 0.09),
            button("lt", QStringLiteral("LT"), "LT", gamepad, 0.2, 0, 0.16, 0.09, {.analog = true}),
            button("rt", QStringLiteral("RT"), "RT", gamepad, 0.64, 0, 0.16, 0.09,
                   {.analog = true}),
            button("select", QStringLiteral("SEL"), "SELECT", gamepad, 0.4, 0.42, 0.09, 0.09,
                   {.zOrder = 2}),
            button("start", QStringLiteral("START"), "START", gamepad, 0.51, 0.42, 0.09, 0.09,
                   {.zOrder = 2}),
        });
}

ControllerLayout PresetLayouts::gamerKeyboard()
{
    // One layout drives two targets, so the target is given per control. The keys fill the left
    // side up to x = 0.42 (three keys of 0.14, or two of 0.21 in the row below), and the look pad
    // and mouse buttons start at 0.45, so the two halves never overlap.
    const char *keyboard = "keyboard";
    const char *mouse = "mouse";
    return preset(
        "preset.gamer_keyboard", "Keyboard for Gamers", "Keyboard",
        {
            button("key_w", QStringLiteral("W"), "KEY_W", keyboard, 0.14, 0.05, 0.14, 0.18),
            button("key_a", QStringLiteral("A"), "KEY_A", keyboard, 0, 0.25, 0.14, 0.18),
            button("key_s", QStringLiteral("S"), "KEY_S", keyboard, 0.14, 0.25, 0.14, 0.18),
            button("key_d", QStringLiteral("D"), "KEY_D", keyboard, 0.28, 0.25, 0.14, 0.18),
            button("key_shift", QStringLiteral("Sprint"), "KEY_SHIFT", keyboard, 0, 0.45, 0.21,
                   0.14),
            button("key_ctrl", QStringLiteral("Crouch"), "KEY_CTRL", keyboard, 0.21, 0.45, 0.21,
                   0.14),
            button("key_space", QStringLiteral("Jump"), "KEY_SPACE", keyboard, 0.05, 0.61, 0.32,
                   0.16),
            button("key_r", QStringLiteral("Reload"), "KEY_R", keyboard, 0.05, 0.8, 0.16, 0.14),
            button("key_e", QStringLiteral("Use"), "KEY_E", keyboard, 0.21, 0.8, 0.16, 0.14),
            // No zOrder: the look pad lies below every button.
            element("look_pad", ControlElementType::touchpad, QStringLiteral("Look"), 0.45, 0, 0.55,
                    0.72, Json{{"target", "mouse"}, {"sensitivity", 1.2}}),
            button("mouse_left", QStringLiteral("Fire"), "MOUSE_LEFT", mouse, 0.45, 0.75, 0.26,
                   0.2),
            button("mouse_right", QStringLiteral("Aim"), "MOUSE_RIGHT", mouse, 0.74, 0.75, 0.26,
                   0.2),
        });
}

ControllerLayout PresetLayouts::touchpadMouse()
{
    // The pad ends at y = 0.02 + 0.78 = 0.80 and the buttons start at 0.83, so a finger on the pad
    // has a gap of 0.03 before it reaches a click.
    const char *mouse = "mouse";
    return preset("preset.touchpad_mouse", "Touchpad + Mouse", "Touchpad",
                  {
                      element("pad", ControlElementType::touchpad, QStringLiteral("Move"), 0.02,
                              0.02, 0.96, 0.78, Json{{"target", "mouse"}, {"sensitivity", 1.0}}),
                      button("m_left", QStringLiteral("Left Click"), "MOUSE_LEFT", mouse, 0.02,
                             0.83, 0.47, 0.15),
                      button("m_right", QStringLiteral("Right Click"), "MOUSE_RIGHT", mouse, 0.51,
                             0.83, 0.47, 0.15),
                  });
}

ControllerLayout PresetLayouts::mediaRemote()
{
    // The first six are media keys; full screen has an ordinary letter key, the same one the
    // browser remote uses.
    return mediaRemoteWith("preset.media_remote", "Media Remote",
                           {"KEY_MEDIA_PLAY_PAUSE", "KEY_MEDIA_PREV", "KEY_MEDIA_NEXT",
                            "KEY_MEDIA_VOLUME_UP", "KEY_MEDIA_VOLUME_DOWN", "KEY_MEDIA_MUTE",
                            "KEY_F"});
}

// A browser video player's keyboard shortcuts instead of the system media keys.
ControllerLayout PresetLayouts::mediaRemoteYouTube()
{
    // Same positions in the list as for the media remote, so "prev" and "next" send the left and
    // right arrows here, and the volume buttons send up and down.
    return mediaRemoteWith("preset.media_remote_youtube", "Media Remote (Browser)",
                           {"KEY_SPACE", "KEY_ARROW_LEFT", "KEY_ARROW_RIGHT", "KEY_ARROW_UP",
                            "KEY_ARROW_DOWN", "KEY_M", "KEY_F"});
}

ControllerLayout PresetLayouts::steeringWheel()
{
    // The wheel reports on the same axis code as the game controller's left stick, and the pedals
    // use the codes of its triggers. With analog set they are marked as more than on/off buttons.
    // The wheel ends at y = 0.75, above the pedals at 0.78, so it needs no zOrder.
    const char *gamepad = "gamepad";
    return preset(
        "preset.steering_wheel", "Steering Wheel", "Steering Wheel",
        {
            // Steers with the device's tilt; the pedals are the analog triggers.
            element("wheel", ControlElementType::steeringWheel, QString(), 0.2, 0.15, 0.6, 0.6,
                    Json{{"target", "gamepad"},
                         {"wheelMode", "tilt"},
                         {"wheelAxisCode", "LEFT_STICK_X"}}),
            button("brake", QStringLiteral("Brake"), "LT", gamepad, 0.02, 0.78, 0.46, 0.2,
                   {.analog = true}),
            button("gas", QStringLiteral("Gas"), "RT", gamepad, 0.52, 0.78, 0.46, 0.2,
                   {.analog = true}),
        });
}

} // namespace qvo
