// Runs inside a virtual machine with a real kernel (see run_vm_check.sh): makes the host's pad,
// keyboard and mouse through the real uinput backend, finds them among /dev/input/event*, and
// reads back their ids, ranges and the events a batch, a key and a move become. Prints one line
// per check and "VM CHECK PASSED" or "VM CHECK FAILED" last.

#include "virtual_input/uinput/uinput_codes.h"
#include "virtual_input/uinput/uinput_gamepad.h"
#include "virtual_input/uinput/uinput_keyboard.h"
#include "virtual_input/uinput/uinput_mouse.h"
#include "virtual_input/uinput/uinput_system.h"

#include "vm_check.h"

#include <libevdev/libevdev.h>

#include <cstdio>
#include <poll.h>
#include <string>

using namespace qvo;
using namespace qvo::vm;

namespace {

// The events up to and including the next SYN_REPORT, as "EV_ABS ABS_X 16384" lines joined by
// ", "; empty when none arrives within a second.
std::string nextFrame(EvdevReader &reader)
{
    std::string frame;
    // Only empty reads add to `waited`, 50 for each whether or not poll returns early, so the loop
    // gives up after 20 of them and events already queued cost nothing.
    for (int waited = 0; waited < 1000;) {
        input_event event{};
        // The reader's descriptor is non-blocking, so an empty queue comes back at once as an
        // error code and takes the waiting branch below.
        const int rc = libevdev_next_event(reader.device, LIBEVDEV_READ_FLAG_NORMAL, &event);
        if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
            if (!frame.empty())
                frame += ", ";
            frame += std::string(libevdev_event_type_get_name(event.type)) + " " +
                     libevdev_event_code_get_name(event.type, event.code) + " " +
                     std::to_string(event.value);
            if (event.type == EV_SYN && event.code == SYN_REPORT)
                return frame;
        } else {
            // Sleeps until the node has something to read, at most 50 ms, instead of spinning on
            // the empty queue.
            pollfd wait{reader.fd, POLLIN, 0};
            ::poll(&wait, 1, 50);
            waited += 50;
        }
    }
    // Time ran out. Events that came without a closing SYN_REPORT are still returned, so the
    // failed check prints them.
    return frame;
}

// An axis's limits as "min..max", for example "0..255". A missing axis gives "none", which fails
// the comparison and shows up in the printed line.
std::string range(const libevdev *device, unsigned code)
{
    const input_absinfo *info = libevdev_get_abs_info(device, code);
    if (!info)
        return "none";
    return std::to_string(info->minimum) + ".." + std::to_string(info->maximum);
}

// Takes one frame off the reader's queue, so each flush in main needs its own call, in the same
// order. The printed line carries the frame that was read, not the expected one.
void checkFrame(EvdevReader &reader, const std::string &expected, const std::string &what)
{
    const std::string frame = nextFrame(reader);
    check(frame == expected, what + ": " + frame);
}

} // namespace

