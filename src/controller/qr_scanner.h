#pragma once

#include "controller/camera_frame_source.h"

#include <QObject>

#include <functional>
#include <optional>

namespace qvo {

// Reads codes from a camera's frames while it runs. One frame is decoded at a time: frames that
// arrive while a decode is under way only replace the one waiting, so a slow decode skips frames
// rather than falling behind the camera.
class QrScanner : public QObject {
    Q_OBJECT

public:
    using Reader = std::function<QList<ScannedCode>(const LumaFrame &)>;

    explicit QrScanner(CameraFrameSource &camera, Reader reader = readBarcodes,
                       QObject *parent = nullptr);

    void start();
    // The frame waiting, if any, is dropped.
    void stop();
    bool isRunning() const { return m_running; }
    CameraFrameSource &camera() { return m_camera; }

Q_SIGNALS:
    // The codes of one frame, never empty, in the order the reader found them.
    void detected(const QList<qvo::ScannedCode> &codes);

private:
    void onFrame(const LumaFrame &frame);
    void decodeWaiting();

    CameraFrameSource &m_camera;
    Reader m_reader;
    std::optional<LumaFrame> m_waiting;
    bool m_running = false;
    bool m_decodeScheduled = false;
};

} // namespace qvo
