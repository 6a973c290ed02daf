#pragma once

#include "voice/voice_audio.h"

#include <QAudioFormat>
#include <QByteArray>

#include <memory>

class QAudioSource;
class QIODevice;

// The default input through QAudioSource, at the device's own rate, in push mode: the source
// buffers up to a second, and take() reads what has arrived without waiting.
class QtMicCapture : public MicCapture {
public:
    static constexpr double BUFFER_SECONDS = 1.0;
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
};
