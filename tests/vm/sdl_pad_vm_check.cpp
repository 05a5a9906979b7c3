// Runs inside a virtual machine with a real kernel (see run_vm_check.sh): the host's uinput pad as
// games see it. A real `qovara host --gamepad uinput` takes input from a real `qovara send`; SDL
// (Debian's libSDL2, through its own controller mapping) opens the pad as a game controller and
// must read every row of the table below, once enumerating through udev and once with
// SDL_JOYSTICK_DISABLE_UDEV=1, the way SDL looks for pads inside containers; then a rumble SDL
// asks of the pad must reach the controller, and SDL's stop after it. Before that, the
// kernel's own xpad driver makes a wired pad of the same ids (a USB gadget through dummy_hcd and
// FunctionFS that shows the interface of a wired pad): the uinput pad must show the same evdev
// capabilities, and its rumble: force feedback with a gain, without the periodic effects that the
// kernel's memless layer makes up from rumble for the wired pad.
// Usage: sdl_pad_vm_check QOVARA_PROGRAM

#include "vm_check.h"

#include <SDL.h>
#include <libevdev/libevdev.h>
#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <endian.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace qvo::vm;

namespace {

bool writeFile(const std::string &path, const std::string &text)
{
    std::ofstream file(path);
    file << text;
    file.flush();
    return bool(file);
}

// ---- the reference: a wired pad under the kernel's xpad driver ----

// The interface a wired pad shows (vendor class, subclass 0x5D, protocol 1: what xpad binds to)
// with an interrupt endpoint each way, for full and high speed.
struct __attribute__((packed)) PadInterface {
    usb_interface_descriptor interface;
    usb_endpoint_descriptor_no_audio in;
    usb_endpoint_descriptor_no_audio out;
};

struct __attribute__((packed)) PadDescriptors {
    usb_functionfs_descs_head_v2 header;
    __le32 fullSpeedCount;
    __le32 highSpeedCount;
    PadInterface fullSpeed;
    PadInterface highSpeed;
};

PadInterface padInterface()
{
    PadInterface d{};
    d.interface = {USB_DT_INTERFACE_SIZE, USB_DT_INTERFACE, 0, 0, 2, 0xFF, 0x5D, 0x01, 0};
    d.in = {USB_DT_ENDPOINT_SIZE, USB_DT_ENDPOINT, 1 | USB_DIR_IN, USB_ENDPOINT_XFER_INT,
            htole16(32), 4};
    d.out = {USB_DT_ENDPOINT_SIZE, USB_DT_ENDPOINT, 2 | USB_DIR_OUT, USB_ENDPOINT_XFER_INT,
             htole16(32), 8};
    return d;
}

// Makes the gadget and plugs it into the dummy host controller; the FunctionFS control endpoint
// stays open for as long as the pad is wanted. -1 when a step fails (said by a check).
int plugWiredPad()
{
    const std::string gadget = "/sys/kernel/config/usb_gadget/pad";
    ::mkdir("/sys/kernel/config", 0755);
    ::mount("none", "/sys/kernel/config", "configfs", 0, nullptr);
    bool ok = ::mkdir(gadget.c_str(), 0755) == 0 &&
              writeFile(gadget + "/idVendor", "0x045e") &&
              writeFile(gadget + "/idProduct", "0x028e") &&
              writeFile(gadget + "/bcdDevice", "0x0110") && writeFile(gadget + "/bcdUSB", "0x0200") &&
              writeFile(gadget + "/bDeviceClass", "0xff") &&
              writeFile(gadget + "/bDeviceSubClass", "0xff") &&
              writeFile(gadget + "/bDeviceProtocol", "0xff") &&
              ::mkdir((gadget + "/configs/c.1").c_str(), 0755) == 0 &&
              ::mkdir((gadget + "/functions/ffs.pad").c_str(), 0755) == 0 &&
              ::symlink((gadget + "/functions/ffs.pad").c_str(),
                        (gadget + "/configs/c.1/ffs.pad").c_str()) == 0 &&
              ::mkdir("/dev/ffs-pad", 0755) == 0 &&
              ::mount("pad", "/dev/ffs-pad", "functionfs", 0, nullptr) == 0;
    check(ok, std::string("a USB gadget with FunctionFS in configfs") +
                  (ok ? "" : std::string(": ") + std::strerror(errno)));
    if (!ok)
        return -1;
    const int ep0 = ::open("/dev/ffs-pad/ep0", O_RDWR);
    PadDescriptors descriptors{};
    descriptors.header = {htole32(FUNCTIONFS_DESCRIPTORS_MAGIC_V2), htole32(sizeof descriptors),
                          htole32(FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_HAS_HS_DESC)};
    descriptors.fullSpeedCount = descriptors.highSpeedCount = htole32(3);
    descriptors.fullSpeed = descriptors.highSpeed = padInterface();
    const usb_functionfs_strings_head strings{htole32(FUNCTIONFS_STRINGS_MAGIC),
                                              htole32(sizeof(usb_functionfs_strings_head)), 0, 0};
    ok = ep0 >= 0 && ::write(ep0, &descriptors, sizeof descriptors) == sizeof descriptors &&
         ::write(ep0, &strings, sizeof strings) == sizeof strings &&
         writeFile(gadget + "/UDC", "dummy_udc.0");
    check(ok, "the gadget is plugged into dummy_hcd");
    return ok ? ep0 : -1;
}

void unplugWiredPad(int ep0)
{
    writeFile("/sys/kernel/config/usb_gadget/pad/UDC", "\n");
    ::close(ep0);
}

// What a game can learn about a pad through evdev, one line per fact, so that two pads compare
// line by line.
std::set<std::string> capabilities(const libevdev *device)
{
    std::set<std::string> lines;
    char ids[64];
    std::snprintf(ids, sizeof ids, "ids bus %d %04x:%04x v%04x", libevdev_get_id_bustype(device),
                  libevdev_get_id_vendor(device), libevdev_get_id_product(device),
                  libevdev_get_id_version(device));
    lines.insert(ids);
    for (unsigned type = 1; type < EV_CNT; ++type) {
        if (!libevdev_has_event_type(device, type))
            continue;
        const int max = libevdev_event_type_get_max(type);
        for (int code = 0; code <= max; ++code) {
            if (!libevdev_has_event_code(device, type, unsigned(code)))
                continue;
            const char *name = libevdev_event_code_get_name(type, unsigned(code));
            std::string line = std::string(libevdev_event_type_get_name(type)) + " " +
                               (name ? std::string(name) : std::to_string(code));
            if (const input_absinfo *abs = type == EV_ABS ? libevdev_get_abs_info(device, unsigned(code))
                                                          : nullptr) {
                line += " " + std::to_string(abs->minimum) + ".." + std::to_string(abs->maximum) +
                        " fuzz " + std::to_string(abs->fuzz) + " flat " +
                        std::to_string(abs->flat) + " resolution " +
                        std::to_string(abs->resolution);
            }
            lines.insert(line);
        }
    }
    return lines;
}

// ---- the host and its controller ----

struct Child {
    pid_t pid = -1;
    FILE *stream = nullptr; // the child's standard input or output, as asked
    int output = -1;        // and its standard output too, for a controller that is read
};

Child spawn(const std::vector<std::string> &argv, bool writeToIt)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(writeToIt ? fds[0] : fds[1], writeToIt ? STDIN_FILENO : STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char *> args;
        for (const std::string &arg : argv)
            args.push_back(const_cast<char *>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(writeToIt ? fds[0] : fds[1]);
    return {pid, ::fdopen(writeToIt ? fds[1] : fds[0], writeToIt ? "w" : "r")};
}

// A child whose standard input is written and whose standard output is read, without waiting.
Child spawnBothWays(const std::vector<std::string> &argv)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    Child child = spawn(argv, true);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(out[1]);
    child.output = out[0];
    return child;
}

// The next line `qovara send --json` prints that holds `marker`, within `timeout`; empty when
// none came.
std::string nextLineWith(int output, const std::string &marker, std::chrono::milliseconds timeout)
{
    static std::string pending;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (std::size_t at; (at = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, at);
            pending.erase(0, at + 1);
            if (line.find(marker) != std::string::npos)
                return line;
        }
        if (std::chrono::steady_clock::now() > end)
            return {};
        char chunk[4096];
        const ssize_t got = ::read(output, chunk, sizeof chunk);
        if (got > 0)
            pending.append(chunk, std::size_t(got));
        else
            SDL_Delay(5);
    }
}

