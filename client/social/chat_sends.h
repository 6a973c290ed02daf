#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The chat's sends that wait for the server's answer: each under its reference, with the exact
// payload sent and when it was sent (0 once it has failed).
class PendingSends {
public:
    static constexpr qint64 SEND_TIMEOUT_MS = 20000;

    // Makes the next reference ("r<now>_<n>"), puts it into the payload as `ref` and records the send.
    QString add(QJsonObject& payload, qint64 now_ms);
    bool has(const QString& ref) const { return sends_.contains(ref); }
    bool failed(const QString& ref) const { return has(ref) && sends_.value(ref).sent_at == 0; }
    QJsonObject payload(const QString& ref) const { return sends_.value(ref).payload; }
    QStringList refs() const { return sends_.keys(); }

    // Marks a waiting send failed; false when it was unknown or had already failed.
    bool fail(const QString& ref);
    // The sends older than the time-out at `now_ms`, marked failed.
    QStringList expire(qint64 now_ms);
    // Sends stamped again with the same payload (and reference); the payload to send.
    QJsonObject retry(const QString& ref, qint64 now_ms);
    void forget(const QString& ref) { sends_.remove(ref); }

private:
    struct Send {
        QJsonObject payload;
        qint64 sent_at = 0;
    };
    QHash<QString, Send> sends_;
    int next_ = 1;
};

namespace chat_text {

// "HH:MM" in the device's local time (with its own daylight-saving rules) for a UTC `created_at`
// whose first 19 characters are YYYY-MM-DDTHH:MM:SS; the current local time for anything shorter.
QString local_clock(const QString& created_at);

} // namespace chat_text
