/*
 * Turns camera pictures into brightness frames for whoever listens to frameArrived. The first
 * start() that finds a camera builds the capture session around m_sink; from then on the sink
 * reports frames to onFrame, which shows them on the preview and emits their brightness.
 * lumaFrameOf chooses the route by pixel format: copy the first plane, pick the brightness bytes
 * out of a packed row, or convert the picture to grey. Status changes go through setStatus, so
 * listeners hear of real changes and not of repeats.
 */
#include "app/controller/qt_camera_frame_source.h"

#include <QCamera>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>

namespace qvo {

namespace {

// Layouts whose first plane is one byte of brightness per pixel.
bool startsWithLumaPlane(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YUV422P:
    case QVideoFrameFormat::Format_YV12:
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
    case QVideoFrameFormat::Format_IMC1:
    case QVideoFrameFormat::Format_IMC2:
    case QVideoFrameFormat::Format_IMC3:
    case QVideoFrameFormat::Format_IMC4:
    case QVideoFrameFormat::Format_Y8:
        return true;
    default:
        return false;
    }
}

// Packed 4:2:2 layouts: brightness in every other byte, at `offset`.
std::optional<int> packedLumaOffset(QVideoFrameFormat::PixelFormat format)
{
    if (format == QVideoFrameFormat::Format_YUYV)
        return 0;
    if (format == QVideoFrameFormat::Format_UYVY)
        return 1;
    return std::nullopt;
}

// The frame must already be mapped. Row padding is copied along, so a reader has to step by stride
// and not by width: with width 640 and stride 704, row 2 starts at byte 1408.
LumaFrame copyLumaPlane(const QVideoFrame &mapped)
{
    const int stride = mapped.bytesPerLine(0);
    const int height = mapped.height();
    return {.pixels = QByteArray(reinterpret_cast<const char *>(mapped.bits(0)),
                                 qsizetype(stride) * height),
            .width = mapped.width(),
            .height = height,
            .stride = stride};
}

// Brightness sits in every second byte, so a UYVY row (offset 1) of four pixels gives bytes 1, 3,
// 5 and 7. The result has no padding: its stride equals its width.
LumaFrame pickPackedLuma(const QVideoFrame &mapped, int offset)
{
    // The loops below write exactly width × height bytes, so the buffer need not be cleared first.
    LumaFrame luma{.pixels = QByteArray(qsizetype(mapped.width()) * mapped.height(), Qt::Uninitialized),
                   .width = mapped.width(),
                   .height = mapped.height(),
                   .stride = mapped.width()};
    char *out = luma.pixels.data();
    for (int y = 0; y < mapped.height(); ++y) {
        // Source rows may be padded, so the row start comes from bytesPerLine and not from 2 ×
        // width.
        const uchar *row = mapped.bits(0) + qsizetype(y) * mapped.bytesPerLine(0);
        for (int x = 0; x < mapped.width(); ++x)
            *out++ = char(row[2 * x + offset]);
    }
    return luma;
}

LumaFrame convertToGrey(const QVideoFrame &frame)
{
    // A frame that cannot become an image stays null through the conversion and ends as an empty
    // result.
    const QImage grey = frame.toImage().convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    // QImage pads rows to four bytes, so a 638-pixel row takes 640; the byte count and the stride
    // both include that padding.
    return {.pixels = QByteArray(reinterpret_cast<const char *>(grey.constBits()), grey.sizeInBytes()),
            .width = grey.width(),
            .height = grey.height(),
            .stride = int(grey.bytesPerLine())};
}

} // namespace

LumaFrame lumaFrameOf(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return {};
    const auto format = frame.pixelFormat();
    const auto packed = packedLumaOffset(format);
    if (!startsWithLumaPlane(format) && !packed)
        return convertToGrey(frame);
    // map() is not const, so it is called on a copy of the handle, which shares the picture's
    // buffer.
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly))
        return {};
    LumaFrame luma = packed ? pickPackedLuma(mapped, *packed) : copyLumaPlane(mapped);
    // Both helpers return their own copy of the bytes, so the result outlives the mapping.
    mapped.unmap();
    return luma;
}

QtCameraFrameSource::QtCameraFrameSource(QObject *parent) : CameraFrameSource(parent)
{
    // Connected once here, not in start(), so that repeated starts do not deliver a frame twice.
    QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, this, &QtCameraFrameSource::onFrame);
}

// Defined here because the unique_ptr members need the complete QCamera and QMediaCaptureSession
// types to delete them.
QtCameraFrameSource::~QtCameraFrameSource() = default;

void QtCameraFrameSource::start()
{
    if (!m_camera) {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        // m_camera stays null on this path, so a later start() looks for a device again.
        if (device.isNull()) {
            setStatus(CameraStatus::noCamera);
            return;
        }
        m_camera = std::make_unique<QCamera>(device);
        m_session = std::make_unique<QMediaCaptureSession>();
        m_session->setCamera(m_camera.get());
        m_session->setVideoSink(&m_sink);
        QObject::connect(m_camera.get(), &QCamera::errorOccurred, this,
                         [this] { setStatus(CameraStatus::accessDenied); });
        QObject::connect(m_camera.get(), &QCamera::activeChanged, this, [this](bool active) {
            // A camera that failed may also report that it is inactive; this check keeps
            // accessDenied from being replaced by stopped.
            if (m_status != CameraStatus::accessDenied)
                setStatus(active ? CameraStatus::running : CameraStatus::stopped);
        });
    }
    m_camera->start();
}

void QtCameraFrameSource::stop()
{
    if (m_camera)
        m_camera->stop();
}

void QtCameraFrameSource::setPreviewSink(QVideoSink *sink)
{
    m_preview = sink;
}

void QtCameraFrameSource::setStatus(CameraStatus status)
{
    if (status == m_status)
        return;
    // Stored before the signal, so a slot that reads status() sees the new value.
    m_status = status;
    Q_EMIT statusChanged();
}

void QtCameraFrameSource::onFrame(const QVideoFrame &frame)
{
    if (m_preview)
        m_preview->setVideoFrame(frame);
    // A frame that could not be read is still announced, as an empty LumaFrame, so receivers must
    // cope with one.
    Q_EMIT frameArrived(lumaFrameOf(frame));
}

} // namespace qvo
