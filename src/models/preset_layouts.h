#pragma once

#include "models/controller_layout.h"

namespace qvo {

// The six built-in layouts. Every call builds new objects, so a caller may change what it gets
// without affecting later calls.
class PresetLayouts {
public:
    // Game controller, keyboard for gamers, touchpad + mouse, media remote, media remote for a
    // browser player, steering wheel.
    static QList<ControllerLayout> all();

    static ControllerLayout gameController();
    static ControllerLayout gamerKeyboard();
    static ControllerLayout touchpadMouse();
    static ControllerLayout mediaRemote();
    static ControllerLayout mediaRemoteYouTube();
    static ControllerLayout steeringWheel();
};

} // namespace qvo
