/*
 * Makes uinput devices through libevdev and carries events both ways over one descriptor per
 * device. KernelUinput::create() opens the path and hands descriptor and device to a KernelDevice,
 * which owns both. Input goes out through write() and is closed by endFrame(); force-feedback
 * requests come back on the same descriptor, where a socket notifier wakes serveRequests() to pass
 * them to the handler.
 */
#include "virtual_input/uinput/uinput_system.h"

#include "virtual_input/injection_error.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/uinput.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qvo {

Q_LOGGING_CATEGORY(lcUinput, "qvo.input.uinput", QtWarningMsg)

void endFrame(UinputDevice &device, bool &pending, const char *deviceName)
{
    if (!pending)
        return;
    // Cleared before the write, so a refused SYN_REPORT is not repeated by the next flush; the
    // events already written wait for the next frame's end.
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
        // The order matters: the notifier watches m_fd and calls into this object, so it goes
        // first, and destroying the device still needs the open descriptor. libevdev does not
        // close a descriptor it was given, hence the close at the end.
        m_requests.reset();
        // Destroying the device lets go of whatever it still held for every reader.
        libevdev_uinput_destroy(m_device);
        ::close(m_fd);
    }
    KernelDevice(const KernelDevice &) = delete;
    KernelDevice &operator=(const KernelDevice &) = delete;

    void write(std::uint16_t type, std::uint16_t code, std::int32_t value) override
    {
        const int result = libevdev_uinput_write_event(m_device, type, code, value);
        // libevdev returns a negative errno, which strerror() needs as a positive number.
        if (result < 0)
            throw InjectionError(describeErrno("uinput write", -result));
    }

    void serveForceFeedback(ForceFeedbackHandler &handler) override
    {
        m_handler = &handler;
        // Requests are read until none is left; writes to uinput never wait either way.
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        // Made after m_handler is set, as serveRequests() uses the handler unchecked. It fires
        // only while the calling thread runs an event loop.
        m_requests = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_requests.get(), &QSocketNotifier::activated, [this] { serveRequests(); });
    }

private:
    void serveRequests()
    {
        input_event event{};
        // With the descriptor non-blocking, read() fails once the queue is empty and ends the
        // loop. FF_GAIN is itself an EV_FF code, so it is tested before play(), which would take
        // it for an effect id.
        while (::read(m_fd, &event, sizeof event) == ssize_t(sizeof event)) {
            if (event.type == EV_UINPUT && event.code == UI_FF_UPLOAD)
                answerUpload(event.value);
            else if (event.type == EV_UINPUT && event.code == UI_FF_ERASE)
                answerErase(event.value);
            else if (event.type == EV_FF && event.code == FF_GAIN)
                m_handler->setGain(event.value);
            else if (event.type == EV_FF)
                m_handler->play(event.code, event.value);
        }
    }

    // The event carries only a request id. The begin call fetches the effect for it, and the end
    // call sends retval back and wakes the game waiting in EVIOCSFF, so nothing slow belongs
    // between them.
    void answerUpload(std::int32_t requestId)
    {
        uinput_ff_upload upload{};
        upload.request_id = std::uint32_t(requestId);
        if (::ioctl(m_fd, UI_BEGIN_FF_UPLOAD, &upload) < 0) {
            qCWarning(lcUinput) << "Could not take an effect upload:" << std::strerror(errno);
            return;
        }
        upload.retval = m_handler->upload(upload.effect);
        if (::ioctl(m_fd, UI_END_FF_UPLOAD, &upload) < 0)
            qCWarning(lcUinput) << "Could not answer an effect upload:" << std::strerror(errno);
    }

    // The same exchange as for an upload, except that the begin call fills in just the id of the
    // effect to drop.
    void answerErase(std::int32_t requestId)
    {
        uinput_ff_erase erase{};
        erase.request_id = std::uint32_t(requestId);
        if (::ioctl(m_fd, UI_BEGIN_FF_ERASE, &erase) < 0) {
            qCWarning(lcUinput) << "Could not take an effect erase:" << std::strerror(errno);
            return;
        }
        erase.retval = m_handler->erase(int(erase.effect_id));
        if (::ioctl(m_fd, UI_END_FF_ERASE, &erase) < 0)
            qCWarning(lcUinput) << "Could not answer an effect erase:" << std::strerror(errno);
    }

    int m_fd;
    libevdev_uinput *m_device;
    ForceFeedbackHandler *m_handler = nullptr;
    std::unique_ptr<QSocketNotifier> m_requests;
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
    // On failure the descriptor still belongs to this function and must be closed here; on success
    // the KernelDevice takes it over.
    const int result = libevdev_uinput_create_from_device(&description, fd, &device);
    if (result < 0) {
        ::close(fd);
        throw InjectionError(describeErrno("uinput device", -result));
    }
    return std::make_unique<KernelDevice>(fd, device);
}

// Opens with the same flags as create(), so it meets the same permission and lookup errors, but
// makes no device.
int KernelUinput::openError(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace qvo
