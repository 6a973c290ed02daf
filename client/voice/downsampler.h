#pragma once

#include <vector>

// Brings captured stereo audio down to the voice rate by averaging: every input frame adds the
// mean of its two channels to an accumulator, and each time a step of input frames has passed
// the accumulator's mean becomes one output sample. State carries over between calls, so the
// capture can be fed in pieces of any size.
class Downsampler {
public:
    // step = input rate / output rate; at least 1 (the capture never runs slower than voice).
    explicit Downsampler(double step = 1.0);

    double step() const { return step_; }
    // Interleaved left/right frames; output samples are appended to out.
    void feed(const float* stereo, int frames, std::vector<float>& out);
    void reset();

private:
    double step_;
    double phase_ = 0.0;
    double sum_ = 0.0;
    int count_ = 0;
};
