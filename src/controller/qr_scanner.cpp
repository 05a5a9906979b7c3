#include "controller/qr_scanner.h"

namespace qvo {

QrScanner::QrScanner(CameraFrameSource &camera, Reader reader, QObject *parent)
    : QObject(parent), m_camera(camera), m_reader(std::move(reader))
{
    QObject::connect(&m_camera, &CameraFrameSource::frameArrived, this, &QrScanner::onFrame);
}

void QrScanner::start()
{
    m_running = true;
    m_camera.start();
}

void QrScanner::stop()
{
    m_running = false;
    m_waiting.reset();
    m_camera.stop();
}

void QrScanner::onFrame(const LumaFrame &frame)
{
    if (!m_running)
        return;
    m_waiting = frame;
    if (m_decodeScheduled)
        return;
    // The decode runs on a later turn, after the frames already queued behind this one have
    // replaced it: only the newest of them is read.
    m_decodeScheduled = true;
    QMetaObject::invokeMethod(this, &QrScanner::decodeWaiting, Qt::QueuedConnection);
}

void QrScanner::decodeWaiting()
{
    m_decodeScheduled = false;
    if (!m_waiting)
        return;
    const LumaFrame frame = *std::exchange(m_waiting, std::nullopt);
    const QList<ScannedCode> codes = m_reader(frame);
    if (!codes.isEmpty() && m_running)
        Q_EMIT detected(codes);
}

} // namespace qvo
