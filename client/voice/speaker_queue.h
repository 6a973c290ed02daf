#pragma once

#include <QByteArray>

#include <deque>
#include <vector>

// One remote speaker's jitter buffer: decoded samples wait here until the playback stream has
// room. Playback starts (and restarts after running dry) only once PREBUFFER samples are queued,
// fading in over FADE_IN samples so that a gap never clicks; the queue never holds more than
// MAX_QUEUE samples, which bounds the delay.
class SpeakerQueue {
public:
    static constexpr int PREBUFFER = 1440;
    static constexpr int MAX_QUEUE = 6000;
    static constexpr int FADE_IN = 96;

    // µ-law bytes, decoded through the table; only the newest MAX_QUEUE samples are kept.
    void append(const QByteArray& ulaw);
    // Moves up to room samples into out (appending); nothing while still buffering.
    void take(int room, std::vector<float>& out);

    bool buffering() const { return buffering_; }
    int size() const { return static_cast<int>(queue_.size()); }

private:
    std::deque<float> queue_;
    bool buffering_ = true;
};
