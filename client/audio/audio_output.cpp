/*
 * Moves mixed samples to the default audio device, or discards them at the same rate when the
 * device cannot be used. Starting picks a format, opens the sink and runs a timer that fills
 * whatever space the sink has free. A failure to open, or a later stop with an error, stops that
 * timer and starts the silent one, so the mixer keeps advancing.
 */
#include "audio/audio_output.h"

#include "diag/log.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

AudioOutput::AudioOutput(Mixer& mixer, QObject* parent)
    : QObject(parent)
    , mixer_(mixer) {
    feed_timer_.setTimerType(Qt::PreciseTimer);
    feed_timer_.setInterval(FEED_MS);
    connect(&feed_timer_, &QTimer::timeout, this, &AudioOutput::feed_);
    silent_timer_.setInterval(20);
    connect(&silent_timer_, &QTimer::timeout, this, &AudioOutput::drain_silently_);
}

AudioOutput::~AudioOutput() {
    // Stopped here, while the timers that the stateChanged handler may touch still exist; they are
    // destroyed before sink_.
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
    // Mono is tried first because the mix is mono; for a stereo-only device the mixer copies each
    // sample to both channels.
    if (!output.isFormatSupported(format)) format.setChannelCount(2);
    if (!output.isFormatSupported(format)) {
        go_silent_(QStringLiteral("audio output does not take %1 Hz 16-bit").arg(mixer_.rate()));
        return;
    }
    channels_ = format.channelCount();
    sink_ = std::make_unique<QAudioSink>(output, format);
    // Short enough for a click to feel immediate, long enough to ride out a slow frame.
    sink_->setBufferSize(mixer_.rate() * BUFFER_MS / 1000 * 2 * channels_);
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError) {
            go_silent_(
                QStringLiteral("audio output stopped (error %1)").arg(static_cast<int>(sink_->error())));
        }
    });
    sink_io_ = sink_->start();
    if (!sink_io_ || sink_->error() != QAudio::NoError) {
        go_silent_(
            QStringLiteral("cannot open the audio output (error %1)").arg(static_cast<int>(sink_->error())));
        return;
    }
    audible_ = true;
    feed_timer_.start();
}

void AudioOutput::feed_() {
    if (!sink_ || !sink_io_) return;
    // A frame is one 16-bit sample per channel, so 1000 free bytes in stereo are 250 frames of 4
    // bytes. The division rounds down, which keeps a frame from being split.
    const int frame_bytes = 2 * channels_;
    const auto frames = static_cast<int>(sink_->bytesFree() / frame_bytes);
    if (frames <= 0) return;
    block_.resize(static_cast<size_t>(frames * channels_));
    mixer_.mix(block_.data(), frames, channels_);
    sink_io_->write(reinterpret_cast<const char*>(block_.data()), static_cast<qint64>(frames) * frame_bytes);
}

void AudioOutput::go_silent_(const QString& why) {
    // One failure can be reported both by the sink's signal and by the check in start(); the
    // running timer marks that the switch has already happened. The sink object is kept, since
    // this can run inside its own signal.
    if (silent_timer_.isActive()) return;
    feed_timer_.stop();
    sink_io_ = nullptr;
    Log::warn(why + QStringLiteral("; sound runs silently"));
    audible_ = false;
    silent_clock_.start();
    silent_frames_ = 0;
    silent_timer_.start();
}

void AudioOutput::drain_silently_() {
    // Counted from the clock rather than from timer ticks, so late ticks do not add up to drift.
    // At 48000 Hz, 20 ms after the start 960 frames are due.
    const qint64 due = silent_clock_.elapsed() * mixer_.rate() / 1000;
    // At most one second is mixed in one go. After a 3 second stall at 48000 Hz, 48000 frames are
    // mixed and the other 96000 are skipped, because silent_frames_ still moves up to due.
    const auto frames = static_cast<int>(std::min<qint64>(due - silent_frames_, mixer_.rate()));
    if (frames <= 0) return;
    scratch_.resize(static_cast<size_t>(frames));
    mixer_.mix(scratch_.data(), frames);
    silent_frames_ = due;
}
