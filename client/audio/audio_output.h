#pragma once

#include "audio/mixer.h"

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

class QAudioSink;
class QIODevice;

// Plays the mixer on the default output through one QAudioSink, topping its buffer up with
// freshly mixed samples every few milliseconds (Qt 6.4's PulseAudio sink stalls in pull mode). Where
// there is no output device (or it cannot be opened), the mixer runs on in silence at the same
// pace, so players still finish and queues still drain.
class AudioOutput : public QObject {
    Q_OBJECT

public:
    explicit AudioOutput(Mixer& mixer, QObject* parent = nullptr);
    ~AudioOutput() override;

    void start();
    bool audible() const { return audible_; }

private:
    static constexpr int FEED_MS = 5;
    static constexpr int BUFFER_MS = 60;

    void go_silent_(const QString& why);
    void feed_();
    void drain_silently_();

    Mixer& mixer_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* sink_io_ = nullptr;
    int channels_ = 1;
    QTimer feed_timer_;
    std::vector<std::int16_t> block_;
    QTimer silent_timer_;
    QElapsedTimer silent_clock_;
    qint64 silent_frames_ = 0;
    std::vector<float> scratch_;
    bool audible_ = false;
};
