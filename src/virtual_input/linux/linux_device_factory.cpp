// The devices of a Linux host: uinput's keyboard, mouse and pads where the backends chosen
// say so and the kernel makes them, else the X server's XTEST.
#include "virtual_input/inert_devices.h"
#include "virtual_input/injection_error.h"
#include "virtual_input/input_diagnostics.h"
#include "virtual_input/uinput/uinput_codes.h"
#include "virtual_input/uinput/uinput_gamepad.h"
#include "virtual_input/uinput/uinput_keyboard.h"
#include "virtual_input/uinput/uinput_mouse.h"
#include "virtual_input/virtual_device_factory.h"
#include "virtual_input/x11/x11_keyboard.h"
#include "virtual_input/x11/x11_mouse.h"


namespace qvo {

namespace {

SystemDevices x11Devices()
{
    const auto problem = X11Connection::probe();
    if (!problem) {
        // One connection for the keyboard and the mouse: the server then sees every event of
        // the host in the order the host made them.
        auto connection = std::make_shared<X11Connection>();
        return {std::make_shared<X11Keyboard>(connection), std::make_shared<X11Mouse>(connection)};
    }
    // One notice for the whole process: the reason is told once, not once per host.
    static const auto notice = std::make_shared<InjectionUnavailable>(*problem);
    return {std::make_shared<InertKeyboard>(notice), std::make_shared<InertMouse>(notice)};
}

} // namespace

SystemDevices VirtualDeviceFactory::create(const InputBackends &backends)
{
    const auto uinput = std::make_shared<KernelUinput>();
    SystemDevices devices;
    if (backends.input == InputBackend::uinput) {
        try {
            devices.keyboard =
                std::make_shared<UinputKeyboard>(uinput->create(*keyboardDescription()));
            devices.mouse = std::make_shared<UinputMouse>(uinput->create(*mouseDescription()));
        } catch (const InjectionError &error) {
            tellInputDiagnostic(QStringLiteral("uinput keyboard and mouse: %1; using X11 instead")
                                    .arg(QString::fromUtf8(error.what())));
            devices = {};
        }
    }
    if (!devices.keyboard)
        devices = x11Devices();
    if (backends.gamepad == GamepadBackend::uinput) {
        devices.gamepad = [uinput](int slot) {
            return std::make_unique<UinputGamepad>(uinput->create(*gamepadDescription(slot)));
        };
    }
    return devices;
}

UinputAccess UinputAccess::now()
{
    return fromOpenError(KernelUinput::openError());
}

} // namespace qvo
