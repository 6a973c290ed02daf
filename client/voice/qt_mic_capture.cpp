/*
 * Reads the default microphone and turns its bytes into interleaved stereo floats. open() settles
 * the format and builds the source, which start() and stop() then switch on and off. take() drains
 * what has arrived, and bytes that do not fill a whole frame wait in partial_ for the next call.
 * io_ belongs to the source and doubles as the running flag.
 */
#include "voice/qt_mic_capture.h"

#include "diag/log.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

namespace {

// Integer formats are scaled by half their range, so an Int16 of -32768 becomes -1 and 16384
// becomes 0.5. Float passes unchanged, and an unknown format reads as silence.
float sample_at(const char* p, QAudioFormat::SampleFormat format) {
    switch (format) {
    case QAudioFormat::UInt8:
        // Unsigned samples are centred on 128; the cast keeps bytes above 127 from turning
        // negative where char is signed.
        return (static_cast<float>(static_cast<unsigned char>(*p)) - 128.0f) / 128.0f;
    case QAudioFormat::Int16: {
        std::int16_t v;
        // Copied, because p need not be aligned for the sample type.
        std::memcpy(&v, p, sizeof v);
        return static_cast<float>(v) / 32768.0f;
    }
    case QAudioFormat::Int32: {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
    case QAudioFormat::Float: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default:
        return 0.0f;
    }
}

} // namespace

QtMicCapture::QtMicCapture() = default;

QtMicCapture::~QtMicCapture() {
    if (source_) source_->stop();
}

bool QtMicCapture::open() {
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull()) {
        Log::warn(QStringLiteral("no microphone; voice chat only listens"));
        return false;
    }
    QAudioFormat format = input.preferredFormat();
    if (format.sampleRate() < MIN_RATE) format.setSampleRate(FALLBACK_RATE);
    if (format.sampleFormat() == QAudioFormat::Unknown) format.setSampleFormat(QAudioFormat::Int16);
    if (format.channelCount() < 1) format.setChannelCount(1);
    // The replacements above may have produced a format the device refuses, so the final one is
    // checked.
    if (!input.isFormatSupported(format)) {
        Log::warn(QStringLiteral("the microphone offers no usable format; voice chat only listens"));
        return false;
    }
    format_ = format;
    source_ = std::make_unique<QAudioSource>(input, format_);
    source_->setBufferSize(format_.bytesForDuration(static_cast<qint64>(FRAGMENT_SECONDS * 1e6)));
    return true;
}

void QtMicCapture::start() {
    if (!source_ || io_) return;
    partial_.clear();
    // A fresh start: nothing captured before it is delivered.
    io_ = source_->start();
    if (!io_ || source_->error() != QAudio::NoError) {
        if (!start_warned_) {
            Log::warn(QStringLiteral("cannot start the microphone (error %1)")
                          .arg(static_cast<int>(source_->error())));
            start_warned_ = true;
        }
        // With io_ null, running() stays false and a later start() can try again.
        source_->stop();
        io_ = nullptr;
        return;
    }
    start_warned_ = false;
    io_->readAll();
}

void QtMicCapture::stop() {
    if (!source_ || !io_) return;
    source_->stop();
    io_ = nullptr;
}

void QtMicCapture::take(std::vector<float>& stereo) {
    if (!io_) return;
    partial_.append(io_->readAll());
    // After a stall only the newest second matters; older audio would only add delay.
    const qsizetype most = format_.bytesForDuration(static_cast<qint64>(BUFFER_SECONDS * 1e6));
    const int frame_bytes = std::max(1, format_.bytesPerFrame());
    // Only whole frames are cut, so the channels stay in step: with 4-byte frames, an excess of 10
    // bytes removes 8.
    if (partial_.size() > most) partial_.remove(0, (partial_.size() - most) / frame_bytes * frame_bytes);
    to_stereo(partial_, format_, stereo);
}

void QtMicCapture::to_stereo(QByteArray& raw, const QAudioFormat& format, std::vector<float>& stereo) {
    const int frame_bytes = format.bytesPerFrame();
    const int channels = format.channelCount();
    // An invalid format would divide by zero below, so its bytes are dropped.
    if (frame_bytes <= 0 || channels <= 0) {
        raw.clear();
        return;
    }
    const int sample_bytes = frame_bytes / channels;
    const qsizetype frames = raw.size() / frame_bytes;
    const QAudioFormat::SampleFormat kind = format.sampleFormat();
    const char* p = raw.constData();
    stereo.reserve(stereo.size() + static_cast<size_t>(2 * frames));
    for (qsizetype f = 0; f < frames; ++f, p += frame_bytes) {
        const float left = sample_at(p, kind);
        const float right = channels > 1 ? sample_at(p + sample_bytes, kind) : left;
        stereo.push_back(left);
        stereo.push_back(right);
    }
    raw.remove(0, frames * frame_bytes);
}
