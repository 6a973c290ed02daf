#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// The generators behind the interface's sound effects: mono 16-bit samples at RATE, the same on
// every run.
namespace synth {

inline constexpr int RATE = 22050;

struct Note {
    double freq;
    double start; // seconds
};

// The integer part of RATE x length (a hair of slack absorbs binary rounding of the length).
int sample_count(double length);
// Clamped to [-1, 1], scaled by 32767 and truncated toward zero.
std::int16_t to_sample(double v);

// Notes that rise over the attack, decay as e^(-9 t) and carry a slightly detuned second harmonic.
std::vector<std::int16_t> tone(const std::vector<Note>& notes, double length, double attack, double gain);
// v = g(t) x gain x a linear fade over the last 4 ms; g is called once per sample, in order.
std::vector<std::int16_t> shaped(double length, double gain, const std::function<double(double)>& g);
// A short noise burst over a decaying 1750 Hz ping; noise seeded with 3.
std::vector<std::int16_t> key_click(double length, double gain);
// Noise that swells and fades over the length, fluttering at 40 Hz; noise seeded with 5.
std::vector<std::int16_t> card_slide(double length, double gain);

// Uniform numbers in [-1, 1] from a 32-bit Mersenne Twister, whose output the C++ standard fixes.
class Noise {
public:
    explicit Noise(unsigned seed)
        : engine_(seed) {}
    double next() { return static_cast<double>(engine_()) / 4294967295.0 * 2.0 - 1.0; }

private:
    std::mt19937 engine_;
};

} // namespace synth
