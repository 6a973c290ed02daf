#pragma once

#include "net/clock.h"
#include "net/socket.h"

#include <QUrl>

#include <deque>
#include <memory>
#include <vector>

// A fake clock and fake sockets for a real Net, so every timing edge can be walked by hand and the
// screen harness can script a server.

struct FakeClock : MonoClock {
    double t = 0.0;
    double now() const override { return t; }
};

// What one fake socket saw and will report; outlives the socket, which Net frees.
struct FakeWire {
    Socket::State state = Socket::State::Connecting;
    QUrl url;
    std::deque<SocketFrame> incoming;
    std::vector<QByteArray> sent_text;
    std::vector<QByteArray> sent_binary;
    int code = 1000;
    bool abandoned = false;
};

class FakeSocket : public Socket {
public:
    FakeSocket(std::shared_ptr<FakeWire> wire, bool can_start)
        : wire_(std::move(wire))
        , can_start_(can_start) {}
    bool open(const QUrl& url) override {
        wire_->url = url;
        return can_start_;
    }
    State state() const override { return wire_->state; }
    bool next_frame(SocketFrame& out) override {
        if (wire_->incoming.empty()) return false;
        out = wire_->incoming.front();
        wire_->incoming.pop_front();
        return true;
    }
    void send_text(const QByteArray& utf8) override { wire_->sent_text.push_back(utf8); }
    void send_binary(const QByteArray& data) override { wire_->sent_binary.push_back(data); }
    int close_code() const override { return wire_->code; }
    void abandon() override { wire_->abandoned = true; }

private:
    std::shared_ptr<FakeWire> wire_;
    bool can_start_;
};

