#pragma once

#include <deque>
#include <utility>

// Decides whether a chunk of microphone audio is the player's own voice or only the loudspeakers
// coming back. It keeps an estimate of how strongly the loudspeakers reach the microphone; the
// estimate falls fast (so real speech over quiet playback opens the gate soon) and rises slowly
// (so one loud word over playback does not raise the threshold for long).
class VoiceGate {
public:
    static constexpr double GATE_LEVEL = 0.015;
    static constexpr double ECHO_MARGIN = 2.0;
    static constexpr double COUPLING_START = 1.0;
    static constexpr double COUPLING_MIN = 0.05;
    static constexpr double COUPLING_MAX = 4.0;
    // Loudspeaker levels at or below this say nothing about the coupling.
    static constexpr double MEASURE_ABOVE = 0.02;
    static constexpr double FALL_RATE = 0.15;
    static constexpr double RISE_RATE = 0.02;

    bool is_voice(double mic_rms, double speaker_level);
    double coupling() const { return coupling_; }

private:
    double coupling_ = COUPLING_START;
};

// The loudspeakers' recent peak levels (linear, 0..1), remembered for ECHO_WINDOW seconds.
class EchoLevels {
public:
    static constexpr double ECHO_WINDOW = 0.4;
    // Peaks at or below this many dB count as silence.
    static constexpr double SILENT_DB = -80.0;

    static double linear_of_db(double db);

    void note(double now, double db);
    // The largest level noted within the window; 0 when none.
    double loudest() const;

private:
    std::deque<std::pair<double, double>> levels_;
};
