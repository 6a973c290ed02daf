/*
 * Connects voice playback to the mixer: each opened stream wraps one stream player and removes it
 * from the mixer when destroyed. The same capacity limits the player's queue and the stream's
 * room().
 */
#include "voice/mixer_playback.h"

#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace {

class MixerSpeakerStream : public SpeakerStream {
public:
    MixerSpeakerStream(Mixer& mixer, StreamPlayer* player, int capacity)
        : mixer_(mixer)
        , player_(player)
        , capacity_(capacity) {}
    ~MixerSpeakerStream() override { mixer_.remove_player(player_); }
    // A copy would remove the same player a second time.
    MixerSpeakerStream(const MixerSpeakerStream&) = delete;
    MixerSpeakerStream& operator=(const MixerSpeakerStream&) = delete;

    // A queue longer than the capacity gives 0, not a negative room.
    int room() const override { return std::max(0, capacity_ - player_->queued()); }
    void push(const float* samples, int count) override { player_->push(samples, count); }

private:
    Mixer& mixer_;
    StreamPlayer* player_;
    int capacity_;
};

} // namespace

std::unique_ptr<SpeakerStream> MixerPlayback::open_stream(int rate, int buffer_samples, double volume_db) {
    StreamPlayer* player = mixer_.add_stream_player(bus_, rate);
    player->set_max_queued(buffer_samples);
    player->set_volume_db(volume_db);
    return std::make_unique<MixerSpeakerStream>(mixer_, player, buffer_samples);
}

double MixerPlayback::peak_db() const {
    const float peak = mixer_.peak();
    // A peak of 1.0 gives 0 dB and 0.5 about -6 dB.
    return peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : -INFINITY;
}
