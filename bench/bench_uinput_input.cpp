#include "host/input_router.h"
#include "virtual_input/inert_devices.h"
#include "virtual_input/uinput/uinput_codes.h"
#include "virtual_input/uinput/uinput_gamepad.h"
#include "virtual_input/uinput/uinput_system.h"
#include "virtual_input/x11/x11_connection.h"
#include "virtual_input/x11/x11_keyboard.h"
#include "virtual_input/x11/x11_mouse.h"
#include "xvfb_benchmarks.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/time.h>
#include <unistd.h>

// A batch of four stick moves (both sticks, both axes) routed as the host routes a controller's
// message: through the InputRouter to the slot's gamepad, then one flush. Each iteration swings
// every axis to the other side, so every move changes something.
//
// uinput: the pad writes one input_event per changed axis and a SYN_REPORT. Where /dev/uinput can
// be opened it is the kernel's device; elsewhere (these machines) the same events go with the same
// one write(2) each to /dev/null, which leaves out the kernel's input core.
// XTest: the keyboard-mapped pad holds W/A/S/D for the left stick (the right stick presses
// nothing), so a swing is a release and a press per axis, queued on the X connection to a
// private Xvfb and written with one xcb_flush.
//
// Counters: `written` is the events that reached the system per batch; `per_written` the host's
// wall-clock time per written event; `per_move` per stick move routed.

namespace {

QByteArray displayName;

class NullDevice final : public qvo::UinputDevice {
public:
    NullDevice() : m_fd(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {}
    ~NullDevice() override { ::close(m_fd); }
    NullDevice(const NullDevice &) = delete;
    NullDevice &operator=(const NullDevice &) = delete;

    void write(std::uint16_t type, std::uint16_t code, std::int32_t value) override
    {
        // As libevdev writes to uinput: one event, stamped, per write.
        input_event event{};
        gettimeofday(&event.time, nullptr);
        event.type = type;
        event.code = code;
        event.value = value;
        [[maybe_unused]] const auto written = ::write(m_fd, &event, sizeof event);
    }
    // No game asks for rumble here.
    void serveForceFeedback(qvo::ForceFeedbackHandler &) override {}

private:
    int m_fd;
};

// Counts what reaches the device beneath.
class CountingDevice final : public qvo::UinputDevice {
public:
    CountingDevice(std::unique_ptr<qvo::UinputDevice> inner, qint64 *count)
        : m_inner(std::move(inner)), m_count(count)
    {}
    void write(std::uint16_t type, std::uint16_t code, std::int32_t value) override
    {
        m_inner->write(type, code, value);
        ++*m_count;
    }
    void serveForceFeedback(qvo::ForceFeedbackHandler &handler) override
    {
        m_inner->serveForceFeedback(handler);
    }

private:
    std::unique_ptr<qvo::UinputDevice> m_inner;
    qint64 *m_count;
};

QList<qvo::InputEvent> swing(double value)
{
    using qvo::InputEvent;
    using qvo::InputTarget;
    return {InputEvent::axis(QStringLiteral("LEFT_STICK_X"), InputTarget::gamepad, value),
            InputEvent::axis(QStringLiteral("LEFT_STICK_Y"), InputTarget::gamepad, -value),
            InputEvent::axis(QStringLiteral("RIGHT_STICK_X"), InputTarget::gamepad, value),
            InputEvent::axis(QStringLiteral("RIGHT_STICK_Y"), InputTarget::gamepad, -value)};
}

void report(benchmark::State &state, qint64 written)
{
    const double batches = double(state.iterations());
    state.counters["written"] = double(written) / batches;
    state.counters["per_written"] =
        benchmark::Counter(double(written), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_move"] = benchmark::Counter(
        4 * batches, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void routerBatchUinput(benchmark::State &state)
{
    const bool kernel = qvo::KernelUinput::openError() == 0;
    state.SetLabel(kernel ? "/dev/uinput" : "no /dev/uinput: same writes to /dev/null");
    qint64 written = 0;
    qvo::KernelUinput uinput;
    auto notice = std::make_shared<qvo::InjectionUnavailable>(QStringLiteral("bench"));
    qvo::SystemDevices system{std::make_shared<qvo::InertKeyboard>(notice),
                              std::make_shared<qvo::InertMouse>(notice),
                              [&](int slot) -> std::unique_ptr<qvo::GamepadDevice> {
                                  std::unique_ptr<qvo::UinputDevice> device;
                                  if (kernel)
                                      device = uinput.create(*qvo::gamepadDescription(slot));
                                  else
                                      device = std::make_unique<NullDevice>();
                                  return std::make_unique<qvo::UinputGamepad>(
                                      std::make_unique<CountingDevice>(std::move(device),
                                                                       &written));
                              }};
    const qvo::InputRouter router(qvo::VirtualDeviceSet::forSlot(system, 0));
    const QList<qvo::InputEvent> batches[] = {swing(1.0), swing(-1.0)};
    router.route(batches[1]);
    written = 0;
    int side = 0;
    for (auto _ : state) {
        router.route(batches[side]);
        side ^= 1;
    }
    report(state, written);
}

void routerBatchXTest(benchmark::State &state)
{
    state.SetLabel("Xvfb, keyboard-mapped pad");
    auto connection = std::make_shared<qvo::X11Connection>(displayName);
    const qvo::SystemDevices system{std::make_shared<qvo::X11Keyboard>(connection),
                                    std::make_shared<qvo::X11Mouse>(connection)};
    const qvo::InputRouter router(qvo::VirtualDeviceSet::forSlot(system, 0));
    const QList<qvo::InputEvent> batches[] = {swing(1.0), swing(-1.0)};
    router.route(batches[1]);
    int side = 0;
    for (auto _ : state) {
        router.route(batches[side]);
        side ^= 1;
    }
    // A swing of the left stick releases one key and presses another on each of its two axes.
    report(state, 4 * qint64(state.iterations()));
    router.route(QList<qvo::InputEvent>{});
    XSync(connection->display(), False);
}

} // namespace

// Wall-clock time: a full socket or pipe makes the host wait, and that wait is part of the cost.
BENCHMARK(routerBatchUinput)->UseRealTime();
BENCHMARK(routerBatchXTest)->UseRealTime();

int main(int argc, char **argv)
{
    return qvo::bench::runOnXvfb(argc, argv, "bench_uinput_input", displayName);
}
