/*
 * Speaks JSON text messages over one WebSocket and keeps everything received, in order of arrival.
 * The constructor only prepares the handlers and the identity; sign_in opens the connection and
 * has to succeed before other messages are sent. Messages and ping ticks are handled by the Qt
 * event loop, so they move only while the test is in a wait.
 */
#include "support/scripted_player.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>

struct ScriptedPlayer::Parts {
    QString url;
    QString name;
    QString account = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString secret;
    QWebSocket socket;
    QList<QJsonObject> received;
    // Pings as a client does, so the server keeps an idle player.
    QTimer ping;
};

ScriptedPlayer::ScriptedPlayer(const QString& url, const QString& name)
    : parts_(std::make_unique<Parts>()) {
    parts_->url = url;
    parts_->name = name;
    // Four 64-bit numbers, each padded to 16 hex digits, give 64 characters; without the padding
    // the length would vary.
    for (int i = 0; i < 4; ++i)
        parts_->secret += QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    QObject::connect(&parts_->socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
        // Text that is not a JSON object is stored as an empty object, so it still counts in
        // received().
        parts_->received << QJsonDocument::fromJson(text.toUtf8()).object();
    });
    parts_->ping.setInterval(20000);
    QObject::connect(&parts_->ping, &QTimer::timeout, [this] { send({{"t", "ping"}}); });
    parts_->ping.start();
}

ScriptedPlayer::~ScriptedPlayer() {
    parts_->socket.close();
}

const QString& ScriptedPlayer::account() const {
    return parts_->account;
}

const QList<QJsonObject>& ScriptedPlayer::received() const {
    return parts_->received;
}

// The time-out applies to connecting and to the answer separately, so a failing call can take
// twice as long.
bool ScriptedPlayer::sign_in(int timeout_ms) {
    parts_->socket.open(QUrl(parts_->url));
    if (!QTest::qWaitFor([this] { return parts_->socket.state() == QAbstractSocket::ConnectedState; }, timeout_ms))
        return false;
    send({{"t", "auth"}, {"account", parts_->account}, {"secret", parts_->secret}, {"name", parts_->name},
          {"gender", "m"}, {"country", "jo"}, {"avatar", 3}, {"show_online", true}, {"allow_join", true}});
    return !wait_for(QStringLiteral("me"), timeout_ms).isEmpty();
}

void ScriptedPlayer::send(const QJsonObject& message) {
    parts_->socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

// Messages are not used up: one that came before the call satisfies it at once, and `accept` can
// tell a new one apart. After a time-out the result is an empty object.
QJsonObject ScriptedPlayer::wait_for(const QString& type, int timeout_ms,
                                     const std::function<bool(const QJsonObject&)>& accept) {
    QJsonObject found;
    (void)QTest::qWaitFor(
        [&] {
            // The search runs from the newest message back, so the latest match wins.
            for (auto it = parts_->received.crbegin(); it != parts_->received.crend(); ++it)
                if (it->value(QStringLiteral("t")).toString() == type && (!accept || accept(*it))) {
                    found = *it;
                    return true;
                }
            return false;
        },
        timeout_ms);
    return found;
}
