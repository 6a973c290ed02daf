/*
 * Decodes packets into a queue and releases samples as playback finds room. buffering_ links the
 * two sides: take() clears it once enough is queued and sets it again on running dry.
 */
#include "voice/speaker_queue.h"

#include "voice/mulaw.h"

#include <algorithm>

void SpeakerQueue::append(const QByteArray& ulaw) {
    const mulaw::DecodeTable& table = mulaw::decode_table();
    for (const char byte : ulaw)
        queue_.push_back(table[static_cast<unsigned char>(byte)]);
    // The oldest samples go: 720 added to 5800 make 6520, so 520 are dropped.
    if (size() > MAX_QUEUE) queue_.erase(queue_.begin(), queue_.begin() + (size() - MAX_QUEUE));
}

void SpeakerQueue::take(int room, std::vector<float>& out) {
    if (buffering_) {
        if (size() < PREBUFFER) return;
        buffering_ = false;
        const int fade = std::min(FADE_IN, size());
        for (int i = 0; i < fade; ++i)
            queue_[static_cast<size_t>(i)] *= static_cast<float>(i) / FADE_IN;
    }
    const int n = std::clamp(room, 0, size());
    out.insert(out.end(), queue_.begin(), queue_.begin() + n);
    queue_.erase(queue_.begin(), queue_.begin() + n);
    if (queue_.empty()) buffering_ = true;
}
