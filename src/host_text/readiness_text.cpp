/*
 * Turns a readiness item into a translated title and a detail text. Both methods switch on the
 * item's id; uinput breaks out of the switch to the final return, so the functions end in a value
 * on every path. The detail also depends on the level, and for uinput that is not ready the
 * explanation comes from UinputProblemText.
 */
#include "host_text/readiness_text.h"

#include "host_text/uinput_problem_text.h"

namespace qvo {

QString ReadinessText::title(ReadinessItemId id)
{
    switch (id) {
    case ReadinessItemId::accessibility:
        return tr("Accessibility");
    case ReadinessItemId::x11Input:
        return tr("Keyboard & mouse (X11)");
    case ReadinessItemId::uinput:
        break;
    }
    return tr("Virtual gamepad (uinput)");
}

QString ReadinessText::detail(const HostCapabilityItem &item)
{
    // Every level other than Ready gets the text that says what is needed.
    const bool ready = item.level == HostCapabilityLevel::Ready;
    switch (item.id) {
    case ReadinessItemId::accessibility:
        return ready ? tr("Granted — keyboard, mouse, and system media keys can be injected.")
                     : tr("Required for keyboard/mouse control. Open System Settings → Privacy "
                          "& Security → Accessibility and enable QVO.");
    case ReadinessItemId::x11Input:
        return ready ? tr("Ready — keyboard, mouse, and media keys are injected through the X "
                          "server's XTEST extension.")
                     : tr("Keyboard and mouse control needs an X11 session with the XTEST "
                          "extension. Log in to an X11 (Xorg) desktop session and start the "
                          "host there.");
    case ReadinessItemId::uinput:
        break;
    }
    // The arg call belongs to the second branch alone, so the system error is looked at only when
    // uinput is not ready.
    return ready ? tr("Ready — each player gets a virtual Xbox-style gamepad, and keyboard and "
                      "mouse work on X11, Wayland and the console.")
                 : tr("%1 Until then gamepad buttons press keys.")
                       .arg(UinputProblemText::describe(UinputAccess::fromOpenError(item.systemError)));
}

} // namespace qvo
