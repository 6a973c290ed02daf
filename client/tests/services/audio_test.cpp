/*
 * Checks the synthesized interface sounds, the Sound service that plays them and the Mixer beneath
 * both. No audio device takes part: a test sets up buses and players, then calls pull, which mixes
 * a chosen number of frames and so moves the playing players forward by exactly that much.
 * Positions, mutes, gains and end-of-buffer behaviour can therefore be checked to the frame. Sound
 * is built on a Mixer the test owns and adds its buses there, so the Mixer is declared first and
 * outlives it.
 */
#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Mixes the next frames into a buffer of one float per frame. Calls continue where the last one
// stopped, so four pulls of 10 leave a player at 40.
std::vector<float> pull(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<size_t>(frames));
    mixer.mix(out.data(), frames);
    return out;
}

float max_abs(const std::vector<float>& v) {
    float m = 0;
    for (float x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

// A flat buffer makes every output sample equal to value / 32768 times the gain in force, so a
// single sample is enough to read a gain.
std::shared_ptr<const PcmBuffer> constant(int rate, int n, std::int16_t value) {
    return std::make_shared<const PcmBuffer>(
        PcmBuffer{rate, std::vector<std::int16_t>(static_cast<size_t>(n), value)});
}

// The sample count pins the length at 22050 Hz: 882 samples are 40 ms, 4851 are 220 ms. Only
// effects with fades set get the check on their last 4 ms.
struct EffectCase {
    const char* name;
    size_t samples;
    bool fades;
};

class SoundEffect : public testing::TestWithParam<EffectCase> {};

TEST_P(SoundEffect, HasItsSampleCountAndEndsInSilence) {
    Mixer mixer(Sound::RATE);
    Sound sound(mixer, true, {});
    const auto effect = sound.effect(GetParam().name);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->rate, Sound::RATE);
    ASSERT_EQ(effect->samples.size(), GetParam().samples);
    EXPECT_GT(*std::max_element(effect->samples.begin(), effect->samples.end()), 1000);
    const int n = static_cast<int>(effect->samples.size());
    if (GetParam().fades) {
        // Over the last 4 ms the level stays under the linear fade (|g| is at most 1.15 here).
        for (int i = n - 88; i < n; ++i) {
            // At 22050 Hz, 4 ms is 88.2 samples, hence the 88 above. The last sample has n - i =
            // 1, which gives 32767 * 0.45 * 1.15 / 88.2 + 1, about 193.
            const double bound = 32767.0 * 0.45 * 1.15 * (n - i) / (Sound::RATE * 0.004) + 1;
            EXPECT_LE(std::abs(effect->samples[static_cast<size_t>(i)]), bound) << i;
        }
        EXPECT_LE(std::abs(effect->samples.back()), 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundEffect,
                         testing::Values(EffectCase{"click", 882, true}, EffectCase{"select", 1984, false},
                                         EffectCase{"open", 2646, true}, EffectCase{"close", 2205, true},
                                         EffectCase{"confirm", 4851, false},
                                         EffectCase{"notify", 9261, false}));

TEST(Synth, ToneFollowsItsFormulaSampleBySample) {
    // The second note starts at 0.07 * 22050 = 1543.5, so index 1543 is the last sample without it
    // and 1544 the first with it. The 6 ms attack ends at 132.3, just after index 132, and 4850 is
    // the last of the 4851 samples.
    const auto s = synth::tone({{660, 0}, {990, 0.07}}, 0.22, 0.006, 0.22);
    auto expected = [](int i) {
        const double t = i / 22050.0;
        double sum = 0;
        for (auto [f, start] : {std::pair{660.0, 0.0}, std::pair{990.0, 0.07}}) {
            if (t < start) continue;
            const double lt = t - start;
            sum += std::min(1.0, lt / 0.006) * std::exp(-9 * lt) *
                   (0.8 * std::sin(2 * std::numbers::pi * f * lt) +
                    0.2 * std::sin(2 * std::numbers::pi * 2.01 * f * lt));
        }
        // The comparison is exact, so the clamp, the scale by 32767 and the truncation have to
        // match the synth's. Rounding instead would shift many samples by one.
        return static_cast<std::int16_t>(std::trunc(std::clamp(sum * 0.22, -1.0, 1.0) * 32767));
    };
    EXPECT_EQ(s[0], 0);
    for (int i : {1, 50, 132, 1543, 1544, 1545, 3000, 4850})
        EXPECT_EQ(s[static_cast<size_t>(i)], expected(i)) << i;
}

// Both limits are 32767 in size, so -32768 is not produced. Scaled, -1.5 becomes -1, where floor
// would give -2.
TEST(Synth, SamplesClampAndTruncateTowardZero) {
    EXPECT_EQ(synth::to_sample(2.0), 32767);
    EXPECT_EQ(synth::to_sample(-2.0), -32767);
    EXPECT_EQ(synth::to_sample(0.99999 / 32767), 0);
    EXPECT_EQ(synth::to_sample(-1.5 / 32767), -1);
}

TEST(SoundService, EffectsAreTheSameOnEveryRunAndNoisesDiffer) {
    Mixer a_mixer(Sound::RATE);
    Mixer b_mixer(Sound::RATE);
    Sound a(a_mixer, true, {});
    const auto click = a.effect("click")->samples;
    const auto open = a.effect("open")->samples;
    Sound b(b_mixer, true, {});
    EXPECT_EQ(b.effect("click")->samples, click);
    EXPECT_EQ(b.effect("open")->samples, open);
    // The noise generator is seeded with a number, which makes its sequence repeatable. The same
    // click shape fed by Noise(4) has to differ from key_click, so the seed really reaches the
    // samples.
    EXPECT_NE(synth::key_click(0.04, 0.45),
              synth::shaped(0.04, 0.45, [n = synth::Noise(4)](double t) mutable {
                  return n.next() * std::exp(-700.0 * t) * 0.8 +
                         std::exp(-110.0 * t) * std::sin(2 * std::numbers::pi * 1750.0 * t) * 0.35;
              }));
}

// Bus indices follow creation order. Master is already at 0, and Sound adds its voices bus before
// its effects bus, giving 1 and 2.
TEST(SoundService, BusesComeAfterTheMixersOwn) {
    Mixer mixer;
    Sound sound(mixer, true, {});
    EXPECT_EQ(mixer.bus_name(0), "Master");
    EXPECT_EQ(mixer.bus_name(sound.voices_bus()), "Voices");
    EXPECT_EQ(mixer.bus_name(sound.sfx_bus()), "Sfx");
    EXPECT_EQ(sound.voices_bus(), 1);
    EXPECT_EQ(sound.sfx_bus(), 2);
    EXPECT_TRUE(mixer.bus_limited(sound.voices_bus()));
    EXPECT_DOUBLE_EQ(mixer.bus_volume_db(sound.sfx_bus()), -8.0);
}

TEST(SoundService, AFifthEffectCutsOffTheOldestAndUnknownNamesDoNothing) {
    Mixer mixer(Sound::RATE);
    Sound sound(mixer, true, {});
    // Four plays fill the pool of four players, so the next index wraps from 3 back to 0.
    for (const char* kind : {"notify", "confirm", "select", "open"})
        sound.play(kind);
    EXPECT_EQ(sound.next_player(), 0);
    sound.play("nonsense");
    EXPECT_EQ(sound.next_player(), 0);
    // Moves all four players to position 100, well short of the shortest of them, select with 1984
    // samples. The restarted player 0 can then be told from the three left running.
    pull(mixer, 100);
    sound.play("close");
    EXPECT_EQ(sound.next_player(), 1);
    EXPECT_EQ(sound.pool_player(0).buffer(), sound.effect("close"));
    EXPECT_DOUBLE_EQ(sound.pool_player(0).position(), 0.0);
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(sound.pool_player(i).playing());
        EXPECT_DOUBLE_EQ(sound.pool_player(i).position(), 100.0);
    }
}

TEST(SoundService, ClickPlaysTenDecibelsDownOnTheSfxBus) {
    Mixer mixer(Sound::RATE);
    Sound sound(mixer, true, {});
    sound.play("click");
    const auto click = sound.effect("click")->samples;
    // Ten frames more than the click holds, so the player finishes inside this pull and the last
    // frame is silence.
    const auto out = pull(mixer, static_cast<int>(click.size()) + 10);
    // Decibels add while gains multiply: -10 for the click and -8 for the bus make -18 dB, a
    // factor of about 0.126.
    const float gain = Mixer::gain_of_db(-10.0) * Mixer::gain_of_db(-8.0);
    for (size_t i : {0u, 5u, 100u, 500u})
        EXPECT_NEAR(out[i], click[i] / 32768.0f * gain, 1e-6f) << i;
    EXPECT_FALSE(sound.pool_player(0).playing());
    EXPECT_FLOAT_EQ(out.back(), 0.0f);
    sound.play("select");
    EXPECT_DOUBLE_EQ(sound.pool_player(1).volume_db(), 0.0);
}

TEST(SoundService, VoicesOffMutesTheVoicesBusFromStartOnButEffectsSound) {
    Mixer mixer(Sound::RATE);
    Sound sound(mixer, false, {});
    EXPECT_TRUE(mixer.bus_muted(sound.voices_bus()));
    StreamPlayer* speaker = mixer.add_stream_player(sound.voices_bus(), Sound::RATE);
    // 2000 samples outlast both pulls of 500. The first silence thus comes from the mute and not
    // from an empty stream, and what is heard later can only be the effect.
    std::vector<float> loud(2000, 0.5f);
    speaker->push(loud.data(), static_cast<int>(loud.size()));
    EXPECT_FLOAT_EQ(max_abs(pull(mixer, 500)), 0.0f);
    sound.play("notify");
    EXPECT_GT(max_abs(pull(mixer, 500)), 0.01f);
}

TEST(SoundService, SetVoicesStoresTheSettingAndFollowsOnTheBus) {
    Mixer mixer;
    std::vector<bool> stored;
    Sound sound(mixer, true, [&](bool on) { stored.push_back(on); });
    sound.set_voices(false);
    EXPECT_TRUE(mixer.bus_muted(sound.voices_bus()));
    sound.set_voices(true);
    EXPECT_FALSE(mixer.bus_muted(sound.voices_bus()));
    // The callback runs once for each set_voices call, in order. Constructing Sound with voices on
    // does not call it, or a third entry would show up here.
    EXPECT_EQ(stored, (std::vector<bool>{false, true}));
    EXPECT_TRUE(sound.voices_on());
}

TEST(MixerBuses, VolumeMuteAndMasterApply) {
    Mixer mixer(1000);
    const int bus = mixer.add_bus("A");
    // Adding a bus under a name already in use returns the existing index and makes no second bus.
    EXPECT_EQ(mixer.add_bus("A"), bus);
    BufferPlayer* p = mixer.add_buffer_player(bus);
    p->set_buffer(constant(1000, 1000, 16384));
    p->play();
    EXPECT_NEAR(pull(mixer, 10)[0], 0.5f, 1e-6f);
    mixer.set_bus_volume_db(bus, -6.0);
    EXPECT_NEAR(pull(mixer, 10)[0], 0.5f * Mixer::gain_of_db(-6.0), 1e-6f);
    // Bus 0 is the master, which the output of bus A also passes through, so the two cuts of 6 dB
    // add up to 12.
    mixer.set_bus_volume_db(0, -6.0);
    EXPECT_NEAR(pull(mixer, 10)[0], 0.5f * Mixer::gain_of_db(-12.0), 1e-6f);
    mixer.set_bus_mute(bus, true);
    EXPECT_FLOAT_EQ(max_abs(pull(mixer, 10)), 0.0f);
    EXPECT_FLOAT_EQ(mixer.peak(), 0.0f);
    EXPECT_DOUBLE_EQ(p->position(), 40.0) << "a muted bus keeps its players running";
}

// The player's 12 dB is a gain of about 3.98, which lifts the 0.9 wave to roughly 3.6, far over
// full scale. The lower bound of 0.8 keeps a limiter that merely silences the bus from passing.
TEST(MixerBuses, TheLimiterHoldsTheCeilingAndThePeakIsReported) {
    Mixer mixer(8000);
    const int bus = mixer.add_bus("Voices");
    mixer.set_bus_limiter(bus, true);
    StreamPlayer* s = mixer.add_stream_player(bus, 8000);
    std::vector<float> wave(4000);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = 0.9f * std::sin(static_cast<float>(i) * 0.3f);
    s->push(wave.data(), 4000);
    s->set_volume_db(12.0);
    const auto out = pull(mixer, 2000);
    EXPECT_LE(max_abs(out), Mixer::LIMIT_CEILING + 1e-6f);
    EXPECT_GT(max_abs(out), 0.8f);
    EXPECT_FLOAT_EQ(mixer.peak(), max_abs(out));
    mixer.set_bus_limiter(bus, false);
    EXPECT_FLOAT_EQ(max_abs(pull(mixer, 500)), 1.0f) << "unlimited, the output clips at full scale";
}

// For example, output 5 lies a quarter of the way from 4000 to 8000, which is 5000. Five samples
// span four intervals, or 16 outputs. The fifth stays queued as the start of the next interval, so
// output resumes at 16000 once 20000 arrives.
TEST(MixerPlayers, AStreamIsResampledToTheMixerRate) {
    Mixer mixer(48000);
    StreamPlayer* s = mixer.add_stream_player(0, 12000);
    const std::vector<std::int16_t> ramp{0, 4000, 8000, 12000, 16000};
    s->push(ramp.data(), 5);
    const auto out = pull(mixer, 20);
    // Four output samples per input sample, interpolated linearly; then it waits for more.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(out[static_cast<size_t>(i)], i * 1000 / 32768.0f, 1e-5f) << i;
    for (int i = 16; i < 20; ++i)
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(i)], 0.0f);
    EXPECT_EQ(s->queued(), 1);
    const std::vector<std::int16_t> more{20000};
    s->push(more.data(), 1);
    EXPECT_NEAR(pull(mixer, 1)[0], 16000 / 32768.0f, 1e-5f);
}

// Two pushes of 70 make 140 samples, so 40 have to go to meet the cap of 100, before any mixing
// takes place.
TEST(MixerPlayers, AStalledStreamKeepsOnlyItsNewestSamples) {
    Mixer mixer(8000);
    StreamPlayer* s = mixer.add_stream_player(0, 8000);
    s->set_max_queued(100);
    std::vector<float> block(70, 0.25f);
    s->push(block.data(), 70);
    s->push(block.data(), 70);
    EXPECT_EQ(s->queued(), 100);
}

TEST(MixerPlayers, ABufferAtAnotherRateLastsItsDuration) {
    Mixer mixer(44100);
    BufferPlayer* p = mixer.add_buffer_player(0);
    // 2205 samples at 22050 Hz last 0.1 s, which is 4410 frames at 44100 Hz. The player is still
    // running after 4409 and stops with the next one.
    p->set_buffer(constant(22050, 2205, 1000));
    p->play();
    pull(mixer, 4409);
    EXPECT_TRUE(p->playing());
    pull(mixer, 1);
    EXPECT_FALSE(p->playing());
}

} // namespace
