#pragma once

#include <QImage>

namespace qvo {

// Blurs an 8-bit alpha mask (QImage::Format_Alpha8) in place with a Gaussian of standard
// deviation `sigma` pixels, rows then columns; outside the image counts as clear.
void blurAlphaMask(QImage &mask, double sigma);

} // namespace qvo
