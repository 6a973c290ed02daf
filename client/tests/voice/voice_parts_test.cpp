/*
 * Checks the building blocks of voice chat one at a time, without network, sound device or clock:
 * µ-law coding, resampling to 12 kHz, the echo gate, the playback queue, the talk rule and the
 * conversion of captured bytes to stereo floats. Times and levels are passed in as plain numbers,
 * so limits can be hit exactly. The downsampler, gate and queue carry state from call to call, so
 * the order of calls inside a test is part of what it checks.
 */
#include "voice/downsampler.h"
#include "voice/mulaw.h"
#include "voice/qt_mic_capture.h"
#include "voice/speaker_queue.h"
#include "voice/talk_rule.h"
#include "voice/voice_gate.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <cmath>
#include <cstring>

// --- µ-law -------------------------------------------------------------------------------------

TEST(Mulaw, ReferenceValues) {
    EXPECT_EQ(mulaw::encode(0.0f), 255);
    EXPECT_EQ(mulaw::decode(255), 0.0f);
    EXPECT_EQ(mulaw::encode(1.0f), 128);
    EXPECT_EQ(mulaw::decode(128), 32124.0f / 32768.0f);
    EXPECT_EQ(mulaw::encode(-1.0f), 0);
    EXPECT_EQ(mulaw::decode(0), -32124.0f / 32768.0f);
    // 0.5 scales to 16383, and the µ-law bias of 132 makes it 16515, just past 16384: top segment
    // 7, lowest step 0. That is 0x70, stored inverted as 0x8F, or 143.
    EXPECT_EQ(mulaw::encode(0.5f), 143);
}

TEST(Mulaw, OutOfRangeAndNanAreClamped) {
    EXPECT_EQ(mulaw::encode(3.0f), 128);
    EXPECT_EQ(mulaw::encode(-3.0f), 0);
    // NaN fails ordered comparisons, so a clamp built from them can let it through; it has to end
    // up as the silence byte.
    EXPECT_EQ(mulaw::encode(std::nanf("")), 255);
}

TEST(Mulaw, ScalingIsExactBeforeTheCut) {
    // The float nearest 4/32767 lies just below it: times 32767 and cut towards zero that is 3
    // (byte 255), though a float product rounds up to 4 (byte 254).
    EXPECT_EQ(mulaw::encode(4.0f / 32767.0f), 255);
    // The cut gives -3, which shares the lowest step with 0 but keeps its sign bit, so the byte is
    // 127 and not 255.
    EXPECT_EQ(mulaw::encode(-4.0f / 32767.0f), 127);
}

TEST(Mulaw, EveryByteSurvivesARoundTrip) {
    for (int u = 0; u < 256; ++u) {
        const auto byte = static_cast<std::uint8_t>(u);
        const float value = mulaw::decode(byte);
        EXPECT_EQ(mulaw::decode_table()[static_cast<size_t>(u)], value) << u;
        // 127 is "negative zero", which comes back as the one silence byte.
        EXPECT_EQ(mulaw::encode(value), u == 127 ? 255 : u) << u;
    }
}

TEST(Mulaw, ChunkEncodesEachSample) {
    const float samples[] = {0.0f, 1.0f, -1.0f, 0.5f};
    const QByteArray bytes = mulaw::encode_chunk(samples, 4);
    ASSERT_EQ(bytes.size(), 4);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 255);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 128);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 143);
}

// --- resampling --------------------------------------------------------------------------------

TEST(Downsampler, AveragesBothChannelsOverEachStep) {
    // The ratio is input frames per output sample. feed() counts frames, not floats: these 16
    // floats are 8 left-right pairs, so 2 samples come out.
    Downsampler down(4.0);
    // Eight frames: the first four average 0.25, the next four 0.75 (left and right differ).
    const std::vector<float> stereo = {0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f,
                                       1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f};
    std::vector<float> out;
    down.feed(stereo.data(), 8, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.75f);
}

TEST(Downsampler, StateCarriesOverBetweenPieces) {
    std::vector<float> stereo;
    for (int i = 0; i < 441; ++i) {
        const float v = std::sin(static_cast<float>(i) * 0.1f);
        stereo.push_back(v);
        stereo.push_back(-0.5f * v);
    }
    Downsampler whole(44100.0 / 12000.0);
    std::vector<float> at_once;
    whole.feed(stereo.data(), 441, at_once);

    // A step is 3.675 frames, so nearly all of the 63 pieces of 7 frames end inside one, and the
    // part-filled step must survive until the next call. 441 / 3.675 gives 120 samples either way.
    Downsampler pieces(44100.0 / 12000.0);
    std::vector<float> in_pieces;
    for (int start = 0; start < 441; start += 7)
        pieces.feed(stereo.data() + 2 * start, std::min(7, 441 - start), in_pieces);

    EXPECT_EQ(at_once.size(), 120u);
    ASSERT_EQ(in_pieces.size(), at_once.size());
    for (size_t i = 0; i < at_once.size(); ++i)
        EXPECT_FLOAT_EQ(in_pieces[i], at_once[i]) << i;
}

