#pragma once

#include "controller/camera_frame_source.h"

#include <QStringList>

namespace qvo::test {

// A camera that a test drives: it writes down start and stop, reports the status the test
// chooses when started, and hands on the frames the test shows it.
class FakeCamera : public CameraFrameSource {
public:
    explicit FakeCamera(CameraStatus whenStarted = CameraStatus::running)
        : m_whenStarted(whenStarted)
    {
    }

    void start() override
    {
        calls << QStringLiteral("start");
        setStatus(m_whenStarted);
    }
    void stop() override
    {
        calls << QStringLiteral("stop");
        if (m_status == CameraStatus::running)
            setStatus(CameraStatus::stopped);
    }
    CameraStatus status() const override { return m_status; }
    void setPreviewSink(QVideoSink *) override {}

    // As the camera's thread would: a running camera hands the frame on, a stopped one has none.
    void show(const LumaFrame &frame)
    {
        if (m_status == CameraStatus::running)
            Q_EMIT frameArrived(frame);
    }

    QStringList calls;

private:
    void setStatus(CameraStatus status)
    {
        if (status == m_status)
            return;
        m_status = status;
        Q_EMIT statusChanged();
    }

    CameraStatus m_whenStarted;
    CameraStatus m_status = CameraStatus::stopped;
};

} // namespace qvo::test
