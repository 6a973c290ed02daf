/*
 * Computes short effects sample by sample from sines, exponential decays and seeded noise. The
 * tone generator sums its notes directly, while the click and the slide pass a formula to a shared
 * loop that adds gain and an end fade. All of them size their output and convert to 16 bits
 * through the same two helpers.
 */
#include "audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {
constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double FADE_SECONDS = 0.004;
} // namespace

// 0.09 s gives 1984.5 and so 1984 samples; 0.04 s gives 882 even if the product lands just below
// it.
int sample_count(double length) {
    return static_cast<int>(std::floor(RATE * length + 1e-9));
}

std::int16_t to_sample(double v) {
    // Clamping first keeps a loud sum from overflowing the 16-bit conversion: 1.5 becomes 32767,
    // not 49150.
    const double clamped = std::clamp(v, -1.0, 1.0);
    return static_cast<std::int16_t>(std::trunc(clamped * 32767.0));
}

std::vector<std::int16_t> tone(const std::vector<Note>& notes, double length, double attack, double gain) {
    const int n = sample_count(length);
    std::vector<std::int16_t> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE;
        double sum = 0.0;
        for (const Note& note : notes) {
            // A note is silent until its start and has no end of its own, so earlier notes ring on
            // under later ones.
            if (t < note.start) continue;
            const double lt = t - note.start;
            const double envelope = std::min(1.0, lt / attack) * std::exp(-9.0 * lt);
            sum += envelope *
                   (0.8 * std::sin(TWO_PI * note.freq * lt) + 0.2 * std::sin(TWO_PI * 2.01 * note.freq * lt));
        }
        out[static_cast<size_t>(i)] = to_sample(sum * gain);
    }
    return out;
}

std::vector<std::int16_t> shaped(double length, double gain, const std::function<double(double)>& g) {
    const int n = sample_count(length);
    std::vector<std::int16_t> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE;
        // RATE x 0.004 is 88.2, so the fade covers the last 88 samples, from 88/88.2 down to
        // 1/88.2.
        const double fade = std::min(1.0, (n - i) / (RATE * FADE_SECONDS));
        out[static_cast<size_t>(i)] = to_sample(g(t) * gain * fade);
    }
    return out;
}

std::vector<std::int16_t> key_click(double length, double gain) {
    Noise noise(3);
    return shaped(length, gain, [&](double t) {
        const double r = noise.next();
        // The noise dies much faster than the ping: after 10 ms it is down to e^-7, about 0.001,
        // and the ping only to e^-1.1, about 0.33.
        return r * std::exp(-700.0 * t) * 0.8 + std::exp(-110.0 * t) * std::sin(TWO_PI * 1750.0 * t) * 0.35;
    });
}

std::vector<std::int16_t> card_slide(double length, double gain) {
    Noise noise(5);
    return shaped(length, gain, [&](double t) {
        const double r = noise.next();
        // The half sine starts at zero and peaks at length / 2; the flutter factor swings between
        // 0 and 1 every 25 ms.
        return r * std::sin(std::numbers::pi * t / length) * 0.5 * (0.5 + 0.5 * std::sin(TWO_PI * 40.0 * t));
    });
}

} // namespace synth
