#pragma once

#include <QLatin1String>
#include <QString>

#include <optional>

namespace qvo {

// What the host is asked to inject through. `automatic` takes uinput when it can be used.
enum class InputBackendRequest { automatic, uinput, xtest };
enum class GamepadBackendRequest { automatic, uinput, keys };

// What keyboard and mouse go through: the kernel's uinput (X11, Wayland, console) or the X
// server's XTEST (X11 only; CoreGraphics on macOS).
enum class InputBackend { uinput, xtest };
// What a player's gamepad is: a virtual pad of the kernel, or keys of the keyboard.
enum class GamepadBackend { uinput, keys };

// "auto", "uinput", "xtest" / "keys"; nothing for any other text.
std::optional<InputBackendRequest> inputBackendRequestFrom(const QString &text);
std::optional<GamepadBackendRequest> gamepadBackendRequestFrom(const QString &text);
QLatin1String toName(InputBackend backend);
// "uinput" or "keyboard-mapped".
QLatin1String toName(GamepadBackend backend);

// Why the kernel's uinput cannot be used; the words for a person are the host's (host_text/).
enum class UinputProblem {
    none,        // it can be used
    notWritable, // /dev/uinput is there, but this user may not write to it
    missing,     // there is no /dev/uinput: the kernel module is not loaded
    notLinux,    // uinput is Linux's own
    cannotOpen,  // another error of the open, in `error`
};

// Whether uinput can be used, and the open's errno when it cannot.
struct UinputAccess {
    UinputProblem problem = UinputProblem::none;
    int error = 0;

    bool usable() const { return problem == UinputProblem::none; }
    // From the errno of opening /dev/uinput for writing (0: it opened).
    static UinputAccess fromOpenError(int error);
    // On this computer now: on Linux /dev/uinput is tried; elsewhere uinput does not exist.
    static UinputAccess now();

    friend bool operator==(const UinputAccess &, const UinputAccess &) = default;
};

// The backends a host uses, and why uinput is not among them when it is not.
struct InputBackends {
    InputBackend input = InputBackend::xtest;
    GamepadBackend gamepad = GamepadBackend::keys;
    UinputAccess uinput;

    // Picks by the requests and what `uinput` allows; nothing when a request for uinput cannot be
    // met (`uinput` then says why).
    static std::optional<InputBackends> choose(InputBackendRequest input,
                                               GamepadBackendRequest gamepad, UinputAccess uinput);
    // Both automatic, on this computer now.
    static InputBackends automatic();

    friend bool operator==(const InputBackends &, const InputBackends &) = default;
};

} // namespace qvo
