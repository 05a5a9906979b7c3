#pragma once

// What the checks that run inside the virtual machine share: one line per check, the verdict
// line run_vm_check.sh looks for, and finding an event node by its device's name.

#include <libevdev/libevdev.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace qvo::vm {

inline int failures = 0;

inline void check(bool ok, const std::string &what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

// Prints the verdict; the program's exit code.
inline int finish()
{
    std::printf(failures == 0 ? "VM CHECK PASSED\n" : "VM CHECK FAILED\n");
    return failures == 0 ? 0 : 1;
}

struct EvdevReader {
    int fd = -1;
    libevdev *device = nullptr;
    EvdevReader() = default;
    EvdevReader(const EvdevReader &) = delete;
    EvdevReader &operator=(const EvdevReader &) = delete;
    ~EvdevReader()
    {
        if (device)
            libevdev_free(device);
        if (fd >= 0)
            ::close(fd);
    }
};

// The event node whose device is called `name`, waiting up to `timeout` for it to appear
// (devtmpfs makes the node as the device appears).
inline std::unique_ptr<EvdevReader>
openByName(const std::string &name, std::chrono::milliseconds timeout = std::chrono::seconds(2))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        if (DIR *dir = ::opendir("/dev/input")) {
            while (const dirent *entry = ::readdir(dir)) {
                const std::string node = entry->d_name;
                if (node.rfind("event", 0) != 0)
                    continue;
                auto reader = std::make_unique<EvdevReader>();
                reader->fd = ::open(("/dev/input/" + node).c_str(), O_RDONLY | O_NONBLOCK);
                if (reader->fd < 0 || libevdev_new_from_fd(reader->fd, &reader->device) < 0)
                    continue;
                if (name == libevdev_get_name(reader->device)) {
                    ::closedir(dir);
                    return reader;
                }
            }
            ::closedir(dir);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return nullptr;
}

} // namespace qvo::vm
