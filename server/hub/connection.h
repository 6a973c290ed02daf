#pragma once

// The hub's view of one client connection. The transport implements it; every call may come from the hub
// thread or a game thread and must only hand the work to the connection's network thread.

#include <memory>
#include <string>
#include <vector>

namespace gt::hub {

// Receives relayed voice frames (already prefixed with the speaker's id). Called from other connections'
// network threads, so it must be safe to call from any thread.
class VoiceSink {
public:
    virtual ~VoiceSink() = default;
    virtual void deliver_voice(std::shared_ptr<const std::string> frame) = 0;
};

// Who hears one speaker now. Swapped whole on the speaker's connection; relaying never takes a lock.
struct VoiceRoute {
    std::string speaker; // the 8-byte id that prefixes every relayed frame
    std::vector<std::weak_ptr<VoiceSink>> listeners;
};

class Connection : public VoiceSink {
public:
    virtual void send_text(std::string text) = 0;
    // The same bytes may go to many peers: a transport that queues shared buffers takes them as they are.
    virtual void send_shared(std::shared_ptr<const std::string> text) { send_text(*text); }
    // Texts in their order, handed over together: one hop to the connection's thread for all of them.
    virtual void send_batch(std::vector<std::shared_ptr<const std::string>> texts) {
        for (auto& text : texts)
            send_shared(std::move(text));
    }
    // Sends what is queued, then closes.
    virtual void close_after_flush() = 0;
    // nullptr: the speaker may not talk now.
    virtual void set_voice_route(std::shared_ptr<const VoiceRoute> route) = 0;
};

} // namespace gt::hub
