#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class QSocketNotifier;
struct _XDisplay;

namespace qvo {

// One client connection to an X server with the XTEST extension, shared by the keyboard and
// mouse of a device set. Nothing is opened until the first operation needs it.
//
// Fake events are queued on the connection and reach the server only with flush(), so a batch of
// events from a controller costs one write. Key codes are looked up once per keyboard map: the
// server's MappingNotify (read whenever the connection has something to read) drops them.
class X11Connection {
public:
    // `displayName` as XOpenDisplay takes it (":1"); empty means the DISPLAY variable.
    explicit X11Connection(QByteArray displayName = {});
    ~X11Connection();
    Q_DISABLE_COPY_MOVE(X11Connection)

    // The open display. Throws InjectionError saying why when it cannot be opened or lacks
    // XTEST; the next call tries again.
    _XDisplay *display();

    // Queues one fake core event: `type` KeyPress/KeyRelease with a key code, ButtonPress/
    // ButtonRelease with a button, or MotionNotify as a relative move by (dx, dy).
    void fakeInput(quint8 type, quint8 detail, qint16 dx = 0, qint16 dy = 0);
    // Hands every queued event to the server; nothing when none is queued or nothing is open.
    // On a broken connection the events are lost, as the server that would take them is gone.
    void flush();

    // The key code of the current keyboard map that carries `keysym`; 0 when none does.
    quint8 keyCodeFor(unsigned long keysym);

    // Why no input can be injected through `displayName`, or nullopt when it can.
    static std::optional<QString> probe(const QByteArray &displayName = {});

private:
    // Takes the events that have arrived (`read`: from the socket too, else only those already
    // read); a keyboard map change forgets the map and the key codes.
    void takeEvents(bool read);

    QByteArray m_displayName;
    _XDisplay *m_display = nullptr;
    std::unique_ptr<QSocketNotifier> m_events;
    int m_xkbEvent = 0; // the XKB extension's event code; 0 without XKB
    // The server's keyboard map as last read (keysyms per key code, from m_minKeyCode); empty
    // until a key code is needed after a change.
    QList<unsigned long> m_keymap;
    int m_minKeyCode = 0;
    int m_keySymsPerKeyCode = 0;
    QHash<unsigned long, quint8> m_keyCodes;
};

} // namespace qvo
