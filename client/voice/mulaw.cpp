#include "voice/mulaw.h"

#include <algorithm>
#include <cmath>

namespace mulaw {

std::uint8_t encode(float sample) {
    // Cut towards zero, as the wire format's reference encoder does. NaN counts as silence. The
    // product is taken in double, where it is exact: a float product can round up across the cut.
    const double scaled =
        std::isnan(sample) ? 0.0 : static_cast<double>(std::clamp(sample, -1.0f, 1.0f)) * 32767.0;
    int s = static_cast<int>(scaled);
    int sign = 0;
    if (s < 0) {
        sign = 0x80;
        s = -s;
    }
    s = std::min(s, CLIP) + BIAS;
    int exponent = 0;
    for (int bit = 14; bit >= 8; --bit) {
        if (s & (1 << bit)) {
            exponent = bit - 7;
            break;
        }
    }
    const int mantissa = (s >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa) & 0xFF);
}

float decode(std::uint8_t byte) {
    const int u = ~byte & 0xFF;
    const int exponent = (u >> 4) & 0x07;
    const int magnitude = ((((u & 0x0F) << 3) + BIAS) << exponent) - BIAS;
    const int sample = (u & 0x80) ? -magnitude : magnitude;
    return static_cast<float>(sample) / 32768.0f;
}

const DecodeTable& decode_table() {
    static const DecodeTable table = [] {
        DecodeTable t{};
        for (int u = 0; u < 256; ++u)
            t[static_cast<size_t>(u)] = decode(static_cast<std::uint8_t>(u));
        return t;
    }();
    return table;
}

QByteArray encode_chunk(const float* samples, int count) {
    QByteArray out(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<char>(encode(samples[i]));
    return out;
}

} // namespace mulaw