TEST(Downsampler, OneSecondAtCommonRatesGivesTheVoiceRate) {
    for (const int rate : {16000, 22050, 44100, 48000, 96000}) {
        const std::vector<float> stereo(static_cast<size_t>(2 * rate), 0.1f);
        Downsampler down(static_cast<double>(rate) / 12000.0);
        std::vector<float> out;
        down.feed(stereo.data(), rate, out);
        // Adding up a ratio such as 16000 / 12000 = 1.333... can leave the last step just short of
        // complete, hence the tolerance of one sample.
        EXPECT_NEAR(static_cast<double>(out.size()), 12000.0, 1.0) << rate;
    }
}

TEST(Downsampler, ResetDropsTheHalfFilledAccumulator) {
    Downsampler down(4.0);
    const std::vector<float> loud(6, 1.0f);
    const std::vector<float> quiet(8, 0.0f);
    std::vector<float> out;
    // Three loud frames fill three quarters of a step. Without the reset the first quiet frame
    // would complete it and out[0] would be 0.75; the size would be 1 either way, so only the
    // value tells.
    down.feed(loud.data(), 3, out);
    down.reset();
    down.feed(quiet.data(), 4, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], 0.0f);
}

// --- gate --------------------------------------------------------------------------------------

TEST(VoiceGate, WorkedExamples) {
    VoiceGate gate;
    // Estimate 1.0, loudspeakers at 0.3, microphone at 0.3: the measurement equals the estimate.
    EXPECT_FALSE(gate.is_voice(0.3, 0.3));
    EXPECT_DOUBLE_EQ(gate.coupling(), 1.0);
    // Silent loudspeakers: only the floor of 0.015 counts, and the estimate is not touched.
    EXPECT_FALSE(gate.is_voice(0.01, 0.0));
    EXPECT_TRUE(gate.is_voice(0.02, 0.0));
    EXPECT_TRUE(gate.is_voice(0.015, 0.0));
    EXPECT_DOUBLE_EQ(gate.coupling(), 1.0);
}

TEST(VoiceGate, CouplingFallsFastAndRisesSlowly) {
    VoiceGate gate;
    gate.is_voice(0.05, 0.5); // measured 0.1
    // The estimate moves 15 percent of the gap on the way down and 2 percent on the way up: 1.0
    // falls to 0.865, then a measurement of 4.0 lifts it only to about 0.928.
    EXPECT_DOUBLE_EQ(gate.coupling(), 1.0 + (0.1 - 1.0) * 0.15);
    const double before = gate.coupling();
    gate.is_voice(2.0, 0.5); // measured 4.0
    EXPECT_DOUBLE_EQ(gate.coupling(), before + (4.0 - before) * 0.02);
}

TEST(VoiceGate, MeasurementIsClampedAndNeedsAudibleSpeakers) {
    VoiceGate low;
    low.is_voice(0.0, 0.5); // measured 0, clamped to 0.05
    EXPECT_DOUBLE_EQ(low.coupling(), 1.0 + (0.05 - 1.0) * 0.15);
    VoiceGate high;
    high.is_voice(100.0, 0.5); // measured 200, clamped to 4.0
    EXPECT_DOUBLE_EQ(high.coupling(), 1.0 + (4.0 - 1.0) * 0.02);
    VoiceGate quiet;
    quiet.is_voice(0.5, 0.02); // not above 0.02: no measurement
    EXPECT_DOUBLE_EQ(quiet.coupling(), 1.0);
}

TEST(VoiceGate, SpeechOverLoudPlaybackOpensOnceTheEstimateHasFallen) {
    VoiceGate gate;
    // The room is quiet at the microphone while the loudspeakers play: the estimate falls...
    for (int i = 0; i < 30; ++i)
        gate.is_voice(0.01, 0.3);
    // 0.01 / 0.3 is clamped to 0.05, and each call closes 15 percent of the gap, so 30 calls give
    // about 0.05 + 0.95 * 0.85^30 = 0.057. At the starting estimate of 1.0, speech of 0.2 would
    // lie below the expected echo of 0.3.
    EXPECT_LT(gate.coupling(), 0.1);
    // ...so that speech well above the echo gets through.
    EXPECT_TRUE(gate.is_voice(0.2, 0.3));
}

