#pragma once

#include "net/socket.h"

#include <QObject>
#include <QWebSocket>

#include <deque>

// Socket over QWebSocket. Qt delivers frames and state changes as signals; they are queued here
// and handed out when Net polls.
class WebSocketTransport : public QObject, public Socket {
    Q_OBJECT

public:
    explicit WebSocketTransport(QObject* parent = nullptr);
    ~WebSocketTransport() override;

    bool open(const QUrl& url) override;
    State state() const override { return state_; }
    bool next_frame(SocketFrame& out) override;
    void send_text(const QByteArray& utf8) override;
    void send_binary(const QByteArray& data) override;
    int close_code() const override;
    void abandon() override;

private:
    QWebSocket* ws_;
    State state_ = State::Closed;
    bool opened_ = false;
    int code_ = CODE_NEVER_OPENED;
    std::deque<SocketFrame> frames_;
};
