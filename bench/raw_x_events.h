#pragma once

// The raw XInput2 events an X server sends a second client for every key and pointer motion,
// whichever window has the focus: how the benchmarks see injected input arrive. Include it after
// every Qt header: Xlib defines macros that clash with Qt's names.

#include <QByteArray>

#include <chrono>
#include <initializer_list>
#include <optional>

#include <poll.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace qvo::bench {

class RawXEvents {
public:
    RawXEvents() = default;
    RawXEvents(const RawXEvents &) = delete;
    RawXEvents &operator=(const RawXEvents &) = delete;
    ~RawXEvents()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    // Connects to `displayName` and asks for the raw events of `types` (XI_RawKeyPress, …).
    bool open(const QByteArray &displayName, std::initializer_list<int> types)
    {
        m_display = XOpenDisplay(displayName.constData());
        int event = 0;
        int error = 0;
        int major = 2;
        int minor = 0;
        if (!m_display ||
            !XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error) ||
            XIQueryVersion(m_display, &major, &minor) != Success)
            return false;
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        for (const int type : types)
            XISetMask(bits, type);
        XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
        XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
        XSync(m_display, False);
        return true;
    }

    Display *display() const { return m_display; }

    // Reads the next event, waiting at most `timeout` for one: its XInput2 type when it is a raw
    // event, 0 for any other, nothing when none came.
    std::optional<int> next(std::chrono::milliseconds timeout)
    {
        if (XPending(m_display) == 0) {
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, int(timeout.count()));
            if (XPending(m_display) == 0)
                return std::nullopt;
        }
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie *cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode ||
            !XGetEventData(m_display, cookie))
            return 0;
        const int type = cookie->evtype;
        XFreeEventData(m_display, cookie);
        return type;
    }

    // Forgets every event that has arrived so far.
    void drain()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

private:
    Display *m_display = nullptr;
    int m_opcode = 0;
};

} // namespace qvo::bench
