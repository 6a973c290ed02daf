/*
 * Turns sounds of differing sample rates into one mono stream at the output rate. Each mix lets
 * the playing players add their samples, resampled by linear interpolation, to the scratch buffer
 * of their bus. The other buses are then scaled, limited if asked and summed into bus 0, the
 * master, which goes through the same steps and a final clamp. Playback positions and limiter
 * gains carry over between calls, so a sound runs on smoothly from block to block. The 16-bit mix
 * wraps the float one.
 */
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

// ---- players ----

void BufferPlayer::set_buffer(std::shared_ptr<const PcmBuffer> buffer) {
    // A new buffer also stops the player, so play() has to follow before anything is heard.
    buffer_ = std::move(buffer);
    playing_ = false;
    pos_ = 0.0;
}

void BufferPlayer::play() {
    pos_ = 0.0;
    // render() uses buffer_ and its rate unchecked once playing_ is set, so a missing or empty
    // buffer must leave it false.
    playing_ = buffer_ && !buffer_->samples.empty() && buffer_->rate > 0;
}

void BufferPlayer::render(float* out, int frames, int out_rate, float gain) {
    if (!playing_) return;
    const auto& s = buffer_->samples;
    const double n = static_cast<double>(s.size());
    // Source samples per output frame: a 24000 Hz buffer at 48000 Hz output steps by 0.5, so every
    // second output frame falls halfway between two samples.
    const double step = static_cast<double>(buffer_->rate) / out_rate;
    for (int f = 0; f < frames; ++f) {
        if (pos_ >= n) {
            playing_ = false;
            return;
        }
        const size_t i = static_cast<size_t>(pos_);
        const double frac = pos_ - static_cast<double>(i);
        const float a = s[i] / 32768.0f;
        // The last sample has no successor and is held at its own value.
        const float b = i + 1 < s.size() ? s[i + 1] / 32768.0f : a;
        out[f] += (a + static_cast<float>(frac) * (b - a)) * gain;
        pos_ += step;
    }
    // Catches a sound that ends exactly with the block, so it counts as finished now and not one
    // mix later.
    if (pos_ >= n) playing_ = false;
}

// The queue limit starts at one second of source samples, and a rate below 1 is raised to 1.
StreamPlayer::StreamPlayer(int bus, int source_rate)
    : MixerPlayer(bus)
    , rate_(std::max(1, source_rate))
    , max_queued_(rate_) {}

void StreamPlayer::push(const float* samples, int count) {
    samples_.insert(samples_.end(), samples, samples + std::max(0, count));
    drop_overflow();
}

void StreamPlayer::push(const std::int16_t* samples, int count) {
    samples_.reserve(samples_.size() + static_cast<size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i)
        samples_.push_back(samples[i] / 32768.0f);
    drop_overflow();
}

void StreamPlayer::drop_overflow() {
    if (queued() > max_queued_) {
        // The oldest samples are skipped and the newest kept, which bounds the delay. With a limit
        // of 24000 and 30000 samples waiting from index 0, reading goes on at 6000.
        read_ = samples_.size() - static_cast<size_t>(max_queued_);
        frac_ = 0.0;
    }
}

void StreamPlayer::clear() {
    samples_.clear();
    read_ = 0;
    frac_ = 0.0;
}

void StreamPlayer::render(float* out, int frames, int out_rate, float gain) {
    const double step = static_cast<double>(rate_) / out_rate;
    // Whole and fractional position are joined for the loop and split again afterwards, so the
    // next block goes on between the same two samples.
    double pos = static_cast<double>(read_) + frac_;
    for (int f = 0; f < frames; ++f) {
        const size_t i = static_cast<size_t>(pos);
        // Interpolation needs the next sample too; without it the stream waits (underrun).
        if (i + 1 >= samples_.size()) break;
        const double frac = pos - static_cast<double>(i);
        out[f] += (samples_[i] + static_cast<float>(frac) * (samples_[i + 1] - samples_[i])) * gain;
        pos += step;
    }
    // A step above 1 can jump past the end: with ten samples and a step of 3, position 8 leads to
    // 11, and read_ is held at 10.
    read_ = std::min(static_cast<size_t>(pos), samples_.size());
    frac_ = pos - std::floor(pos);
    // Erasing moves all the remaining samples, so it waits until the used part is both sizeable
    // and more than half of the queue.
    if (read_ > 4096 && read_ * 2 > samples_.size()) {
        samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(read_));
        read_ = 0;
    }
}

// ---- mixer ----

Mixer::Mixer(int rate)
    : rate_(std::max(1, rate)) {
    // The master has to be the first bus: mix() sums into index 0, and players given an unknown
    // bus fall back to it.
    add_bus(QStringLiteral("Master"));
}

Mixer::~Mixer() = default;

