/*
 * Runs Voice through whole paths, from microphone to network and from network to loudspeaker, with
 * fakes for the devices, the permission and the clock. Tests feed the microphone with speak(),
 * bring in room messages with enter() and other players' audio with hear(), then call frame_at(),
 * which sets the time and lets Voice do one frame of work. Results are read from the messages and
 * chunks sent and from what reached the output. Order matters: the microphone starts on a frame,
 * and starting it clears what was fed before, so a frame has to come before the first speak().
 */
#include "net_rig.h"

#include "audio/sound.h"
#include "loc/strings.h"
#include "voice/mixer_playback.h"
#include "voice/mulaw.h"
#include "voice/voice.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <cmath>

namespace {

// A microphone fed by the test: whatever was fed while running is handed out by take().
struct FakeMic : MicCapture {
    bool present = true;
    int frames_rate = 48000;
    bool on = false;
    int starts = 0;
    int stops = 0;
    std::vector<float> buffered;

    bool open() override { return present; }
    int rate() const override { return frames_rate; }
    void start() override {
        // Audio fed by speak() before the start is dropped here, since speak() does not look at
        // on.
        buffered.clear();
        on = true;
        ++starts;
    }
    void stop() override {
        on = false;
        ++stops;
    }
    bool running() const override { return on; }
    void take(std::vector<float>& stereo) override {
        stereo.insert(stereo.end(), buffered.begin(), buffered.end());
        buffered.clear();
    }
    // A sine of amplitude amp lasting seconds, the same on both channels.
    void speak(double seconds, double amp = 0.3, double hz = 440.0) {
        const int frames = static_cast<int>(seconds * frames_rate);
        for (int i = 0; i < frames; ++i) {
            const auto v = static_cast<float>(amp * std::sin(2.0 * M_PI * hz * i / frames_rate));
            buffered.push_back(v);
            buffered.push_back(v);
        }
    }
};

struct FakeStream : SpeakerStream {
    int capacity;
    std::vector<float> pushed;
    bool* alive;
    FakeStream(int capacity_, bool* alive_)
        : capacity(capacity_)
        , alive(alive_) {
        *alive = true;
    }
    // Lets a test see that a stream is gone without touching its pointer. The flag lives in
    // FakePlayback, which therefore has to outlive its streams.
    ~FakeStream() override { *alive = false; }
    int room() const override { return capacity - static_cast<int>(pushed.size()); }
    void push(const float* samples, int count) override {
        pushed.insert(pushed.end(), samples, samples + count);
    }
};

struct FakePlayback : VoicePlayback {
    double peak = -INFINITY;
    // Not owned: open_stream() gives the stream itself to the caller, so an entry dangles once
    // that speaker is dropped.
    std::vector<FakeStream*> streams;
    std::vector<int> rates;
    std::vector<double> volumes;
    std::deque<bool> alive; // stable addresses
    std::unique_ptr<SpeakerStream> open_stream(int rate, int buffer_samples, double volume_db) override {
        rates.push_back(rate);
        volumes.push_back(volume_db);
        // The flag must be in the deque before the stream is built, because the stream keeps its
        // address; push_back on a deque leaves earlier elements in place.
        alive.push_back(false);
        auto stream = std::make_unique<FakeStream>(buffer_samples, &alive.back());
        streams.push_back(stream.get());
        return stream;
    }
    double peak_db() const override { return peak; }
};

struct FakePermission : MicPermission {
    bool allowed = false;
    int requests = 0;
    // Kept so that a test can play the platform's answer by calling it; that does not change
    // allowed.
    ResultHandler handler;
    bool granted() const override { return allowed; }
    void on_result(ResultHandler h) override { handler = std::move(h); }
    void request() override { ++requests; }
    QString audio_effects() const override { return {}; }
};

QJsonObject player(const QString& id, bool connected = true) {
    return QJsonObject{{"id", id}, {"name", id}, {"connected", connected}};
}

// The raw pointers are views into objects handed to Voice through VoiceEnvironment, so they hold
// only while voice does. voice is declared last and so destroyed before the rig whose Net it uses.
class VoiceTest : public ::testing::Test {
protected:
    NetRig rig;
    Net* net = nullptr;
    FakeMic* mic = nullptr;
    FakePlayback* playback = nullptr;
    FakePermission* permission = nullptr;
    std::unique_ptr<Voice> voice;

