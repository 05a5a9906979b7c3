/*
 * Spaces out rumble messages by a fixed period, keeping only the newest one that arrives
 * meanwhile. After a period in which nothing arrived the timer stays stopped, so the next rumble
 * goes out at once.
 */
#include "host/rumble_relay.h"

namespace qvo {

RumbleRelay::RumbleRelay(std::chrono::milliseconds period, QObject *parent)
    : QObject(parent), m_period(period)
{
    m_spacing.setSingleShot(true);
    m_spacing.setTimerType(Qt::PreciseTimer);
    connect(&m_spacing, &QTimer::timeout, this, &RumbleRelay::sendLatest);
}

void RumbleRelay::attach(Send send)
{
    m_send = std::move(send);
}

void RumbleRelay::detach()
{
    m_send = nullptr;
    m_waiting.reset();
    m_spacing.stop();
}

void RumbleRelay::relay(const Rumble &rumble)
{
    if (!m_send)
        return;
    m_waiting = RumbleMessage{.strong = rumble.strong, .weak = rumble.weak,
                              .durationMs = rumble.durationMs};
    if (!m_spacing.isActive())
        sendLatest();
}

void RumbleRelay::sendLatest()
{
    if (!m_waiting || !m_send)
        return;
    // Emptied and the timer started before the callback runs, so a rumble relayed from inside it
    // waits its turn.
    const RumbleMessage message = *std::exchange(m_waiting, std::nullopt);
    m_spacing.start(m_period);
    m_send(message);
}

} // namespace qvo
