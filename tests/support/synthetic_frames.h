#pragma once

#include "controller/barcode_reader.h"
#include "host/qr_code.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <string>

namespace qvo::test {

// A camera picture made by hand: light paper (a little darker than white, as under room light)
// on which codes are printed in near-black, as a camera would see a screen or a label.
class SyntheticFrame {
public:
    static constexpr char kPaper = char(215);
    static constexpr char kInk = char(35);

    SyntheticFrame(int width, int height)
    {
        m_frame.width = width;
        m_frame.height = height;
        m_frame.stride = width;
        m_frame.pixels = QByteArray(qsizetype(width) * height, kPaper);
    }

    // The QR code of `text` as the host draws it (libqrencode), `module` pixels a module, its
    // top-left module at (x, y).
    SyntheticFrame &qr(const QString &text, int x, int y, int module)
    {
        const auto code = QrCode::encode(text);
        for (int row = 0; row < code->size(); ++row) {
            for (int col = 0; col < code->size(); ++col) {
                if (code->isDark(col, row))
                    fill(x + col * module, y + row * module, module, module);
            }
        }
        return *this;
    }

    // An EAN-13 product barcode of `digits` (13 digits with a valid check digit), `width` by
    // `height` pixels at (x, y).
    SyntheticFrame &ean13(const std::string &digits, int x, int y, int width, int height)
    {
        const ZXing::BitMatrix bars =
            ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13).setMargin(0).encode(digits, width,
                                                                                     1);
        for (int col = 0; col < bars.width(); ++col) {
            if (bars.get(col, 0))
                fill(x + col, y, 1, height);
        }
        return *this;
    }

    LumaFrame frame() const { return m_frame; }

private:
    void fill(int x, int y, int width, int height)
    {
        for (int row = y; row < y + height; ++row)
            std::fill_n(m_frame.pixels.data() + qsizetype(row) * m_frame.stride + x, width, kInk);
    }

    LumaFrame m_frame;
};

} // namespace qvo::test
