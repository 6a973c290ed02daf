/*
 * Times the processor cost of handling voice one chunk at a time: encoding, decoding through the
 * playback queue, gating, and the whole way from captured stereo to encoded bytes. The input is a
 * synthetic signal built before each timed loop, so making it is not measured. Results pass
 * through DoNotOptimize, without which the compiler could drop the work. An item is one chunk in
 * every benchmark, so their rates can be compared.
 */
#include "voice/downsampler.h"
#include "voice/mulaw.h"
#include "voice/speaker_queue.h"
#include "voice/voice_gate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// At the 12000 samples a second used by speech_like, 720 samples last 60 ms.
constexpr int CHUNK = 720;

// Adds a low and a high tone. Their amplitudes sum to 0.4, so the samples stay well inside the
// range of -1 to 1.
std::vector<float> speech_like(int count) {
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = i / 12000.0;
        samples[static_cast<size_t>(i)] =
            static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(2 * M_PI * 1730 * t));
    }
    return samples;
}

void encode_chunk(benchmark::State& state) {
    const std::vector<float> samples = speech_like(CHUNK);
    for (auto _ : state) {
        QByteArray bytes = mulaw::encode_chunk(samples.data(), CHUNK);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(encode_chunk);

void decode_chunk(benchmark::State& state) {
    const std::vector<float> samples = speech_like(CHUNK);
    const QByteArray bytes = mulaw::encode_chunk(samples.data(), CHUNK);
    SpeakerQueue queue;
    std::vector<float> out;
    out.reserve(CHUNK);
    for (auto _ : state) {
        // Decoding into the jitter queue and moving it out to the playback, as each frame does.
        queue.append(bytes);
        queue.append(bytes);
        out.clear();
        // Takes out as much as the two appends put in, so the queue does not grow from one
        // iteration to the next.
        queue.take(2 * CHUNK, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.SetLabel("per item: one chunk decoded, queued and taken");
}
BENCHMARK(decode_chunk);

void gate_chunk(benchmark::State& state) {
    const std::vector<float> samples = speech_like(CHUNK);
    VoiceGate gate;
    for (auto _ : state) {
        // The level is computed inside the loop, so its cost is part of the figure. For this
        // signal it comes to about 0.22.
        double sum = 0.0;
        for (const float s : samples)
            sum += static_cast<double>(s) * s;
        benchmark::DoNotOptimize(gate.is_voice(std::sqrt(sum / CHUNK), 0.1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(gate_chunk);

// 60 ms captured at 48 kHz stereo down to one sent chunk: resampling, RMS, gate and encoding.
void send_path_chunk(benchmark::State& state) {
    // 2880 samples are 60 ms at 48 kHz, and a ratio of 4 brings them down to one chunk of 720.
    const std::vector<float> mono = speech_like(4 * CHUNK);
    std::vector<float> stereo;
    for (const float s : mono) {
        stereo.push_back(s);
        stereo.push_back(s);
    }
    // The downsampler and the gate are made once and keep their state across iterations, as in an
    // unbroken capture.
    Downsampler down(4.0);
    VoiceGate gate;
    std::vector<float> pending;
    pending.reserve(CHUNK);
    for (auto _ : state) {
        pending.clear();
        down.feed(stereo.data(), 4 * CHUNK, pending);
        double sum = 0.0;
        for (const float s : pending)
            sum += static_cast<double>(s) * s;
        const bool voice = gate.is_voice(std::sqrt(sum / CHUNK), 0.0);
        QByteArray bytes = mulaw::encode_chunk(pending.data(), CHUNK);
        benchmark::DoNotOptimize(voice);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(send_path_chunk);

} // namespace

BENCHMARK_MAIN();