    void make_voice(bool allowed = true, std::unique_ptr<VoicePlayback> output = nullptr) {
        net = &rig.make_connected();
        VoiceEnvironment env;
        env.clock = rig.clock;
        auto m = std::make_unique<FakeMic>();
        if (!output) {
            auto p = std::make_unique<FakePlayback>();
            // The pointers are taken before the moves, which leave m, p and q empty. With an
            // output passed in, playback stays nullptr.
            playback = p.get();
            output = std::move(p);
        }
        auto q = std::make_unique<FakePermission>();
        q->allowed = allowed;
        mic = m.get();
        permission = q.get();
        env.mic = std::move(m);
        env.playback = std::move(output);
        env.permission = std::move(q);
        voice = std::make_unique<Voice>(*net, std::move(env));
    }
    void SetUp() override { make_voice(); }

    // An empty role or an alive of -1 leaves the field out of the message. The player under test
    // is p1abcdef; the other two are there to be heard.
    void enter(const QString& phase, const QString& role = "", int alive = -1, const QString& code = "ABCD") {
        QJsonObject you;
        if (!role.isEmpty()) you.insert("role", role);
        if (alive >= 0) you.insert("alive", alive == 1);
        QJsonObject m =
            room_msg(phase, QJsonArray{player("p1abcdef"), player("p2abcdef"), player("p3abcdef")}, you);
        m.insert("code", code);
        rig.say(m);
        rig.poll();
    }
    // One frame at time t.
    void frame_at(double t) {
        rig.clock->t = t;
        voice->on_frame();
    }
    size_t chunks_sent() { return rig.wire().sent_binary.size(); }
    std::vector<bool> mute_messages() {
        std::vector<bool> out;
        for (const QJsonObject& m : rig.sent())
            if (m.value("t") == "mute") out.push_back(m.value("on").toBool());
        return out;
    }
    void hear(const QString& id, int bytes, unsigned char value = 128) {
        // A voice frame is the speaker's 8-character id followed by the µ-law bytes, one per
        // sample.
        rig.wire().incoming.push_back({true, id.toLatin1() + QByteArray(bytes, static_cast<char>(value))});
        rig.poll();
    }
};

} // namespace

TEST_F(VoiceTest, SpeechGoesOutIn720ByteChunksOfTheTone) {
    enter("lobby");
    frame_at(1.0); // the microphone is made and started
    EXPECT_TRUE(mic->on);
    mic->speak(0.125); // 6000 frames at 48 kHz: 1500 samples at 12 kHz, two whole chunks
    frame_at(1.1);
    ASSERT_EQ(chunks_sent(), 2u);
    const QByteArray chunk = rig.wire().sent_binary[0];
    ASSERT_EQ(chunk.size(), 720);
    // The RMS of a sine is its amplitude over the root of 2, here about 0.212. The cast below
    // keeps bytes above 127 from turning negative where char is signed.
    double sum = 0.0;
    for (const char byte : chunk)
        sum += std::pow(mulaw::decode(static_cast<std::uint8_t>(byte)), 2);
    EXPECT_NEAR(std::sqrt(sum / 720), 0.3 / std::sqrt(2.0), 0.01);
    // The 60 samples left over go out with the next chunk.
    mic->speak(0.055);
    // 0.055 s is 2640 frames or 660 samples, and with the 60 held back that makes exactly 720.
    frame_at(1.2);
    EXPECT_EQ(chunks_sent(), 3u);
}

