#pragma once

// A connection's frames waiting to be written, in order. Unlike std::deque, an empty queue owns no memory,
// and an idle connection is most of the connections a server holds.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gt::net {

struct Outgoing {
    // What goes out besides the messages: control frames, and the handshake's answer, written as it is.
    enum class Kind : std::uint8_t { message, close, pong, raw };

    std::shared_ptr<const std::string> data; // shared by every connection the same bytes go to
    bool binary = false;
    Kind kind = Kind::message;

    bool is_text() const { return kind == Kind::message && !binary; }
    bool is_voice() const { return kind == Kind::message && binary; }
};

class SendQueue {
public:
    bool empty() const { return head_ == items_.size(); }
    std::size_t size() const { return items_.size() - head_; }
    const Outgoing& front() const { return items_[head_]; }
    const Outgoing& at(std::size_t waiting) const { return items_[head_ + waiting]; }
    void push(Outgoing out) { items_.push_back(std::move(out)); }

    void pop() {
        items_[head_++].data.reset();
        if (empty()) {
            clear();
        } else if (head_ >= 64 && head_ * 2 >= items_.size()) {
            // A long backlog drains from the front: move the rest down now and then, not at every pop.
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }

    void clear() {
        std::vector<Outgoing>().swap(items_);
        head_ = 0;
    }

    // Removes the frames `drop` picks, from the `skip`-th waiting one on; returns the bytes removed.
    template <typename Pick> std::size_t remove_if(std::size_t skip, Pick drop) {
        std::size_t removed = 0, kept = head_ + skip;
        for (std::size_t i = kept; i < items_.size(); ++i) {
            if (drop(items_[i])) {
                removed += items_[i].data->size();
                continue;
            }
            if (kept != i) items_[kept] = std::move(items_[i]);
            ++kept;
        }
        items_.resize(kept);
        return removed;
    }

private:
    std::vector<Outgoing> items_;
    std::size_t head_ = 0;
};

} // namespace gt::net
