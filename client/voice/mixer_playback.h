#pragma once

#include "voice/voice_audio.h"

class Mixer;

// Other players' voices as stream players on one of the mixer's buses ("Voices"), and the
// mixer's output peak as the loudspeaker level.
class MixerPlayback : public VoicePlayback {
public:
    MixerPlayback(Mixer& mixer, int bus)
        : mixer_(mixer)
        , bus_(bus) {}

    std::unique_ptr<SpeakerStream> open_stream(int rate, int buffer_samples, double volume_db) override;
    double peak_db() const override;

private:
    Mixer& mixer_;
    int bus_;
};
