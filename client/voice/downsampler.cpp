/*
 * Averages stereo frames into mono output samples, with the sum and phase kept from one call to
 * the next.
 */
#include "voice/downsampler.h"

#include <algorithm>

Downsampler::Downsampler(double step)
    : step_(std::max(1.0, step)) {}

void Downsampler::feed(const float* stereo, int frames, std::vector<float>& out) {
    for (int i = 0; i < frames; ++i) {
        sum_ += 0.5 * (static_cast<double>(stereo[2 * i]) + static_cast<double>(stereo[2 * i + 1]));
        ++count_;
        phase_ += 1.0;
        if (phase_ >= step_) {
            // Subtracting keeps the fraction: at step 2.5, outputs close after 3, 2, 3, 2 frames.
            phase_ -= step_;
            out.push_back(static_cast<float>(sum_ / count_));
            sum_ = 0.0;
            count_ = 0;
        }
    }
}

void Downsampler::reset() {
    phase_ = 0.0;
    sum_ = 0.0;
    count_ = 0;
}