TEST_F(VoiceTest, SilenceIsSentOnlyDuringTheHangover) {
    enter("lobby");
    frame_at(1.0);
    mic->speak(0.06);
    frame_at(1.0);
    ASSERT_EQ(chunks_sent(), 1u);
    mic->speak(0.06, 0.0);
    frame_at(1.4); // 0.4 s after the last voice: still open
    EXPECT_EQ(chunks_sent(), 2u);
    mic->speak(0.06, 0.0);
    // The hangover counts from the last voice at 1.0, not from the silent chunk sent at 1.4, or
    // silence would keep itself going out.
    frame_at(1.41);
    EXPECT_EQ(chunks_sent(), 2u);
}

TEST_F(VoiceTest, SilenceBeforeAnyVoiceIsNotSentEvenAtTheClocksStart) {
    enter("lobby");
    frame_at(0.0); // the monotonic clock starts near 0
    mic->speak(0.06, 0.0);
    // A last-voice time that started out as 0 would look like voice heard just now and let this
    // chunk through.
    frame_at(0.0);
    EXPECT_EQ(chunks_sent(), 0u);
}

TEST_F(VoiceTest, LoudPlaybackKeepsItsOwnEchoOut) {
    enter("lobby");
    playback->peak = -6.0; // loudspeakers at about 0.5
    frame_at(1.0);
    mic->speak(0.06, 0.3); // RMS about 0.21: under twice the expected echo
    frame_at(1.05);
    // 0.21 / 0.5 measures about 0.42, so the estimate drops only from 1.0 to about 0.91, and twice
    // 0.91 * 0.5 still lies far above 0.21.
    EXPECT_EQ(chunks_sent(), 0u);
    EXPECT_LT(voice->coupling(), 1.0);
    // Once the loudspeakers have been quiet for the echo window, the same speech goes through.
    playback->peak = -INFINITY;
    frame_at(1.3);
    // The last loud note is from 1.05, 0.45 s ago and so outside the 0.4 s window; only the floor
    // is left to pass.
    frame_at(1.5);
    mic->speak(0.06, 0.3);
    frame_at(1.5);
    EXPECT_EQ(chunks_sent(), 1u);
}

TEST_F(VoiceTest, TheTalkRuleDecidesWhoSends) {
    struct Case {
        const char* phase;
        const char* role;
        int alive;
        bool sends;
    };
    const Case cases[] = {
        {"night", "citizen", 1, false}, {"night", "mafia", 1, true},  {"night", "mafia", 0, false},
        {"day", "citizen", 0, false},   {"vote", "doctor", 0, false}, {"day", "citizen", 1, true},
        {"ended", "citizen", 0, true},  {"roles", "mafia", 0, true},
    };
    double t = 1.0;
    for (const Case& c : cases) {
        enter(c.phase, c.role, c.alive);
        EXPECT_EQ(voice->can_talk(), c.sends) << c.phase << " " << c.role;
        frame_at(t);
        const size_t before = chunks_sent();
        // 0.06 s is 2880 frames or 720 samples, exactly one chunk, so the count shows a clear 1 or
        // 0.
        mic->speak(0.06);
        frame_at(t);
        EXPECT_EQ(chunks_sent() - before, c.sends ? 1u : 0u)
            << c.phase << " " << c.role << " alive=" << c.alive;
        // A full second between cases puts each one past the 0.4 s hangover of the one before.
        t += 1.0;
    }
    EXPECT_EQ(mic->starts, 1); // the microphone runs in every phase; forbidden audio is thrown away
}

TEST_F(VoiceTest, ForbiddenAudioIsNotKeptForLater) {
    enter("night", "citizen", 1);
    frame_at(1.0);
    mic->speak(0.05); // 600 samples: less than a chunk, thrown away
    frame_at(1.0);
    enter("day", "citizen", 1);
    mic->speak(0.01); // 120 more: would complete a chunk if the earlier audio had been kept
    frame_at(1.1);
    EXPECT_EQ(chunks_sent(), 0u);
}

