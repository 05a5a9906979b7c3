#include "controller/barcode_reader.h"

// Texts as UTF-8, the form the library moves to.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace qvo {

namespace {

// Matrix codes are read all at once; of the 1D codes only the first found is read. The library
// (1.4, as packaged) aborts when it merges two finds of the same 1D code, which happens with two
// identical labels in view or one label found at two scales, and only a single-code read with no
// downscaled pass stays clear of that merge.
constexpr auto kMatrixFormats = ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::MicroQRCode |
                                ZXing::BarcodeFormat::DataMatrix | ZXing::BarcodeFormat::Aztec |
                                ZXing::BarcodeFormat::PDF417;

void appendCodes(QList<ScannedCode> &codes, const ZXing::Results &results)
{
    for (const ZXing::Result &result : results) {
        if (result.isValid()) {
            codes.append({.format = QString::fromUtf8(ZXing::ToString(result.format())),
                          .text = QString::fromStdString(result.text())});
        }
    }
}

} // namespace

bool LumaFrame::isComplete() const
{
    return width > 0 && height > 0 && stride >= width &&
           pixels.size() >= qsizetype(stride) * (height - 1) + width;
}

QList<ScannedCode> readBarcodes(const LumaFrame &frame)
{
    if (!frame.isComplete())
        return {};
    const ZXing::ImageView image(reinterpret_cast<const uint8_t *>(frame.pixels.constData()),
                                 frame.width, frame.height, ZXing::ImageFormat::Lum,
                                 frame.stride);
    QList<ScannedCode> codes;
    appendCodes(codes, ZXing::ReadBarcodes(image, ZXing::DecodeHints().setFormats(kMatrixFormats)));
    appendCodes(codes, ZXing::ReadBarcodes(image, ZXing::DecodeHints()
                                                      .setFormats(ZXing::BarcodeFormat::LinearCodes)
                                                      .setTryDownscale(false)
                                                      .setMaxNumberOfSymbols(1)));
    return codes;
}

} // namespace qvo
