#pragma once

#include "audio/mixer.h"

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

class QAudioSink;
class MixerDevice;

// Plays the mixer on the default output through one QAudioSink that pulls mixed samples. Where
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
    void go_silent_(const QString& why);
    void drain_silently_();

    Mixer& mixer_;
    std::unique_ptr<MixerDevice> device_;
    std::unique_ptr<QAudioSink> sink_;
    QTimer silent_timer_;
    QElapsedTimer silent_clock_;
    qint64 silent_frames_ = 0;
    std::vector<float> scratch_;
    bool audible_ = false;
};