TEST_F(VoiceTest, MutingStopsSendingAtOnceAndTheMicWithinASecond) {
    enter("day", "citizen", 1);
    frame_at(1.0);
    EXPECT_EQ(mic->starts, 1);

    int changes = 0;
    QObject::connect(voice.get(), &Voice::mute_changed, [&] { ++changes; });
    voice->toggle_mute();
    EXPECT_TRUE(voice->muted());
    EXPECT_EQ(changes, 1);
    mic->speak(0.12);
    frame_at(1.5); // too soon to stop the microphone, and nothing goes out
    EXPECT_TRUE(mic->on);
    EXPECT_EQ(chunks_sent(), 0u);
    // The microphone is switched at most once a second, counted from the last switch: started at
    // 1.0, so stopped at 2.0 at the earliest and started again at 3.0. Sending does not wait for
    // that.
    frame_at(2.0);
    EXPECT_FALSE(mic->on);
    EXPECT_EQ(chunks_sent(), 0u);

    voice->toggle_mute();
    frame_at(2.5); // unmuted, but the last switch was only 0.5 s ago
    EXPECT_FALSE(mic->on);
    frame_at(3.0);
    EXPECT_TRUE(mic->on);
    EXPECT_EQ(mic->starts, 2);
    EXPECT_EQ(mic->stops, 1);
    EXPECT_EQ(mute_messages(), (std::vector<bool>{true, false}));
}

TEST_F(VoiceTest, AMutedPlayerTellsEachNewRoomOnce) {
    voice->toggle_mute(); // outside any room
    EXPECT_EQ(mute_messages(), (std::vector<bool>{true}));
    enter("lobby", "", -1, "ABCD");
    // The first true is the toggle itself, the second goes to room ABCD on entering. A new phase
    // under the same code adds nothing, while the code WXYZ adds a third.
    EXPECT_EQ(mute_messages(), (std::vector<bool>{true, true}));
    enter("roles", "", -1, "ABCD");
    EXPECT_EQ(mute_messages().size(), 2u);
    enter("lobby", "", -1, "WXYZ");
    EXPECT_EQ(mute_messages(), (std::vector<bool>{true, true, true}));
    frame_at(1.0);
    EXPECT_EQ(mic->starts, 0); // muted: the microphone is never started
}

TEST_F(VoiceTest, AMutedPlayerWhoLeavesAndComesBackToTheSameRoomTellsItAgain) {
    voice->toggle_mute();
    enter("lobby");
    // Leaving has to clear the memory of which room was told, or the same code would look like a
    // room that knows already.
    rig.say({{"t", "left"}});
    rig.poll();
    enter("lobby");
    EXPECT_EQ(mute_messages(), (std::vector<bool>{true, true, true}));
}

TEST_F(VoiceTest, MutingInsideARoomIsNotRepeatedForTheSameRoom) {
    enter("lobby");
    voice->toggle_mute();
    enter("roles");
    EXPECT_EQ(mute_messages(), (std::vector<bool>{true}));
}

TEST_F(VoiceTest, MutingWhileTheConnectionIsDownIsToldWhenTheRoomComesBack) {
    enter("lobby");
    voice->toggle_mute();
    voice->toggle_mute(); // the room knows the player is unmuted
    rig.close();
    voice->toggle_mute(); // dropped: there is no connection to carry it
    rig.at(1.0);
    rig.open();
    rig.say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok-1"}, {"resumed", true}});
    enter("lobby");
    // The new connection carries only the state that counts now, one message with true, not a
    // replay of the toggles.
    EXPECT_EQ(mute_messages(), (std::vector<bool>{true}));
}

TEST_F(VoiceTest, MutingBeforeTheSeatIsResumedIsToldWhenTheRoomComesBack) {
    enter("lobby");
    rig.close();
    rig.at(1.0);
    rig.open(); // connected again, but the seat is not resumed yet: the room does not hear this
    voice->toggle_mute();
    rig.say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok-1"}, {"resumed", true}});
    enter("lobby");
    // The first true went out before the welcome and reached no room, so sending alone must not
    // mark the room as told.
    EXPECT_EQ(mute_messages(), (std::vector<bool>{true, true}));
}

