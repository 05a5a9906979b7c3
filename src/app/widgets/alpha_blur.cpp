/*
 * Blurs a mask in two one-dimensional passes, which costs far less than one square kernel and
 * gives the same Gaussian. The first pass reads the mask and fills a float buffer; the second
 * reads that buffer and writes the mask.
 */
#include "app/widgets/alpha_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qvo {

namespace {

// The weights are divided by their sum so that an evenly filled area keeps its alpha. They reach
// three deviations each way: sigma 2 gives reach 6 and 13 weights. Sigma must be above zero, since
// 0 would divide 0 by 0.
std::vector<float> gaussianKernel(double sigma)
{
    const int reach = int(std::ceil(3 * sigma));
    std::vector<float> kernel(size_t(2 * reach + 1));
    float sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        const auto weight = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        kernel[size_t(i + reach)] = weight;
        sum += weight;
    }
    for (float &weight : kernel)
        weight /= sum;
    return kernel;
}

} // namespace

void blurAlphaMask(QImage &mask, double sigma)
{
    const std::vector<float> kernel = gaussianKernel(sigma);
    const int reach = int(kernel.size() / 2);
    const int width = mask.width();
    const int height = mask.height();
    // Floats keep the fractions of the first pass, so rounding happens once, at the end.
    std::vector<float> rows(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                if (x + k >= 0 && x + k < width)
                    sum += kernel[size_t(k + reach)] * line[x + k];
            }
            rows[size_t(y) * size_t(width) + size_t(x)] = sum;
        }
    }
    for (int y = 0; y < height; ++y) {
        uchar *line = mask.scanLine(y);
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                if (y + k >= 0 && y + k < height)
                    sum +=
                        kernel[size_t(k + reach)] * rows[size_t(y + k) * size_t(width) + size_t(x)];
            }
            // The cap keeps the result within a uchar, where 256 would wrap to 0.
            line[x] = uchar(std::lround(std::min(sum, 255.0f)));
        }
    }
}

} // namespace qvo
