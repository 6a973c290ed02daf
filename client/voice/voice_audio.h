#pragma once

#include <memory>
#include <vector>

// The microphone as voice chat sees it: polled once per frame, never waited on.
class MicCapture {
public:
    virtual ~MicCapture() = default;
    // Prepares the default input; false where there is no microphone (voice then sends nothing).
    virtual bool open() = 0;
    // Frames per second of what take() gives; valid after a successful open().
    virtual int rate() const = 0;
    // Starts capturing, after throwing away whatever was captured before.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
    // Appends every stereo frame (interleaved left, right, in -1..1) captured since the last call.
    virtual void take(std::vector<float>& stereo) = 0;
};

// One remote speaker's playback: a stream of mono samples at the voice rate with a bounded buffer
// that the audio output drains on its own. Destroying it stops the playback.
class SpeakerStream {
public:
    virtual ~SpeakerStream() = default;
    // How many samples the buffer can take now.
    virtual int room() const = 0;
    virtual void push(const float* samples, int count) = 0;
};

// Where other players' voices are played, and how loud the output is.
class VoicePlayback {
public:
    virtual ~VoicePlayback() = default;
    // A new stream at rate samples per second holding at most buffer_samples, played at volume_db.
    virtual std::unique_ptr<SpeakerStream> open_stream(int rate, int buffer_samples, double volume_db) = 0;
    // The output's latest peak level in dB (-inf or very low for silence).
    virtual double peak_db() const = 0;
};