TEST_F(VoiceTest, OwnSpeakingMarkLastsFromTheLastChunkSent) {
    enter("lobby");
    frame_at(1.0);
    EXPECT_FALSE(voice->is_speaking("p1abcdef"));
    mic->speak(0.06);
    frame_at(1.0);
    mic->speak(0.06, 0.0); // silence inside the hangover is still sent
    frame_at(1.2);
    // The mark runs 0.3 s from the chunk sent at 1.2. Counted from the last voice at 1.0 it would
    // be gone by 1.3.
    rig.clock->t = 1.49;
    EXPECT_TRUE(voice->is_speaking("p1abcdef"));
    rig.clock->t = 1.5;
    EXPECT_FALSE(voice->is_speaking("p1abcdef"));
}

TEST_F(VoiceTest, AnotherSpeakerIsPlayedAfterThePrebufferAndMarkedSpeaking) {
    enter("day", "citizen", 1);
    rig.clock->t = 5.0;
    EXPECT_FALSE(voice->is_speaking("p2abcdef"));
    hear("p2abcdef", 720);
    ASSERT_EQ(playback->streams.size(), 1u);
    EXPECT_EQ(playback->rates[0], Voice::RATE);
    EXPECT_EQ(playback->streams[0]->capacity, 4800);
    EXPECT_EQ(playback->volumes[0], -3.0);
    EXPECT_TRUE(voice->is_speaking("p2abcdef"));
    frame_at(5.0);
    // 720 samples are half the prebuffer of 1440, so the stream exists but has been given nothing
    // yet.
    EXPECT_TRUE(playback->streams[0]->pushed.empty());
    hear("p2abcdef", 720);
    frame_at(5.06);
    const std::vector<float>& pushed = playback->streams[0]->pushed;
    ASSERT_EQ(pushed.size(), 1440u);
    EXPECT_EQ(pushed[0], 0.0f);
    EXPECT_FLOAT_EQ(pushed[200], mulaw::decode(128));
    rig.clock->t = 5.06 + 0.3;
    EXPECT_FALSE(voice->is_speaking("p2abcdef"));
    EXPECT_EQ(voice->queue_of("p2abcdef")->size(), 0);
    EXPECT_TRUE(voice->queue_of("p2abcdef")->buffering());
}

TEST_F(VoiceTest, SpeakersAreDroppedWhenTheyLeaveOrDisconnect) {
    enter("day");
    hear("p2abcdef", 100);
    hear("p3abcdef", 100);
    hear("zzzzzzzz", 100); // not in the room: kept until the next record
    EXPECT_EQ(voice->speakers().size(), 3u);

    // The new record drops two at once: p3abcdef is listed as disconnected and zzzzzzzz is not
    // listed.
    QJsonObject m =
        room_msg("day", QJsonArray{player("p1abcdef"), player("p2abcdef"), player("p3abcdef", false)});
    rig.say(m);
    rig.poll();
    EXPECT_EQ(voice->speakers(), (std::vector<QString>{"p2abcdef"}));
    EXPECT_EQ(std::count(playback->alive.begin(), playback->alive.end(), true), 1);

    rig.say({{"t", "left"}});
    rig.poll();
    EXPECT_TRUE(voice->speakers().empty());
    EXPECT_EQ(std::count(playback->alive.begin(), playback->alive.end(), true), 0);
    hear("p2abcdef", 100); // in no room now: ignored
    EXPECT_TRUE(voice->speakers().empty());
}

TEST_F(VoiceTest, ConnectionDownThrowsCapturedAudioAway) {
    enter("day", "citizen", 1);
    frame_at(1.0);
    rig.close(); // in a room: Net tries to get back, the room stays
    ASSERT_FALSE(net->connected());
    ASSERT_FALSE(net->room().isEmpty());
    mic->speak(0.12);
    frame_at(1.1);
    EXPECT_EQ(rig.wires.front()->sent_binary.size(), 0u);
}

