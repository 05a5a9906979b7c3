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

// The backends a host uses, and why uinput is not among them when it is not.
struct InputBackends {
    InputBackend input = InputBackend::xtest;
    GamepadBackend gamepad = GamepadBackend::keys;
    // Why uinput cannot be used, with how to enable it; empty when it can.
    QString uinputProblem;

    // Picks by the requests and `uinputOpenError` (0 when /dev/uinput opens for writing, else the
    // errno of the open). A request for uinput that cannot be met gives nothing and sets `error`.
    static std::optional<InputBackends> choose(InputBackendRequest input,
                                               GamepadBackendRequest gamepad,
                                               int uinputOpenError, QString *error);
    // For this computer now: on Linux /dev/uinput is tried; elsewhere uinput does not exist.
    static std::optional<InputBackends> choose(InputBackendRequest input,
                                               GamepadBackendRequest gamepad, QString *error);
    // Both automatic, on this computer now.
    static InputBackends automatic();

    // Why uinput cannot be used after an open failed with `error`, and what fixes it.
    static QString uinputProblemFor(int error);

    friend bool operator==(const InputBackends &, const InputBackends &) = default;
};

} // namespace qvo
