#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

namespace qvo {

// One camera frame's brightness: one byte per pixel (0 black to 255 white), `height` rows of
// `width` pixels, each row starting `stride` bytes after the previous one.
struct LumaFrame {
    QByteArray pixels;
    int width = 0;
    int height = 0;
    int stride = 0;

    // Enough bytes for every row: a frame that is not is read as blank.
    bool isComplete() const;
};

// A code found in a frame: its symbology ("QRCode", "EAN-13", …) and the text it carries.
struct ScannedCode {
    QString format;
    QString text;

    friend bool operator==(const ScannedCode &, const ScannedCode &) = default;
};

// Every QR, Micro QR, Data Matrix, Aztec, PDF417 and common 1D product or shipping code in the
// frame, in the order the reader meets them; codes that fail their checksum are left out.
QList<ScannedCode> readBarcodes(const LumaFrame &frame);

} // namespace qvo

Q_DECLARE_METATYPE(qvo::LumaFrame)
