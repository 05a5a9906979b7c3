#include "virtual_input/x11/x11_connection.h"

#include "virtual_input/injection_error.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace qvo {

namespace {

// The display with XTEST checked, or nullptr with `problem` set.
Display *openWithXTest(const QByteArray &displayName, QString &problem)
{
    const char *name = displayName.isEmpty() ? nullptr : displayName.constData();
    const QString shown = QString::fromLocal8Bit(XDisplayName(name));
    if (shown.isEmpty()) {
        problem = QStringLiteral("no X display (DISPLAY is not set)");
        return nullptr;
    }
    Display *display = XOpenDisplay(name);
    if (!display) {
        problem = QStringLiteral("cannot open X display \"%1\"").arg(shown);
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        problem = QStringLiteral("X display \"%1\" has no XTEST extension").arg(shown);
        return nullptr;
    }
    return display;
}

} // namespace

X11Connection::X11Connection(QByteArray displayName) : m_displayName(std::move(displayName)) {}

X11Connection::~X11Connection()
{
    m_events.reset();
    if (m_display)
        XCloseDisplay(m_display);
}

_XDisplay *X11Connection::display()
{
    if (!m_display) {
        QString problem;
        m_display = openWithXTest(m_displayName, problem);
        if (!m_display)
            throw InjectionError(problem.toStdString());
        // Events are read here, from XCB's queue, not by Xlib: XCB reads whatever has arrived
        // while it writes, and only its own queue then still has it.
        XSetEventQueueOwner(m_display, XCBOwnsEventQueue);
        // Keyboard map changes are the only events asked for. A client that speaks XKB, as Xlib
        // does, hears of them only when it selects XKB's map notices.
        int opcode = 0;
        int error = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        if (XkbQueryExtension(m_display, &opcode, &m_xkbEvent, &error, &major, &minor)) {
            constexpr unsigned long notices = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
            XkbSelectEvents(m_display, XkbUseCoreKbd, notices, notices);
            // Xlib keeps its own requests until its own flush.
            XFlush(m_display);
        }
        m_events = std::make_unique<QSocketNotifier>(ConnectionNumber(m_display),
                                                     QSocketNotifier::Read);
        QObject::connect(m_events.get(), &QSocketNotifier::activated, m_events.get(),
                         [this] { takeEvents(true); });
    }
    return m_display;
}

void X11Connection::fakeInput(quint8 type, quint8 detail, qint16 dx, qint16 dy)
{
    // A relative move names no root window; the server adds (dx, dy) to the pointer.
    xcb_test_fake_input(XGetXCBConnection(display()), type, detail, XCB_CURRENT_TIME, XCB_NONE, dx,
                        dy, 0);
}

void X11Connection::flush()
{
    if (!m_display)
        return;
    xcb_flush(XGetXCBConnection(m_display));
    takeEvents(false);
}

quint8 X11Connection::keyCodeFor(unsigned long keysym)
{
    Display *open = display();
    takeEvents(false);
    const auto cached = m_keyCodes.constFind(keysym);
    if (cached != m_keyCodes.cend())
        return *cached;
    if (m_keymap.isEmpty()) {
        int minKeyCode = 0;
        int maxKeyCode = 0;
        XDisplayKeycodes(open, &minKeyCode, &maxKeyCode);
        int perKeyCode = 0;
        KeySym *map = XGetKeyboardMapping(open, KeyCode(minKeyCode), maxKeyCode - minKeyCode + 1,
                                          &perKeyCode);
        if (!map)
            throw InjectionError("the X server gave no keyboard map");
        m_keymap = QList<unsigned long>(map, map + (maxKeyCode - minKeyCode + 1) * perKeyCode);
        XFree(map);
        m_minKeyCode = minKeyCode;
        m_keySymsPerKeyCode = perKeyCode;
    }
    // As Xlib looks: the first column that has the keysym anywhere, the lowest key in it.
    quint8 keyCode = 0;
    const qsizetype keys = m_keymap.size() / m_keySymsPerKeyCode;
    for (int column = 0; column < m_keySymsPerKeyCode && keyCode == 0; ++column) {
        for (qsizetype key = 0; key < keys; ++key) {
            if (m_keymap[key * m_keySymsPerKeyCode + column] == keysym) {
                keyCode = quint8(m_minKeyCode + key);
                break;
            }
        }
    }
    m_keyCodes.insert(keysym, keyCode);
    return keyCode;
}

void X11Connection::takeEvents(bool read)
{
    if (!m_display)
        return;
    xcb_connection_t *connection = XGetXCBConnection(m_display);
    while (xcb_generic_event_t *event = read ? xcb_poll_for_event(connection)
                                             : xcb_poll_for_queued_event(connection)) {
        // Errors of the fake input requests come here too; there is nothing to do about them.
        const int type = event->response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY || (m_xkbEvent != 0 && type == m_xkbEvent)) {
            m_keymap.clear();
            m_keyCodes.clear();
        }
        std::free(event);
    }
}

std::optional<QString> X11Connection::probe(const QByteArray &displayName)
{
    QString problem;
    Display *display = openWithXTest(displayName, problem);
    if (!display)
        return problem;
    XCloseDisplay(display);
    return std::nullopt;
}

} // namespace qvo
