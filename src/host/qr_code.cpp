/*
 * Turns text into a matrix of dark and light modules with libqrencode, and draws that matrix as
 * lines of text for a terminal.
 */
#include "host/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace qvo {

std::optional<QrCode> QrCode::encode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The library allocates the result, so its own function must free it on every way out.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return std::nullopt;
    QrCode result;
    result.m_size = code->width;
    result.m_dark.resize(size_t(code->width) * size_t(code->width));
    for (size_t i = 0; i < result.m_dark.size(); ++i)
        result.m_dark[i] = (code->data[i] & 1) != 0; // the low bit of each byte is the module
    return result;
}

QString QrCode::toHalfBlocks(int quietZone) const
{
    // Everything outside the matrix is light, which forms the quiet zone and keeps isDark, which
    // checks no bounds, within range.
    const auto light = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= m_size || y >= m_size)
            return true;
        return !isDark(x, y);
    };
    QString out;
    // Each line covers rows y and y + 1. With size 21 and a quiet zone of 2, y runs from -2 to 22,
    // giving 13 lines; the last pairs row 22 with row 23, which is light.
    for (int y = -quietZone; y < m_size + quietZone; y += 2) {
        for (int x = -quietZone; x < m_size + quietZone; ++x) {
            const bool top = light(x, y);
            const bool bottom = light(x, y + 1);
            if (top && bottom)
                out += QChar(0x2588); // █
            else if (top)
                out += QChar(0x2580); // ▀
            else if (bottom)
                out += QChar(0x2584); // ▄
            else
                out += QLatin1Char(' ');
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace qvo
