#pragma once

#include "voice/voice_audio.h"

#include <QAudioFormat>
#include <QByteArray>

#include <memory>

class QAudioSource;
class QIODevice;

// The default input through QAudioSource, at the device's own rate, in push mode: take() reads
// what has arrived without waiting and hands out at most the newest second of it.
class QtMicCapture : public MicCapture {
public:
    static constexpr double BUFFER_SECONDS = 1.0;
    // The source's buffer size is also the piece in which the system delivers audio (on
    // PulseAudio it becomes the fragment size), so it is kept short: it adds straight to latency.
    static constexpr double FRAGMENT_SECONDS = 0.02;
    // The capture must run at least at the voice rate; below it a common rate is asked for.
    static constexpr int MIN_RATE = 12000;
    static constexpr int FALLBACK_RATE = 48000;

    QtMicCapture();
    ~QtMicCapture() override;

    bool open() override;
    int rate() const override { return format_.sampleRate(); }
    void start() override;
    void stop() override;
    bool running() const override { return io_ != nullptr; }
    void take(std::vector<float>& stereo) override;

    // Whole frames of raw device bytes in format to interleaved stereo floats (mono is doubled,
    // channels beyond the second are ignored). A trailing partial frame stays in raw.
    static void to_stereo(QByteArray& raw, const QAudioFormat& format, std::vector<float>& stereo);

private:
    QAudioFormat format_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
    QByteArray partial_;
    // Voice retries a failed start every second; one warning is enough.
    bool start_warned_ = false;
};
