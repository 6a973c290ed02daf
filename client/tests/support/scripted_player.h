#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// A second player for end-to-end tests: a bare WebSocket client of its own account that speaks the
// protocol as JSON, so a test can befriend, invite or message the client under test.
class ScriptedPlayer {
public:
    ScriptedPlayer(const QString& url, const QString& name);
    ~ScriptedPlayer();

    const QString& account() const;
    // Connects and signs in; true once the server answered with `me`.
    bool sign_in(int timeout_ms);
    void send(const QJsonObject& message);
    // Waits for a message of that type (and matching `accept` when given); the latest such message.
    QJsonObject wait_for(const QString& type, int timeout_ms, const std::function<bool(const QJsonObject&)>& accept = {});
    const QList<QJsonObject>& received() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
