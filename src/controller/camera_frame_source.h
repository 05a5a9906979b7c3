#pragma once

#include "controller/barcode_reader.h"

#include <QObject>

QT_FORWARD_DECLARE_CLASS(QVideoSink)

namespace qvo {

// Whether the camera gives pictures, and if not, why.
enum class CameraStatus {
    stopped,
    running,
    // The device has no camera.
    noCamera,
    // There is a camera, but the system does not let this app use it.
    accessDenied,
};

// The device's camera as the QR scanner sees it: started and stopped by the connect screen,
// it hands on each picture's brightness plane. The real one sits on Qt Multimedia; tests feed
// synthetic frames through a fake.
class CameraFrameSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A missing or refused camera is a status, never an error: the rest of the screen works on.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual CameraStatus status() const = 0;
    // Where the camera's pictures are shown as they come; null shows them nowhere.
    virtual void setPreviewSink(QVideoSink *sink) = 0;

Q_SIGNALS:
    void statusChanged();
    // Frames may come from the camera's own thread; receivers take them on their own.
    void frameArrived(const qvo::LumaFrame &frame);
};

} // namespace qvo
