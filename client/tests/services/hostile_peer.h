#pragma once

// A WebSocket peer on 127.0.0.1 that plays a broken or hostile game server: it sends whatever frames a
// test queues (malformed JSON, wrong types, huge values, binary frames of any size, floods), and, once told
// to behave, answers the way the game server does for a short walk into a room.

#include "net/message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <vector>

// One frame to send: text (UTF-8, not necessarily JSON) or binary.
struct HostileFrame {
    bool binary = false;
    QByteArray data;
};

class HostilePeer : public QObject {
    Q_OBJECT

public:
    static constexpr auto SPEAKER = "p2abcdef";

    QWebSocketServer server{QStringLiteral("hostile"), QWebSocketServer::NonSecureMode};
    std::unique_ptr<QWebSocket> peer;
    int connections = 0;
    // While false, the answer to the first `auth` is the queued frames instead of `me`, and later ones go
    // unanswered (a `welcome` in the barrage makes the client sign in again).
    bool behaving = false;
    bool barrage_sent = false;
    std::vector<HostileFrame> barrage;
    QStringList received;
    QByteArray voice_in;

    bool listen() {
        connect(&server, &QWebSocketServer::newConnection, this, [this] {
            peer.reset(server.nextPendingConnection());
            ++connections;
            // Frames up to the client's own limit go out whole.
            peer->setOutgoingFrameSize(4u << 20);
            connect(peer.get(), &QWebSocket::textMessageReceived, this, &HostilePeer::on_text);
            connect(peer.get(), &QWebSocket::binaryMessageReceived, this,
                    [this](const QByteArray& b) { voice_in = b; });
            say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok-" + QString::number(connections)}});
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }

    void say(const QJsonObject& m) { send({false, Msg::encode(m)}); }
    void send(const HostileFrame& frame) {
        if (!peer) return;
        if (frame.binary)
            peer->sendBinaryMessage(frame.data);
        else
            peer->sendTextMessage(QString::fromUtf8(frame.data));
    }

    void on_text(const QString& text) {
        const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString type = Msg::type(m);
        received << type;
        if (type == "auth" && !behaving) {
            if (barrage_sent) return;
            barrage_sent = true;
            for (const HostileFrame& frame : barrage)
                send(frame);
        } else if (type == "auth") {
            say({{"t", "me"},
                 {"tag", 4217},
                 {"google", false},
                 {"photo", ""},
                 {"progress", QJsonObject{{"level", 3}}}});
        } else if (type == "quick" && behaving) {
            say({{"t", "room"},
                 {"code", "QRST"},
                 {"phase", "lobby"},
                 {"players", QJsonArray{QJsonObject{{"id", "p1abcdef"}, {"name", "Layla"}, {"host", true}},
                                        QJsonObject{{"id", SPEAKER}, {"name", "Omar"}}}},
                 {"you", QJsonObject{{"role", QJsonValue::Null}}}});
            peer->sendBinaryMessage(QByteArray(SPEAKER) + QByteArray(720, '\x7f'));
        }
    }
};
