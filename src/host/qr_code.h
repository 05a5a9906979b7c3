#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace qvo {

// A QR code's module matrix, made by libqrencode (error correction level M, byte mode).
class QrCode {
public:
    // Nothing when the text is too long for any QR version.
    static std::optional<QrCode> encode(const QString &text);

    int size() const { return m_size; }
    bool isDark(int x, int y) const { return m_dark[size_t(y) * size_t(m_size) + size_t(x)]; }

    // The code in a terminal: two module rows per text line, with Unicode half blocks standing
    // for light modules (light text on a dark terminal), inside a light quiet zone.
    QString toHalfBlocks(int quietZone = 2) const;

private:
    int m_size = 0;
    std::vector<bool> m_dark;
};

} // namespace qvo
