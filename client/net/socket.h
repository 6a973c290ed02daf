#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>

struct SocketFrame {
    bool binary = false;
    QByteArray data;
};

// The one WebSocket connection as Net sees it: polled once per frame, never waited on.
class Socket {
public:
    enum class State { Connecting, Open, Closing, Closed };

    static constexpr int INBOUND_BUFFER = 1 << 21;
    static constexpr int OUTBOUND_BUFFER = 1 << 20;
    // Close code reported for an attempt that never opened ("abnormal closure").
    static constexpr int CODE_NEVER_OPENED = 1006;

    virtual ~Socket() = default;
    // Starts connecting; false when the attempt cannot even start.
    virtual bool open(const QUrl& url) = 0;
    virtual State state() const = 0;
    // Takes the oldest frame that has arrived; false when none is waiting.
    virtual bool next_frame(SocketFrame& out) = 0;
    virtual void send_text(const QByteArray& utf8) = 0;
    virtual void send_binary(const QByteArray& data) = 0;
    virtual int close_code() const = 0;
    // Closes without waiting; the socket is never polled again.
    virtual void abandon() = 0;
};

using SocketFactory = std::function<std::unique_ptr<Socket>()>;