TEST_F(VoiceTest, NoMicrophoneMeansListeningOnly) {
    // Set after Voice was built in SetUp(), so the test relies on the microphone being opened on a
    // frame and not in the constructor.
    mic->present = false;
    enter("day");
    frame_at(1.0);
    EXPECT_EQ(mic->starts, 0);
    hear("p2abcdef", 1440);
    frame_at(1.1);
    ASSERT_EQ(playback->streams.size(), 1u);
    EXPECT_EQ(playback->streams[0]->pushed.size(), 1440u);
}

TEST_F(VoiceTest, MicTextReadsTheStringTable) {
    Loc loc;
    loc.set_lang_silently("en");
    EXPECT_EQ(voice->mic_text(), "Mic on - tap to mute");
    enter("night", "citizen", 1);
    EXPECT_EQ(voice->mic_text(), "You can't talk right now");
    enter("night", "mafia", 1);
    EXPECT_EQ(voice->mic_text(), "Mic on - only the mafia hear you");
    voice->toggle_mute();
    EXPECT_EQ(voice->mic_text(), "Mic muted - tap to unmute");
}

class VoicePermissionTest : public VoiceTest {
protected:
    // Builds Voice once, without the permission; calling the base SetUp() would build one that has
    // it.
    void SetUp() override { make_voice(false); }
};

TEST_F(VoicePermissionTest, NothingIsRecordedUntilTheGrantArrives) {
    EXPECT_EQ(permission->requests, 1);
    EXPECT_FALSE(voice->mic_permitted());
    enter("day");
    frame_at(1.0);
    EXPECT_EQ(mic->starts, 0);
    // Answers for other permissions must be ignored. allowed stays false throughout, so the grant
    // takes effect through the handler's arguments alone.
    permission->handler("android.permission.CAMERA", true);
    EXPECT_FALSE(voice->mic_permitted());
    permission->handler("android.permission.RECORD_AUDIO", true);
    frame_at(1.1);
    EXPECT_EQ(mic->starts, 1);
}

class VoiceMixerTest : public VoiceTest {
protected:
    // Has to come before sound, which is built from it; both exist by the time SetUp() hands them
    // to MixerPlayback.
    Mixer mixer;
    Sound sound{mixer, true, [](bool) {}};
    void SetUp() override { make_voice(true, std::make_unique<MixerPlayback>(mixer, sound.voices_bus())); }
    // 0.1 s of the mixer's output.
    std::vector<float> mixed() {
        std::vector<float> out(static_cast<size_t>(mixer.rate() / 10));
        mixer.mix(out.data(), static_cast<int>(out.size()));
        return out;
    }
};

TEST_F(VoiceMixerTest, AnotherSpeakerIsHeardOnTheVoicesBusAtMinus3Db) {
    enter("day");
    const auto byte = static_cast<unsigned char>(mulaw::encode(0.25f));
    hear("p2abcdef", 1440, byte);
    frame_at(1.0);
    const std::vector<float> out = mixed();
    // Past the fade-in (96 samples at 12 kHz = 384 output samples), the level is steady.
    const float expected = mulaw::decode(byte) * Mixer::gain_of_db(-3.0);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[1000], expected, 1e-3f);
    EXPECT_NEAR(out[3000], expected, 1e-3f);
    EXPECT_NEAR(mixer.peak(), expected, 1e-3f);

    // The output's peak is what the gate expects back as echo: speech of the same level is kept out.
    frame_at(1.02);
    // The RMS of this tone is also about 0.177, no more than the echo expected at the starting
    // estimate of 1.0.
    mic->speak(0.06, 0.25);
    frame_at(1.04);
    EXPECT_EQ(chunks_sent(), 0u);

    // Voices off mutes the bus; a speaker who leaves is no longer mixed at all.
    sound.set_voices(false);
    hear("p2abcdef", 1440, byte);
    frame_at(1.1);
    for (const float v : mixed())
        ASSERT_EQ(v, 0.0f);
    // Without switching the bus back on, the silence below would say nothing about the speaker
    // being gone.
    sound.set_voices(true);
    rig.say(room_msg("day", QJsonArray{player("p1abcdef")}));
    rig.poll();
    for (const float v : mixed())
        ASSERT_EQ(v, 0.0f);
}
