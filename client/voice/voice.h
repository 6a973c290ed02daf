#pragma once

#include "net/clock.h"
#include "voice/downsampler.h"
#include "voice/mic_permission.h"
#include "voice/speaker_queue.h"
#include "voice/voice_audio.h"
#include "voice/voice_gate.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <limits>
#include <map>
#include <memory>
#include <vector>

class Mixer;
class Net;

// What Voice needs from its surroundings; the application passes the real ones, tests fakes.
struct VoiceEnvironment {
    std::shared_ptr<MonoClock> clock;
    // May be null or fail to open: then voice only listens.
    std::unique_ptr<MicCapture> mic;
    // May be null: then nobody is heard.
    std::unique_ptr<VoicePlayback> playback;
    // Null counts as granted.
    std::unique_ptr<MicPermission> permission;

    // The default microphone, the system's permission, and playback on the mixer's bus.
    static VoiceEnvironment system(Mixer& mixer, int voices_bus, std::shared_ptr<MonoClock> clock);
};

// Live speech between the players of a room: the microphone reduced to 12000 samples per second,
// gated so that only the player's own voice goes out, in 60 ms µ-law packets through Net; every
// other speaker played through a small jitter buffer. Also the talk rule, the mute switch and who
// is speaking now. Everything runs on the frame loop's thread; on_frame() is called once a frame.
class Voice : public QObject {
    Q_OBJECT

public:
    static constexpr int RATE = 12000;
    static constexpr int CHUNK = 720;
    static constexpr double GATE_LEVEL = VoiceGate::GATE_LEVEL;
    static constexpr double ECHO_WINDOW = EchoLevels::ECHO_WINDOW;
    static constexpr double ECHO_MARGIN = VoiceGate::ECHO_MARGIN;
    static constexpr double COUPLING_START = VoiceGate::COUPLING_START;
    static constexpr double COUPLING_MIN = VoiceGate::COUPLING_MIN;
    static constexpr double COUPLING_MAX = VoiceGate::COUPLING_MAX;
    static constexpr double HANGOVER = 0.4;
    static constexpr double SPEAKING_FOR = 0.3;
    static constexpr int PREBUFFER = SpeakerQueue::PREBUFFER;
    static constexpr int MAX_QUEUE = SpeakerQueue::MAX_QUEUE;
    static constexpr int FADE_IN = SpeakerQueue::FADE_IN;
    // A speaker's playback buffer (0.4 s) and level on the "Voices" bus.
    static constexpr int PLAYBACK_BUFFER = RATE * 2 / 5;
    static constexpr double PLAYBACK_DB = -3.0;
    // The microphone is started or stopped at most once in this time.
    static constexpr int SWITCH_EVERY_MS = 1000;

    Voice(Net& net, VoiceEnvironment env, QObject* parent = nullptr);
    ~Voice() override;

    static Voice& instance();

    bool muted() const { return muted_; }
    void toggle_mute();
    bool can_talk() const;
    // The microphone's status text in the current language.
    QString mic_text() const;
    QString mic_text_key() const;
    bool is_speaking(const QString& id) const;
    bool is_voice(double mic_rms, double speaker_level) { return gate_.is_voice(mic_rms, speaker_level); }

    bool mic_permitted() const { return permitted_; }
    // False once the microphone was asked for and none could be opened, or permission was refused:
    // voice chat only listens.
    bool mic_available() const { return permitted_ && !(mic_made_ && !mic_); }
    bool mic_running() const { return mic_ && mic_->running(); }
    // The microphone was looked for and none could be opened: voice chat only listens.
    bool mic_missing() const { return mic_made_ && !mic_; }
    double coupling() const { return gate_.coupling(); }
    // Ids with a playback entry, and one entry's queue (null for an unknown id).
    std::vector<QString> speakers() const;
    const SpeakerQueue* queue_of(const QString& id) const;

    void on_frame();

signals:
    void mute_changed();

private:
    struct Speaker {
        std::unique_ptr<SpeakerStream> stream;
        SpeakerQueue queue;
        double heard = 0.0;
    };

    double now_() const { return env_.clock->now(); }
    void on_voice_(const QString& speaker, const QByteArray& audio);
    void on_message_(const QJsonObject& message);
    void on_room_(const QJsonObject& room);
    void on_permission_(const QString& permission, bool granted);
    void feed_speakers_();
    void note_speaker_level_();
    bool make_mic_();
    void capture_(bool wanted);
    void send_chunk_(const float* samples);

    Net& net_;
    VoiceEnvironment env_;

    bool muted_ = false;
    bool permitted_ = true;
    double next_switch_ms_ = 0.0;
    QString mute_told_;

    bool mic_made_ = false;
    MicCapture* mic_ = nullptr;
    Downsampler downsampler_;
    std::vector<float> captured_;
    std::vector<float> pending_;
    // Closed until the first chunk judged voice, whatever the clock reads at start.
    double open_until_ = -std::numeric_limits<double>::infinity();
    double self_heard_ = -10.0;

    std::map<QString, Speaker> speakers_;
    std::vector<float> feed_scratch_;
    EchoLevels echo_;
    VoiceGate gate_;
};
