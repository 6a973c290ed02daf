#include "audio/audio_output.h"

#include "diag/log.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

// The sink pulls from this device; every read mixes as many samples as it asks for.
class MixerDevice : public QIODevice {
public:
    MixerDevice(Mixer& mixer, int channels) : mixer_(mixer), channels_(channels) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 16; }

protected:
    qint64 readData(char* data, qint64 max_size) override {
        const qint64 frame_bytes = 2 * channels_;
        const auto frames = static_cast<int>(max_size / frame_bytes);
        mixer_.mix(reinterpret_cast<std::int16_t*>(data), frames, channels_);
        return frames * frame_bytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    Mixer& mixer_;
    int channels_;
};

AudioOutput::AudioOutput(Mixer& mixer, QObject* parent) : QObject(parent), mixer_(mixer) {
    silent_timer_.setInterval(20);
    connect(&silent_timer_, &QTimer::timeout, this, &AudioOutput::drain_silently_);
}

AudioOutput::~AudioOutput() {
    if (sink_) sink_->stop();
}

void AudioOutput::start() {
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        go_silent_(QStringLiteral("no audio output device"));
        return;
    }
    QAudioFormat format;
    format.setSampleRate(mixer_.rate());
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    if (!output.isFormatSupported(format)) format.setChannelCount(2);
    if (!output.isFormatSupported(format)) {
        go_silent_(QStringLiteral("audio output does not take %1 Hz 16-bit").arg(mixer_.rate()));
        return;
    }
    device_ = std::make_unique<MixerDevice>(mixer_, format.channelCount());
    device_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(output, format);
    // About 40 ms of buffer: short enough for a click to feel immediate.
    sink_->setBufferSize(mixer_.rate() / 25 * 2 * format.channelCount());
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError) {
            go_silent_(QStringLiteral("audio output stopped (error %1)").arg(static_cast<int>(sink_->error())));
        }
    });
    sink_->start(device_.get());
    if (sink_->error() != QAudio::NoError) {
        go_silent_(QStringLiteral("cannot open the audio output (error %1)").arg(static_cast<int>(sink_->error())));
        return;
    }
    audible_ = true;
}

void AudioOutput::go_silent_(const QString& why) {
    if (silent_timer_.isActive()) return;
    Log::warn(why + QStringLiteral("; sound runs silently"));
    audible_ = false;
    silent_clock_.start();
    silent_frames_ = 0;
    silent_timer_.start();
}

void AudioOutput::drain_silently_() {
    const qint64 due = silent_clock_.elapsed() * mixer_.rate() / 1000;
    const auto frames = static_cast<int>(std::min<qint64>(due - silent_frames_, mixer_.rate()));
    if (frames <= 0) return;
    scratch_.resize(static_cast<size_t>(frames));
    mixer_.mix(scratch_.data(), frames);
    silent_frames_ = due;
}
