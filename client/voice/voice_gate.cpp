/*
 * Compares microphone loudness with a threshold scaled from the loudspeaker level, and keeps
 * recent loudspeaker peaks.
 */
#include "voice/voice_gate.h"

#include <algorithm>
#include <cmath>

bool VoiceGate::is_voice(double mic_rms, double speaker_level) {
    if (speaker_level > MEASURE_ABOVE) {
        const double measured = std::clamp(mic_rms / speaker_level, COUPLING_MIN, COUPLING_MAX);
        const double rate = measured < coupling_ ? FALL_RATE : RISE_RATE;
        coupling_ += (measured - coupling_) * rate;
    }
    // Mic 0.1 with speakers at 0.5 moves a coupling of 1.0 to 0.88, so the gate is 2 * 0.88 * 0.5
    // = 0.88.
    const double gate = std::max(GATE_LEVEL, ECHO_MARGIN * coupling_ * speaker_level);
    return mic_rms >= gate;
}

double EchoLevels::linear_of_db(double db) {
    if (!(db > SILENT_DB)) return 0.0; // also catches NaN and -inf
    return std::pow(10.0, db / 20.0);
}

void EchoLevels::note(double now, double db) {
    levels_.emplace_back(now, linear_of_db(db));
    // Expiry happens only here and stops at the first fresh entry, so times must not go backwards.
    while (!levels_.empty() && levels_.front().first < now - ECHO_WINDOW)
        levels_.pop_front();
}

double EchoLevels::loudest() const {
    double most = 0.0;
    for (const auto& [time, level] : levels_)
        most = std::max(most, level);
    return most;
}
