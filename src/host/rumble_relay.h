#pragma once

#include "protocol/session_messages.h"
#include "virtual_input/gamepad_device.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace qvo {

// Passes a slot's pad's rumble on to the controller that holds the slot: at most one message a
// period, the latest rumble winning, so a game that changes its motors at a high rate costs the
// link no more than the controller's own input does. The pad is answered at once whatever the
// link does; sending only queues the message on the controller's socket.
class RumbleRelay : public QObject {
    Q_OBJECT

public:
    using Send = std::function<void(const RumbleMessage &)>;

    explicit RumbleRelay(std::chrono::milliseconds period = std::chrono::milliseconds(16),
                         QObject *parent = nullptr);

    // The pad's latest rumble, as its game played it.
    void relay(const Rumble &rumble);
    // The controller now holding the slot; its rumbles from now on go to `send`.
    void attach(Send send);
    // The slot's controller dropped: nothing more is sent, and what waited is forgotten.
    void detach();

private:
    void sendLatest();

    const std::chrono::milliseconds m_period;
    Send m_send;
    std::optional<RumbleMessage> m_waiting;
    // Runs for a period after each message; a rumble meanwhile waits for its end.
    QTimer m_spacing;
};

} // namespace qvo
