#include "virtual_input/x11/x11_connection.h"

#include "virtual_input/injection_error.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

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
    }
    return m_display;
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
