#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Prepared 16-bit mono PCM at its own sample rate.
struct PcmBuffer {
    int rate = 22050;
    std::vector<std::int16_t> samples;
};

// One source on a bus. Players are owned by the Mixer; they render into the mixer's rate,
// resampling linearly from their own.
class MixerPlayer {
public:
    explicit MixerPlayer(int bus)
        : bus_(bus) {}
    virtual ~MixerPlayer() = default;
    MixerPlayer(const MixerPlayer&) = delete;
    MixerPlayer& operator=(const MixerPlayer&) = delete;

    int bus() const { return bus_; }
    void set_volume_db(double db) { volume_db_ = db; }
    double volume_db() const { return volume_db_; }
    virtual bool playing() const = 0;
    // Adds up to frames samples at out_rate, times gain, into out.
    virtual void render(float* out, int frames, int out_rate, float gain) = 0;

private:
    int bus_;
    double volume_db_ = 0.0;
};

// Plays one prepared buffer from its start to its end.
class BufferPlayer : public MixerPlayer {
public:
    using MixerPlayer::MixerPlayer;
    void set_buffer(std::shared_ptr<const PcmBuffer> buffer);
    const std::shared_ptr<const PcmBuffer>& buffer() const { return buffer_; }
    // From the beginning; whatever was playing stops.
    void play();
    void stop() { playing_ = false; }
    bool playing() const override { return playing_; }
    // Position in the buffer's own samples.
    double position() const { return pos_; }
    void render(float* out, int frames, int out_rate, float gain) override;

private:
    std::shared_ptr<const PcmBuffer> buffer_;
    double pos_ = 0.0;
    bool playing_ = false;
};

// Plays samples that a producer keeps pushing (voice chat's speakers), at any source rate.
// Beyond max_queued samples the oldest are dropped, so a stalled output never grows it.
class StreamPlayer : public MixerPlayer {
public:
    StreamPlayer(int bus, int source_rate);
    void push(const float* samples, int count);
    void push(const std::int16_t* samples, int count);
    int queued() const { return static_cast<int>(samples_.size() - read_); }
    int source_rate() const { return rate_; }
    void set_max_queued(int samples) { max_queued_ = samples; }
    void clear();
    bool playing() const override { return queued() > 1; }
    void render(float* out, int frames, int out_rate, float gain) override;

private:
    void drop_overflow();
    int rate_;
    int max_queued_;
    std::vector<float> samples_;
    size_t read_ = 0;
    double frac_ = 0.0;
};

// Our own small mixer: named buses with volume, mute and an optional limiter, all routed into
// the first bus, "Master". The output device (or a test) pulls mixed samples with mix().
class Mixer {
public:
    static constexpr int RATE = 48000;
    // Limited buses never exceed -1 dBFS.
    static constexpr float LIMIT_CEILING = 0.891f;
    static constexpr double LIMIT_RELEASE_S = 0.05;

    explicit Mixer(int rate = RATE);
    ~Mixer();

    int rate() const { return rate_; }

    // Appended after the existing buses; an existing name gives that bus back.
    int add_bus(const QString& name);
    int bus_index(const QString& name) const;
    int bus_count() const { return static_cast<int>(buses_.size()); }
    QString bus_name(int bus) const;
    void set_bus_volume_db(int bus, double db);
    double bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    bool bus_muted(int bus) const;
    void set_bus_limiter(int bus, bool on);
    bool bus_limited(int bus) const;

    BufferPlayer* add_buffer_player(int bus);
    StreamPlayer* add_stream_player(int bus, int source_rate);
    void remove_player(MixerPlayer* player);

    // Mono samples in [-1, 1].
    void mix(float* out, int frames);
    // 16-bit samples, the mono signal copied into each of channels interleaved.
    void mix(std::int16_t* out, int frames, int channels = 1);
    // The highest absolute sample of the last mixed block, 0 to 1.
    float peak() const { return peak_; }

    static float gain_of_db(double db);

private:
    struct Bus {
        QString name;
        double volume_db = 0.0;
        bool mute = false;
        bool limiter = false;
        float limiter_gain = 1.0f;
        std::vector<float> scratch;
    };
    Bus* bus_at(int bus);
    const Bus* bus_at(int bus) const;
    void limit(Bus& bus, float* samples, int frames) const;

    int rate_;
    std::vector<Bus> buses_;
    std::vector<std::unique_ptr<MixerPlayer>> players_;
    std::vector<float> mono_;
    float peak_ = 0.0f;
};
