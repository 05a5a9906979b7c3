#include "virtual_input/input_backends.h"

#include <cerrno>
#include <cstring>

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

QString InputBackends::uinputProblemFor(int error)
{
    switch (error) {
    case 0:
        return QString();
    case EACCES:
    case EPERM:
        return u"/dev/uinput is not writable by this user. Install "
               "packaging/linux/60-qovara-uinput.rules into /etc/udev/rules.d/, run "
               "\"sudo udevadm control --reload && sudo udevadm trigger\" and log in again."_s;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return u"/dev/uinput does not exist. Load the kernel module with \"sudo modprobe "
               "uinput\"."_s;
    default:
        return u"/dev/uinput cannot be opened: %1."_s.arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

std::optional<InputBackends> InputBackends::choose(InputBackendRequest input,
                                                   GamepadBackendRequest gamepad,
                                                   int uinputOpenError, QString *error)
{
    InputBackends chosen;
    chosen.uinputProblem = uinputProblemFor(uinputOpenError);
    const bool usable = chosen.uinputProblem.isEmpty();
    if (!usable && (input == InputBackendRequest::uinput || gamepad == GamepadBackendRequest::uinput)) {
        *error = u"uinput was asked for but cannot be used: "_s + chosen.uinputProblem;
        return std::nullopt;
    }
    chosen.input = usable && input != InputBackendRequest::xtest ? InputBackend::uinput
                                                                 : InputBackend::xtest;
    chosen.gamepad = usable && gamepad != GamepadBackendRequest::keys ? GamepadBackend::uinput
                                                                      : GamepadBackend::keys;
    return chosen;
}

InputBackends InputBackends::automatic()
{
    QString unused;
    return *choose(InputBackendRequest::automatic, GamepadBackendRequest::automatic, &unused);
}

} // namespace qvo
