#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

struct _XDisplay;

namespace qvo {

// One client connection to an X server with the XTEST extension, shared by the keyboard and
// mouse of a device set. Nothing is opened until the first operation needs it.
class X11Connection {
public:
    // `displayName` as XOpenDisplay takes it (":1"); empty means the DISPLAY variable.
    explicit X11Connection(QByteArray displayName = {});
    ~X11Connection();
    Q_DISABLE_COPY_MOVE(X11Connection)

    // The open display. Throws InjectionError saying why when it cannot be opened or lacks
    // XTEST; the next call tries again.
    _XDisplay *display();

    // Why no input can be injected through `displayName`, or nullopt when it can.
    static std::optional<QString> probe(const QByteArray &displayName = {});

private:
    QByteArray m_displayName;
    _XDisplay *m_display = nullptr;
};

} // namespace qvo