// A number of a JSON line by its key, NaN when it has none.
double numberIn(const std::string &line, const std::string &key)
{
    const auto at = line.find("\"" + key + "\":");
    return at == std::string::npos ? std::nan("") : std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

// Sends one command line to `qovara send`.
void send(FILE *sender, const std::string &line)
{
    std::fprintf(sender, "%s\n", line.c_str());
    std::fflush(sender);
}

// ---- the table SDL must read ----

struct Row {
    std::string what;
    std::vector<std::string> press;   // what the controller sends
    std::vector<std::string> release; // and sends to let go
    int button = -1;                  // SDL_GameControllerButton, or
    int axis = -1;                    // SDL_GameControllerAxis
    std::vector<int> values;          // the axis readings after each press line
};

std::vector<Row> table()
{
    std::vector<Row> rows;
    const std::pair<const char *, SDL_GameControllerButton> buttons[] = {
        {"A", SDL_CONTROLLER_BUTTON_A},
        {"B", SDL_CONTROLLER_BUTTON_B},
        {"X", SDL_CONTROLLER_BUTTON_X},
        {"Y", SDL_CONTROLLER_BUTTON_Y},
        {"LB", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
        {"RB", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {"SELECT", SDL_CONTROLLER_BUTTON_BACK},
        {"START", SDL_CONTROLLER_BUTTON_START},
        {"GUIDE", SDL_CONTROLLER_BUTTON_GUIDE},
        {"L3", SDL_CONTROLLER_BUTTON_LEFTSTICK},
        {"R3", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
        {"DPAD_UP", SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"DPAD_DOWN", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"DPAD_LEFT", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"DPAD_RIGHT", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    };
    for (const auto &[code, button] : buttons) {
        rows.push_back({code,
                        {std::string("button ") + code + " down"},
                        {std::string("button ") + code + " up"},
                        button,
                        -1,
                        {}});
    }
    // SDL reads a trigger from 0 to 32767, a stick from -32768 to 32767 (up and left negative).
    rows.push_back({"LT 1.0", {"button LT down 1.0"}, {"button LT up"}, -1,
                    SDL_CONTROLLER_AXIS_TRIGGERLEFT, {32767}});
    rows.push_back({"RT 0.5", {"button RT down 0.5"}, {"button RT up"}, -1,
                    SDL_CONTROLLER_AXIS_TRIGGERRIGHT, {16384}});
    const std::pair<const char *, SDL_GameControllerAxis> sticks[] = {
        {"LEFT_STICK_X", SDL_CONTROLLER_AXIS_LEFTX},
        {"LEFT_STICK_Y", SDL_CONTROLLER_AXIS_LEFTY},
        {"RIGHT_STICK_X", SDL_CONTROLLER_AXIS_RIGHTX},
        {"RIGHT_STICK_Y", SDL_CONTROLLER_AXIS_RIGHTY},
    };
    for (const auto &[code, axis] : sticks) {
        const std::string prefix = std::string("axis ") + code + " ";
        rows.push_back({std::string(code) + " at -1, -0.5, 0.5, 1",
                        {prefix + "-1", prefix + "-0.5", prefix + "0.5", prefix + "1"},
                        {prefix + "0"},
                        -1,
                        axis,
                        {-32768, -16384, 16384, 32767}});
    }
    return rows;
}

// How far an axis may read from the ideal: 1 % of its span, more than a trigger's step on the
// wire (1/255) and SDL's own scaling of a range with a flat zone.
constexpr int kScaleTolerance = 328;

// Polls SDL until `read` gives what is wanted, for up to two seconds; the last reading.
template<typename Read>
int waitFor(Read read, int wanted, int tolerance)
{
    int value = read();
    for (int waited = 0; std::abs(value - wanted) > tolerance && waited < 2000; waited += 10) {
        SDL_Delay(10);
        SDL_GameControllerUpdate();
        value = read();
    }
    return value;
}

// A game's rumble through SDL: the call returns at once, the controller holding the pad's slot
// gets `rumble` with the strengths asked, and SDL's own stop at the end of the duration.
void rumble(SDL_GameController *controller, int controllerOutput, const char *how)
{
    // What an earlier run's pad said on its way out (its effect erased, a stop) is not this one's.
    while (!nextLineWith(controllerOutput, "\"rumble\"", std::chrono::milliseconds(300)).empty()) {
    }
    const auto start = std::chrono::steady_clock::now();
    const int taken = SDL_GameControllerRumble(controller, 0xffff, 0x8000, 300);
    const auto callUs = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start).count();
    check(taken == 0, std::string(how) + ": SDL_GameControllerRumble is taken, in " +
                          std::to_string(callUs) + " µs");
    const std::string on = nextLineWith(controllerOutput, "\"rumble\"", std::chrono::seconds(5));
    const auto onMs = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start).count();
    check(numberIn(on, "strong") == 1.0 && std::abs(numberIn(on, "weak") - 0x8000 / 65535.0) < 1e-6,
          std::string(how) + ": the controller hears the rumble after " + std::to_string(onMs) +
              " ms: " + on);
    // SDL stops the motors itself once the duration is over, from its update.
    std::string off;
    for (int waited = 0; off.empty() && waited < 3000; waited += 20) {
        SDL_GameControllerUpdate();
        off = nextLineWith(controllerOutput, "\"rumble\"", std::chrono::milliseconds(20));
    }
    const auto offMs = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start).count();
    check(numberIn(off, "strong") == 0.0 && numberIn(off, "weak") == 0.0 && offMs >= 250,
          std::string(how) + ": and its stop after " + std::to_string(offMs) + " ms: " + off);
}

// How long a game's rumble takes, as figures: rumbles and stops taken in turn, each timed from
// SDL's call to its return (the pad's effect upload waits for the host's answer) and to the
// controller's line. Only a lost one fails.
void rumbleTimes(SDL_GameController *controller, int controllerOutput, const char *how)
{
    using Ms = std::chrono::duration<double, std::milli>;
    std::vector<double> call, heard;
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const bool on = i % 2 == 0;
        const auto start = std::chrono::steady_clock::now();
        SDL_GameControllerRumble(controller, on ? 0xffff : 0, on ? 0x8000 : 0, on ? 2000 : 0);
        call.push_back(Ms(std::chrono::steady_clock::now() - start).count());
        if (nextLineWith(controllerOutput, "\"rumble\"", std::chrono::seconds(2)).empty()) {
            check(false, std::string(how) + ": rumble " + std::to_string(i) + " never arrived");
            return;
        }
        heard.push_back(Ms(std::chrono::steady_clock::now() - start).count());
    }
    const auto figures = [](std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        char text[96];
        std::snprintf(text, sizeof text, "p50 %.2f ms, p99 %.2f ms", ms[ms.size() / 2],
                      ms[(ms.size() - 1) * 99 / 100]);
        return std::string(text);
    };
    check(true, std::string(how) + ": 40 rumbles and stops: SDL's call returns in " +
                    figures(call) + "; the controller hears them after " + figures(heard));
}

// One SDL run over the whole table; the number of rows that failed (a missing controller
// fails every row). Runs in a process of its own, so each run starts SDL afresh.
int sdlRun(FILE *sender, int controllerOutput, const char *how)
{
    const int before = failures;
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
        check(false, std::string(how) + ": SDL_Init: " + SDL_GetError());
        return failures - before;
    }
    // SDL opens libudev at run time and, when it cannot, looks for pads by itself without a
    // word: the udev run is one only if the library is loaded.
    if (::getenv("SDL_JOYSTICK_DISABLE_UDEV") == nullptr) {
        std::ifstream maps("/proc/self/maps");
        const std::string loaded((std::istreambuf_iterator<char>(maps)),
                                 std::istreambuf_iterator<char>());
        check(loaded.find("libudev.so") != std::string::npos, std::string(how) + ": libudev is loaded");
    }
    SDL_GameController *controller = nullptr;
    for (int waited = 0; !controller && waited < 5000; waited += 50) {
        SDL_GameControllerUpdate();
        for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i) {
            if (SDL_IsGameController(i))
                controller = SDL_GameControllerOpen(i);
        }
        if (!controller)
            SDL_Delay(50);
    }
    check(controller != nullptr,
          std::string(how) + ": SDL opens a game controller (" +
              std::to_string(SDL_NumJoysticks()) + " joysticks)" +
              (controller ? std::string(": ") + SDL_GameControllerName(controller) : ""));
    if (controller) {
        char *mapping = SDL_GameControllerMapping(controller);
        check(std::string(SDL_GameControllerName(controller)) == "X360 Controller",
              std::string(how) + ": through SDL's own mapping " + (mapping ? mapping : "none"));
        SDL_free(mapping);
        for (const Row &row : table()) {
            std::string seen;
            bool ok = true;
            for (std::size_t i = 0; i < row.press.size(); ++i) {
                send(sender, row.press[i]);
                const int wanted = row.button >= 0 ? 1 : row.values[i];
                const int got = row.button >= 0
                    ? waitFor([&] { return int(SDL_GameControllerGetButton(
                                        controller, SDL_GameControllerButton(row.button))); },
                              1, 0)
                    : waitFor([&] { return int(SDL_GameControllerGetAxis(
                                        controller, SDL_GameControllerAxis(row.axis))); },
                              wanted, kScaleTolerance);
                ok = ok && std::abs(got - wanted) <= (row.button >= 0 ? 0 : kScaleTolerance);
                seen += (seen.empty() ? "" : ", ") + std::to_string(got);
            }
            for (const std::string &line : row.release)
                send(sender, line);
            const int rest = row.button >= 0
                ? waitFor([&] { return int(SDL_GameControllerGetButton(
                                    controller, SDL_GameControllerButton(row.button))); },
                          0, 0)
                : waitFor([&] { return int(SDL_GameControllerGetAxis(
                                    controller, SDL_GameControllerAxis(row.axis))); },
                          0, 0);
            const char *name = row.button >= 0
                ? SDL_GameControllerGetStringForButton(SDL_GameControllerButton(row.button))
                : SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(row.axis));
            check(ok && rest == 0, std::string(how) + ": " + row.what + " reads as " + name +
                                       " " + seen + ", then " + std::to_string(rest));
        }
        rumble(controller, controllerOutput, how);
        rumbleTimes(controller, controllerOutput, how);
        SDL_GameControllerClose(controller);
    }
    SDL_Quit();
    return failures - before;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s QOVARA_PROGRAM\n", argv[0]);
        return 2;
    }
    const std::string qovara = argv[1];
    std::signal(SIGPIPE, SIG_IGN);

    // The reference first, unplugged before SDL looks, so SDL sees the uinput pad alone.
    std::set<std::string> wired;
    if (const int ep0 = plugWiredPad(); ep0 >= 0) {
        const auto node = openByName("Microsoft X-Box 360 pad", std::chrono::seconds(10));
        check(node != nullptr, "xpad makes a wired pad of the same ids");
        if (node)
            wired = capabilities(node->device);
        unplugWiredPad(ep0);
    }

    ::setenv("HOME", "/tmp", 1);
    Child host = spawn({qovara, "host", "--port", "47632", "--discovery-port", "0", "--no-tls",
                        "--input", "uinput", "--gamepad", "uinput", "--json"},
                       false);
    char line[4096] = {};
    std::string pin;
    if (host.stream && std::fgets(line, sizeof line, host.stream)) {
        const std::string started = line;
        const auto at = started.find("\"pin\":\"");
        if (at != std::string::npos)
            pin = started.substr(at + 7, 6);
    }
    check(pin.size() == 6, "qovara host starts with a uinput pad: " + std::string(line));
    if (pin.size() != 6)
        return finish();
    Child sender = spawnBothWays(
        {qovara, "send", "--host", "127.0.0.1", "--port", "47632", "--pin", pin, "--json"});
    // The pad is made with the controller's first input.
    send(sender.stream, "axis LEFT_STICK_X 0");
    const auto pad = openByName("Qovara Gamepad 1", std::chrono::seconds(10));
    check(pad != nullptr, "the host's pad appears in /dev/input");
    if (pad && !wired.empty()) {
        const std::set<std::string> ours = capabilities(pad->device);
        for (const std::string &fact : wired) {
            if (fact.rfind("EV_FF ", 0) == 0 && fact != "EV_FF FF_RUMBLE" && fact != "EV_FF FF_GAIN")
                continue;
            check(ours.count(fact) == 1, "as the wired pad: " + fact);
        }
        for (const std::string &fact : ours) {
            if (!wired.count(fact))
                check(false, "not on the wired pad: " + fact);
        }
    }

    for (const bool udev : {true, false}) {
        const char *how = udev ? "SDL through udev" : "SDL with SDL_JOYSTICK_DISABLE_UDEV=1";
        std::fflush(stdout);
        const pid_t run = ::fork();
        if (run == 0) {
            if (!udev)
                ::setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
            ::_exit(sdlRun(sender.stream, sender.output, how) == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(run, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failures;
    }

    send(sender.stream, "quit");
    std::fclose(sender.stream);
    ::waitpid(sender.pid, nullptr, 0);
    ::kill(host.pid, SIGTERM);
    ::waitpid(host.pid, nullptr, 0);
    return finish();
}
