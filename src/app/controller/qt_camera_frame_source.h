#pragma once

#include "controller/camera_frame_source.h"

#include <QPointer>
#include <QVideoSink>

#include <memory>

QT_FORWARD_DECLARE_CLASS(QCamera)
QT_FORWARD_DECLARE_CLASS(QMediaCaptureSession)
QT_FORWARD_DECLARE_CLASS(QVideoFrame)

namespace qvo {

// The brightness plane of a camera picture: the Y plane of the YUV layouts cameras deliver,
// copied as it is; any other layout is converted to grey. An invalid frame gives an empty one.
LumaFrame lumaFrameOf(const QVideoFrame &frame);

// The system's default camera through Qt Multimedia. The camera is opened on the first start,
// so a screen that never scans never touches it. A device without a camera reports `noCamera`;
// a camera that fails to start (on the desktop systems almost always a refused permission)
// reports `accessDenied`.
class QtCameraFrameSource : public CameraFrameSource {
    Q_OBJECT

public:
    explicit QtCameraFrameSource(QObject *parent = nullptr);
    ~QtCameraFrameSource() override;

    void start() override;
    void stop() override;
    CameraStatus status() const override { return m_status; }
    void setPreviewSink(QVideoSink *sink) override;

private:
    void setStatus(CameraStatus status);
    void onFrame(const QVideoFrame &frame);

    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    QVideoSink m_sink;
    QPointer<QVideoSink> m_preview;
    CameraStatus m_status = CameraStatus::stopped;
};

} // namespace qvo
