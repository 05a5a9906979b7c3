#include "virtual_input/uinput/uinput_system.h"

#include "virtual_input/injection_error.h"

#include <QLoggingCategory>

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace qvo {

Q_LOGGING_CATEGORY(lcUinput, "qvo.input.uinput", QtWarningMsg)

void endFrame(UinputDevice &device, bool &pending, const char *deviceName)
{
    if (!pending)
        return;
    pending = false;
    try {
        device.write(EV_SYN, SYN_REPORT, 0);
    } catch (const InjectionError &error) {
        qCWarning(lcUinput).nospace()
            << "Could not end a " << deviceName << " frame: " << error.what();
    }
}

namespace {

std::string describeErrno(const char *what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

class KernelDevice final : public UinputDevice {
public:
    KernelDevice(int fd, libevdev_uinput *device) : m_fd(fd), m_device(device) {}
    ~KernelDevice() override
    {
        // Destroying the device lets go of whatever it still held for every reader.
        libevdev_uinput_destroy(m_device);
        ::close(m_fd);
    }
    KernelDevice(const KernelDevice &) = delete;
    KernelDevice &operator=(const KernelDevice &) = delete;

    void write(std::uint16_t type, std::uint16_t code, std::int32_t value) override
    {
        const int result = libevdev_uinput_write_event(m_device, type, code, value);
        if (result < 0)
            throw InjectionError(describeErrno("uinput write", -result));
    }

private:
    int m_fd;
    libevdev_uinput *m_device;
};

} // namespace

void LibevdevFree::operator()(libevdev *device) const
{
    libevdev_free(device);
}

KernelUinput::KernelUinput(QByteArray path) : m_path(std::move(path)) {}

std::unique_ptr<UinputDevice> KernelUinput::create(const libevdev &description)
{
    const int fd = ::open(m_path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw InjectionError(describeErrno(m_path.constData(), errno));
    libevdev_uinput *device = nullptr;
    const int result = libevdev_uinput_create_from_device(&description, fd, &device);
    if (result < 0) {
        ::close(fd);
        throw InjectionError(describeErrno("uinput device", -result));
    }
    return std::make_unique<KernelDevice>(fd, device);
}

int KernelUinput::openError(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace qvo