TEST(EchoLevels, DecibelsBecomeLinearAndOldPeaksAreForgotten) {
    EXPECT_EQ(EchoLevels::linear_of_db(-80.0), 0.0);
    EXPECT_EQ(EchoLevels::linear_of_db(-INFINITY), 0.0);
    EXPECT_NEAR(EchoLevels::linear_of_db(-6.0), 0.501, 0.001);
    EXPECT_DOUBLE_EQ(EchoLevels::linear_of_db(0.0), 1.0);

    EchoLevels levels;
    EXPECT_EQ(levels.loudest(), 0.0);
    levels.note(1.0, 0.0);
    levels.note(1.2, -20.0);
    EXPECT_DOUBLE_EQ(levels.loudest(), 1.0);
    levels.note(1.4, -20.0);
    EXPECT_DOUBLE_EQ(levels.loudest(), 1.0); // 0.4 s old: still remembered
    levels.note(1.41, -90.0);
    // The peak noted at 1.0 is now 0.41 s old and drops out. The -20 dB notes from 1.2 and 1.4
    // remain, and -20 dB is 0.1.
    EXPECT_NEAR(levels.loudest(), 0.1, 1e-9);
}

// --- jitter queue ------------------------------------------------------------------------------

namespace {

QByteArray bytes_of(int count, unsigned char value) {
    return QByteArray(count, static_cast<char>(value));
}
constexpr unsigned char LOUD = 128; // the largest positive sample
const float LOUD_VALUE = mulaw::decode(LOUD);

} // namespace

TEST(SpeakerQueue, WaitsForThePrebufferThenFadesIn) {
    SpeakerQueue queue;
    std::vector<float> out;
    queue.append(bytes_of(1439, LOUD));
    // One sample short of the 1440 prebuffer (0.12 s at 12 kHz), take() hands out nothing but
    // keeps what it holds, so a single further sample is enough.
    queue.take(4800, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(queue.buffering());

    queue.append(bytes_of(1, LOUD));
    queue.take(4800, out);
    ASSERT_EQ(out.size(), 1440u);
    // The fade is a straight ramp over 96 samples, 8 ms: sample 0 is silent, 48 is at half level
    // and 96 is the first at full level.
    for (int i = 0; i < 96; ++i)
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(i)], LOUD_VALUE * static_cast<float>(i) / 96.0f) << i;
    EXPECT_FLOAT_EQ(out[96], LOUD_VALUE);
    EXPECT_FLOAT_EQ(out.back(), LOUD_VALUE);
}

TEST(SpeakerQueue, PushesOnlyWhatTheBufferHasRoomFor) {
    SpeakerQueue queue;
    queue.append(bytes_of(2000, LOUD));
    std::vector<float> out;
    // The first argument is the room in the output buffer. 500 samples already cover the fade, so
    // the next take has to start at full level.
    queue.take(500, out);
    EXPECT_EQ(out.size(), 500u);
    EXPECT_EQ(queue.size(), 1500);
    EXPECT_FALSE(queue.buffering());
    // Playing on: below the prebuffer now, but no new wait and no second fade.
    out.clear();
    queue.take(1000, out);
    ASSERT_EQ(out.size(), 1000u);
    EXPECT_FLOAT_EQ(out[0], LOUD_VALUE);
}

TEST(SpeakerQueue, DrainedQueueBuffersAgainAndTheNextBurstFadesIn) {
    SpeakerQueue queue;
    queue.append(bytes_of(1440, LOUD));
    std::vector<float> out;
    // Emptying the queue puts it back to buffering: the next 720 samples wait, and the 720 after
    // them fill the prebuffer and restart the ramp from 0.
    queue.take(4800, out);
    EXPECT_TRUE(queue.buffering());

    out.clear();
    queue.append(bytes_of(720, LOUD));
    queue.take(4800, out);
    EXPECT_TRUE(out.empty());
    queue.append(bytes_of(720, LOUD));
    queue.take(4800, out);
    ASSERT_EQ(out.size(), 1440u);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[48], LOUD_VALUE * 0.5f);
}

TEST(SpeakerQueue, ABurstBeyondHalfASecondKeepsOnlyTheNewest) {
    SpeakerQueue queue;
    QByteArray burst = bytes_of(1000, 0); // oldest: the largest negative sample
    burst += bytes_of(6000, LOUD);
    // 7000 samples meet a limit of 6000, so the 1000 at the front go. They are negative and would
    // show up below if the newest were dropped instead.
    queue.append(burst);
    EXPECT_EQ(queue.size(), 6000);
    std::vector<float> out;
    queue.take(6000, out);
    ASSERT_EQ(out.size(), 6000u);
    for (size_t i = 96; i < out.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], LOUD_VALUE) << i;
}

