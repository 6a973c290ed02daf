/*
 * Resizes a picture in two passes, first along the rows and then down the columns, so each output
 * pixel costs about the sum of two windows rather than their product. taps_for works out the
 * weights once per axis, and the passes then read them by position. The values between the passes
 * stay in floats, so rounding and clamping happen only at the end.
 */
#include "media/lanczos.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gt {

namespace {

constexpr double LOBES = 3.0;

// sinc(x) · sinc(x / 3), which is 0 from three lobes out; at 0 the quotient would be 0 / 0, so its
// limit 1 is returned.
double lanczos(double x) {
    x = std::abs(x);
    if (x < 1e-9) return 1.0;
    if (x >= LOBES) return 0.0;
    const double px = M_PI * x;
    return LOBES * std::sin(px) * std::sin(px / LOBES) / (px * px);
}

// For each output position, the first input index and the normalised weights of its window.
struct Taps {
    // Weight k of output o belongs to input first[o] + k.
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

Taps taps_for(int in, int out) {
    Taps taps;
    taps.first.resize(out);
    taps.weights.resize(out);
    const double scale = double(in) / out;
    // Widen the kernel when shrinking, so every input pixel contributes.
    const double support = scale > 1.0 ? scale : 1.0;
    for (int o = 0; o < out; ++o) {
        // Pixel centres are aligned: shrinking 4 to 2, output 0 sits at 0.5 × 2 − 0.5 = 0.5,
        // midway between inputs 0 and 1.
        const double centre = (o + 0.5) * scale - 0.5;
        const int lo = std::max(0, int(std::floor(centre - LOBES * support)));
        const int hi = std::min(in - 1, int(std::ceil(centre + LOBES * support)));
        std::vector<float> w;
        double sum = 0;
        for (int i = lo; i <= hi; ++i) {
            const double v = lanczos((i - centre) / support);
            w.push_back(float(v));
            sum += v;
        }
        // The window is cut at the picture's edges, so the weights are brought back to a sum of 1;
        // otherwise borders would change brightness.
        if (sum != 0)
            for (float& v : w)
                v = float(v / sum);
        taps.first[o] = lo;
        taps.weights[o] = std::move(w);
    }
    return taps;
}

// The kernel has negative lobes, so a sum near a sharp edge can fall below 0 or above 255.
int clamp_channel(float v) {
    return std::clamp(int(std::lround(v)), 0, 255);
}

} // namespace

QImage lanczos_resize(const QImage& source, QSize size) {
    if (source.isNull() || size.isEmpty()) return {};
    const bool alpha = source.hasAlphaChannel();
    // Premultiplied colours keep the hidden colour of transparent pixels from bleeding into their
    // neighbours.
    const QImage src = source.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const int sw = src.width(), sh = src.height(), dw = size.width(), dh = size.height();
    const Taps across = taps_for(sw, dw);
    const Taps down = taps_for(sh, dh);

    // Horizontal pass into floats (4 channels per pixel), then vertical into the result.
    std::vector<float> mid(size_t(dw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const auto& w = across.weights[x];
            for (size_t k = 0; k < w.size(); ++k) {
                const QRgb p = row[across.first[x] + int(k)];
                acc[0] += w[k] * qRed(p);
                acc[1] += w[k] * qGreen(p);
                acc[2] += w[k] * qBlue(p);
                acc[3] += w[k] * qAlpha(p);
            }
            std::copy(acc, acc + 4, &mid[(size_t(y) * dw + x) * 4]);
        }
    }
    QImage out(dw, dh, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < dh; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto& w = down.weights[y];
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < w.size(); ++k) {
                const float* p = &mid[(size_t(down.first[y] + int(k)) * dw + x) * 4];
                for (int c = 0; c < 4; ++c)
                    acc[c] += w[k] * p[c];
            }
            const int a = alpha ? clamp_channel(acc[3]) : 255;
            // Premultiplied channels never exceed their alpha.
            row[x] = qRgba(std::min(a, clamp_channel(acc[0])), std::min(a, clamp_channel(acc[1])),
                           std::min(a, clamp_channel(acc[2])), a);
        }
    }
    return out;
}

} // namespace gt