// 0 dB gives 1, -20 dB gives 0.1 and +20 dB gives 10.
float Mixer::gain_of_db(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

int Mixer::add_bus(const QString& name) {
    // Adding a name twice returns the index of the existing bus, with its settings untouched.
    const int existing = bus_index(name);
    if (existing >= 0) return existing;
    Bus bus;
    bus.name = name;
    buses_.push_back(std::move(bus));
    return bus_count() - 1;
}

int Mixer::bus_index(const QString& name) const {
    for (int i = 0; i < bus_count(); ++i) {
        if (buses_[static_cast<size_t>(i)].name == name) return i;
    }
    return -1;
}

Mixer::Bus* Mixer::bus_at(int bus) {
    return bus >= 0 && bus < bus_count() ? &buses_[static_cast<size_t>(bus)] : nullptr;
}

const Mixer::Bus* Mixer::bus_at(int bus) const {
    return bus >= 0 && bus < bus_count() ? &buses_[static_cast<size_t>(bus)] : nullptr;
}

QString Mixer::bus_name(int bus) const {
    return bus_at(bus) ? bus_at(bus)->name : QString();
}

void Mixer::set_bus_volume_db(int bus, double db) {
    if (Bus* b = bus_at(bus)) b->volume_db = db;
}

double Mixer::bus_volume_db(int bus) const {
    return bus_at(bus) ? bus_at(bus)->volume_db : 0.0;
}

void Mixer::set_bus_mute(int bus, bool mute) {
    if (Bus* b = bus_at(bus)) b->mute = mute;
}

bool Mixer::bus_muted(int bus) const {
    return bus_at(bus) && bus_at(bus)->mute;
}

void Mixer::set_bus_limiter(int bus, bool on) {
    if (Bus* b = bus_at(bus)) b->limiter = on;
}

bool Mixer::bus_limited(int bus) const {
    return bus_at(bus) && bus_at(bus)->limiter;
}

// The mixer owns the player. The returned pointer stays valid as more players are added, because
// the list holds pointers to them, and ends with remove_player() or the mixer.
BufferPlayer* Mixer::add_buffer_player(int bus) {
    players_.push_back(std::make_unique<BufferPlayer>(bus_at(bus) ? bus : 0));
    return static_cast<BufferPlayer*>(players_.back().get());
}

StreamPlayer* Mixer::add_stream_player(int bus, int source_rate) {
    players_.push_back(std::make_unique<StreamPlayer>(bus_at(bus) ? bus : 0, source_rate));
    return static_cast<StreamPlayer*>(players_.back().get());
}

void Mixer::remove_player(MixerPlayer* player) {
    std::erase_if(players_, [player](const auto& p) { return p.get() == player; });
}

void Mixer::limit(Bus& bus, float* samples, int frames) const {
    // Instant attack, smooth release: the output never passes the ceiling.
    const float release = static_cast<float>(1.0 - std::exp(-1.0 / (LIMIT_RELEASE_S * rate_)));
    // The gain is carried over in the bus; starting each block at 1 would make the level jump at
    // block borders.
    float gain = bus.limiter_gain;
    for (int i = 0; i < frames; ++i) {
        const float level = std::fabs(samples[i]);
        const float needed = level > LIMIT_CEILING ? LIMIT_CEILING / level : 1.0f;
        // A lower gain is taken at once, while a rise covers only a fraction of the way back to 1.
        // That rise may overshoot what this sample allows, hence the cap on the next line: a level
        // of twice the ceiling never gets more than 0.5.
        gain = needed < gain ? needed : gain + (1.0f - gain) * release;
        gain = std::min(gain, needed);
        samples[i] *= gain;
    }
    bus.limiter_gain = gain;
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + frames, 0.0f);
    for (Bus& bus : buses_)
        bus.scratch.assign(static_cast<size_t>(frames), 0.0f);
    for (const auto& player : players_) {
        if (!player->playing()) continue;
        Bus& bus = buses_[static_cast<size_t>(player->bus())];
        // A muted bus still runs its players, so a sound muted midway does not resume later.
        player->render(bus.scratch.data(), frames, rate_, gain_of_db(player->volume_db()));
    }
    // The master is left out here because it collects the others; it may be scaled and limited
    // only once they have all been added.
    for (size_t b = 1; b < buses_.size(); ++b) {
        Bus& bus = buses_[b];
        const float gain = bus.mute ? 0.0f : gain_of_db(bus.volume_db);
        float* s = bus.scratch.data();
        for (int i = 0; i < frames; ++i)
            s[i] *= gain;
        if (bus.limiter) limit(bus, s, frames);
        for (int i = 0; i < frames; ++i)
            buses_[0].scratch[static_cast<size_t>(i)] += s[i];
    }
    Bus& master = buses_[0];
    const float master_gain = master.mute ? 0.0f : gain_of_db(master.volume_db);
    for (int i = 0; i < frames; ++i)
        master.scratch[static_cast<size_t>(i)] *= master_gain;
    if (master.limiter) limit(master, master.scratch.data(), frames);
    // The peak is taken after the clamp and so stays within 0 to 1. A call with no frames returns
    // early and keeps the previous peak.
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float v = std::clamp(master.scratch[static_cast<size_t>(i)], -1.0f, 1.0f);
        out[i] = v;
        peak = std::max(peak, std::fabs(v));
    }
    peak_ = peak;
}

void Mixer::mix(std::int16_t* out, int frames, int channels) {
    if (frames <= 0) return;
    channels = std::max(1, channels);
    mono_.resize(static_cast<size_t>(frames));
    mix(mono_.data(), frames);
    for (int f = 0; f < frames; ++f) {
        // The float mix is already clamped to -1..1, so the result lies within -32767..32767 and
        // fits 16 bits.
        const auto v = static_cast<std::int16_t>(std::lrint(mono_[static_cast<size_t>(f)] * 32767.0f));
        for (int c = 0; c < channels; ++c)
            out[f * channels + c] = v;
    }
}