// --- talk rule ---------------------------------------------------------------------------------

namespace {

struct TalkCase {
    const char* phase; // nullptr: no phase field; "-": no room at all
    // Must not be nullptr, since room_of() reads its first character; an empty string stands for
    // no role.
    const char* role;
    int alive; // 1, 0, or -1 for absent
    bool may_talk;
};

QJsonObject room_of(const TalkCase& c) {
    if (c.phase && std::strcmp(c.phase, "-") == 0) return {};
    QJsonObject you;
    if (*c.role) you.insert("role", c.role);
    if (c.alive >= 0) you.insert("alive", c.alive == 1);
    QJsonObject room{{"t", "room"}, {"code", "ABCD"}, {"you", you}};
    if (c.phase) room.insert("phase", c.phase);
    return room;
}

} // namespace

TEST(TalkRule, EveryPhaseRoleAndLife) {
    // Outside night, day and vote even the dead may talk. Night is for the mafia, day and vote for
    // any role; in those three alive 0 silences, while a missing alive counts as living.
    const TalkCase cases[] = {
        {"-", "", -1, true},
        {nullptr, "", -1, true},
        {"lobby", "", 0, true},
        {"roles", "citizen", 1, true},
        {"roles", "mafia", 0, true},
        {"night", "mafia", 1, true},
        {"night", "mafia", -1, true},
        {"night", "mafia", 0, false},
        {"night", "citizen", 1, false},
        {"night", "detective", 1, false},
        {"night", "doctor", 1, false},
        {"night", "", 1, false},
        {"day", "citizen", 1, true},
        {"day", "mafia", -1, true},
        {"day", "doctor", 0, false},
        {"vote", "detective", 1, true},
        {"vote", "mafia", 0, false},
        {"result", "citizen", 0, true},
        {"ended", "citizen", 0, true},
        {"ended", "mafia", 0, true},
    };
    for (const TalkCase& c : cases) {
        const QJsonObject room = room_of(c);
        const QString role = room.value("you").toObject().value("role").toString();
        EXPECT_EQ(talk_rule::can_talk(room, role), c.may_talk)
            << (c.phase ? c.phase : "(none)") << " " << c.role << " alive=" << c.alive;
    }
}

TEST(TalkRule, MicTextFollowsMuteThenRuleThenPhase) {
    const QJsonObject night{{"phase", "night"}};
    const QJsonObject day{{"phase", "day"}};
    // The arguments are muted, allowed and room. Mute outranks the rule, and the phase matters
    // only once both let the player talk.
    EXPECT_EQ(talk_rule::mic_text_key(true, false, night), "mic_off");
    EXPECT_EQ(talk_rule::mic_text_key(true, true, day), "mic_off");
    EXPECT_EQ(talk_rule::mic_text_key(false, false, day), "mic_not_now");
    EXPECT_EQ(talk_rule::mic_text_key(false, true, night), "mic_mafia");
    EXPECT_EQ(talk_rule::mic_text_key(false, true, day), "mic_on");
    EXPECT_EQ(talk_rule::mic_text_key(false, true, QJsonObject{}), "mic_on");
}

// --- capture format ----------------------------------------------------------------------------

TEST(MicFormat, MonoInt16IsDoubledAndAPartialFrameWaits) {
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // Samples are divided by 32768, so 16384 gives 0.5. Of the 5 bytes, to_stereo() removes the
    // two whole 2-byte frames from raw and leaves the fifth to be completed by the next read.
    const std::int16_t samples[] = {16384, -32768};
    QByteArray raw(reinterpret_cast<const char*>(samples), sizeof samples);
    raw.append('\x01');
    std::vector<float> stereo;
    QtMicCapture::to_stereo(raw, format, stereo);
    EXPECT_EQ(stereo, (std::vector<float>{0.5f, 0.5f, -1.0f, -1.0f}));
    EXPECT_EQ(raw.size(), 1);
}

TEST(MicFormat, FloatChannelsBeyondTheSecondAreIgnored) {
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(3);
    format.setSampleFormat(QAudioFormat::Float);
    // A frame is three floats here, so the reader must step by the channel count; stepping by two
    // would pair 0.9 with 0.1.
    const float samples[] = {0.25f, -0.5f, 0.9f, 0.1f, 0.2f, 0.3f};
    QByteArray raw(reinterpret_cast<const char*>(samples), sizeof samples);
    std::vector<float> stereo;
    QtMicCapture::to_stereo(raw, format, stereo);
    EXPECT_EQ(stereo, (std::vector<float>{0.25f, -0.5f, 0.1f, 0.2f}));
    EXPECT_TRUE(raw.isEmpty());
}