int main()
{
    try {
        KernelUinput uinput;
        UinputGamepad pad(uinput.create(*gamepadDescription(0)));
        UinputKeyboard keyboard(uinput.create(*keyboardDescription()));
        UinputMouse mouse(uinput.create(*mouseDescription()));

        // The nodes are opened before any input is sent, because an evdev reader only receives
        // events that occur after it opened the node. Each lookup waits up to two seconds.
        const auto padNode = openByName("Qovara Gamepad 1");
        const auto keyboardNode = openByName("Qovara Keyboard");
        const auto mouseNode = openByName("Qovara Mouse");
        check(padNode && keyboardNode && mouseNode, "pad, keyboard and mouse appear in /dev/input");
        // Everything below dereferences these pointers, so the run ends here with its verdict.
        if (!padNode || !keyboardNode || !mouseNode)
            return finish();

        const libevdev *device = padNode->device;
        char ids[64];
        // `%04x` pads with zeros, so version 0x110 reads "v0110". Bus 3 is BUS_USB.
        std::snprintf(ids, sizeof ids, "%04x:%04x v%04x bus %d", libevdev_get_id_vendor(device),
                      libevdev_get_id_product(device), libevdev_get_id_version(device),
                      libevdev_get_id_bustype(device));
        check(std::string(ids) == "045e:028e v0110 bus 3", std::string("pad ids ") + ids);
        check(range(device, ABS_X) == "-32768..32767" && range(device, ABS_RY) == "-32768..32767",
              "stick ranges " + range(device, ABS_X) + ", " + range(device, ABS_RY));
        check(range(device, ABS_Z) == "0..255" && range(device, ABS_RZ) == "0..255",
              "trigger ranges " + range(device, ABS_Z) + ", " + range(device, ABS_RZ));
        check(range(device, ABS_HAT0X) == "-1..1", "hat range " + range(device, ABS_HAT0X));
        check(libevdev_has_event_code(device, EV_KEY, BTN_SOUTH) &&
                  libevdev_has_event_code(device, EV_KEY, BTN_MODE) &&
                  libevdev_has_event_code(device, EV_FF, FF_RUMBLE) &&
                  libevdev_has_event_code(device, EV_FF, FF_GAIN),
              "pad buttons BTN_SOUTH..BTN_MODE, rumble with a gain");

        // A batch of four stick moves and a trigger, then one flush: one frame.
        pad.setAxis(QStringLiteral("LEFT_STICK_X"), 0.5);
        pad.setAxis(QStringLiteral("LEFT_STICK_Y"), -0.5);
        pad.setAxis(QStringLiteral("RIGHT_STICK_X"), 1.0);
        pad.setAxis(QStringLiteral("RIGHT_STICK_Y"), -1.0);
        pad.buttonDown(QStringLiteral("RT"), 0.5);
        pad.flush();
        // Events are expected in the order of the calls. Sticks scale by 32767 on both sides: 0.5
        // gives 16383.5, rounded to 16384, and -1.0 gives -32767, not the axis minimum of -32768.
        // The trigger scales by 255: 127.5 becomes 128.
        checkFrame(*padNode,
                   "EV_ABS ABS_X 16384, EV_ABS ABS_Y -16384, EV_ABS ABS_RX 32767, "
                   "EV_ABS ABS_RY -32767, EV_ABS ABS_RZ 128, EV_SYN SYN_REPORT 0",
                   "a batch is one frame");
        pad.buttonDown(QStringLiteral("A"));
        pad.buttonDown(QStringLiteral("DPAD_LEFT"));
        pad.flush();
        // The d-pad is a hat axis, so left is ABS_HAT0X -1 rather than a key. The sticks and
        // trigger are still deflected but unchanged, so they do not appear again.
        checkFrame(*padNode, "EV_KEY BTN_SOUTH 1, EV_ABS ABS_HAT0X -1, EV_SYN SYN_REPORT 0",
                   "button and d-pad");
        pad.dispose();
        pad.flush();
        // The button comes first, then the axes in ascending code order, not in the order they
        // were moved. ABS_Z is absent because it never left 0.
        checkFrame(*padNode,
                   "EV_KEY BTN_SOUTH 0, EV_ABS ABS_X 0, EV_ABS ABS_Y 0, EV_ABS ABS_RX 0, "
                   "EV_ABS ABS_RY 0, EV_ABS ABS_RZ 0, EV_ABS ABS_HAT0X 0, EV_SYN SYN_REPORT 0",
                   "dispose lets go of everything");

        const auto holder = keyboard.addHolder();
        keyboard.keyDown(holder, QStringLiteral("KEY_A"));
        keyboard.keyDown(holder, QStringLiteral("KEY_MEDIA_NEXT"));
        keyboard.flush();
        checkFrame(*keyboardNode, "EV_KEY KEY_A 1, EV_KEY KEY_NEXTSONG 1, EV_SYN SYN_REPORT 0",
                   "keys");
        // One call lets go of both keys this holder pressed, and they share a single frame.
        keyboard.releaseAll(holder);
        keyboard.flush();
        checkFrame(*keyboardNode, "EV_KEY KEY_A 0, EV_KEY KEY_NEXTSONG 0, EV_SYN SYN_REPORT 0",
                   "keys released");

        mouse.moveRelative(5, -3);
        mouse.scroll(0.5);
        mouse.flush();
        // A full notch is 120 high-resolution units, so 0.5 gives 60. The plain REL_WHEEL has no
        // fractions and is expected to report a whole step of 1.
        checkFrame(*mouseNode,
                   "EV_REL REL_X 5, EV_REL REL_Y -3, EV_REL REL_WHEEL 1, "
                   "EV_REL REL_WHEEL_HI_RES 60, EV_SYN SYN_REPORT 0",
                   "relative move and wheel");
    } catch (const std::exception &error) {
        // A thrown error counts as a failed check, so the verdict line is still printed last and
        // the exit code is 1.
        check(false, std::string("uinput: ") + error.what());
    }
    return finish();
}
