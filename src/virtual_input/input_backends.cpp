/*
 * Decides what keyboard, mouse and gamepad input goes through. Option texts become requests, the
 * errno of opening uinput becomes a UinputAccess, and choose() combines them into one result. An
 * explicit request for uinput is met or refused, while an automatic one falls back.
 */
#include "virtual_input/input_backends.h"

#include <cerrno>

namespace qvo {

using namespace Qt::StringLiterals;

std::optional<InputBackendRequest> inputBackendRequestFrom(const QString &text)
{
    if (text == u"auto")
        return InputBackendRequest::automatic;
    if (text == u"uinput")
        return InputBackendRequest::uinput;
    if (text == u"xtest")
        return InputBackendRequest::xtest;
    // The comparison is exact and case-sensitive, so "Auto" or an empty text ends here too.
    return std::nullopt;
}

std::optional<GamepadBackendRequest> gamepadBackendRequestFrom(const QString &text)
{
    if (text == u"auto")
        return GamepadBackendRequest::automatic;
    if (text == u"uinput")
        return GamepadBackendRequest::uinput;
    if (text == u"keys")
        return GamepadBackendRequest::keys;
    return std::nullopt;
}

QLatin1String toName(InputBackend backend)
{
    return backend == InputBackend::uinput ? "uinput"_L1 : "xtest"_L1;
}

QLatin1String toName(GamepadBackend backend)
{
    return backend == GamepadBackend::uinput ? "uinput"_L1 : "keyboard-mapped"_L1;
}

UinputAccess UinputAccess::fromOpenError(int error)
{
    switch (error) {
    case 0:
        return {};
    case EACCES:
    case EPERM:
        return {UinputProblem::notWritable, error};
    case ENOENT:
    case ENODEV:
    // Here the device node may exist, but no driver answers behind it, which counts the same as
    // having no node.
    case ENXIO:
        return {UinputProblem::missing, error};
    default:
        return {UinputProblem::cannotOpen, error};
    }
}

std::optional<InputBackends> InputBackends::choose(InputBackendRequest input,
                                                   GamepadBackendRequest gamepad,
                                                   UinputAccess uinput)
{
    const bool usable = uinput.usable();
    // One unmet request refuses the whole choice: with EACCES, an automatic input and a gamepad
    // asked to be uinput give nothing, although the keyboard could have used XTEST.
    if (!usable && (input == InputBackendRequest::uinput || gamepad == GamepadBackendRequest::uinput))
        return std::nullopt;
    InputBackends chosen;
    chosen.uinput = uinput;
    // Input and gamepad are picked independently. With uinput usable, a request for xtest and an
    // automatic gamepad give XTEST for the keyboard and mouse beside a virtual pad.
    chosen.input = usable && input != InputBackendRequest::xtest ? InputBackend::uinput
                                                                 : InputBackend::xtest;
    chosen.gamepad = usable && gamepad != GamepadBackendRequest::keys ? GamepadBackend::uinput
                                                                      : GamepadBackend::keys;
    return chosen;
}

InputBackends InputBackends::automatic()
{
    // The dereference relies on choose() returning nothing only for an explicit uinput request,
    // and neither request here is one.
    return *choose(InputBackendRequest::automatic, GamepadBackendRequest::automatic,
                   UinputAccess::now());
}

} // namespace qvo
