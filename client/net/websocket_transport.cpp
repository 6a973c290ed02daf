/*
 * Adapts the signals of a QWebSocket to an interface that is polled. Signal handlers update the
 * state and append to a frame queue, and the caller drains that queue with next_frame, so nothing
 * arrives unless the Qt event loop runs.
 */
#include "net/websocket_transport.h"

WebSocketTransport::WebSocketTransport(QObject* parent)
    : QObject(parent)
    , ws_(new QWebSocket()) {
    ws_->setReadBufferSize(INBOUND_BUFFER);
    ws_->setMaxAllowedIncomingMessageSize(INBOUND_BUFFER);
    ws_->setMaxAllowedIncomingFrameSize(INBOUND_BUFFER);
    ws_->setOutgoingFrameSize(OUTBOUND_BUFFER);
    connect(ws_, &QWebSocket::connected, this, [this] {
        opened_ = true;
        state_ = State::Open;
    });
    connect(ws_, &QWebSocket::disconnected, this, [this] {
        // An attempt that never opened keeps the initial CODE_NEVER_OPENED.
        if (opened_) code_ = static_cast<int>(ws_->closeCode());
        state_ = State::Closed;
    });
    connect(ws_, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) {
                // An error on a socket that is still connected leaves the state alone; only one
                // that ends the connection closes it.
                if (ws_->state() == QAbstractSocket::UnconnectedState) state_ = State::Closed;
            });
    connect(ws_, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        frames_.push_back({false, text.toUtf8()});
    });
    connect(ws_, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& data) {
        frames_.push_back({true, data});
    });
}

WebSocketTransport::~WebSocketTransport() {
    abandon();
}

bool WebSocketTransport::open(const QUrl& url) {
    if (!ws_ || !url.isValid() ||
        (url.scheme() != QLatin1String("ws") && url.scheme() != QLatin1String("wss")) ||
        url.host().isEmpty()) {
        return false;
    }
    state_ = State::Connecting;
    ws_->open(url);
    return true;
}

bool WebSocketTransport::next_frame(SocketFrame& out) {
    if (frames_.empty()) return false;
    out = std::move(frames_.front());
    frames_.pop_front();
    return true;
}

void WebSocketTransport::send_text(const QByteArray& utf8) {
    // Text sent before the socket is open, or after it has closed, is dropped without notice.
    if (state_ == State::Open) ws_->sendTextMessage(QString::fromUtf8(utf8));
}

void WebSocketTransport::send_binary(const QByteArray& data) {
    if (state_ == State::Open) ws_->sendBinaryMessage(data);
}

int WebSocketTransport::close_code() const {
    return code_;
}

void WebSocketTransport::abandon() {
    if (!ws_) return;
    // Signals are cut first so that closing cannot call back into this object. The socket has no
    // parent, so deleteLater is what frees it, and the null pointer makes a second call, such as
    // the destructor's, do nothing.
    ws_->disconnect(this);
    frames_.clear();
    state_ = State::Closed;
    // The close handshake finishes on its own; nobody waits for it.
    ws_->close();
    ws_->deleteLater();
    ws_ = nullptr;
}
