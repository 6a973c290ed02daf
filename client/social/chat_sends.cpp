/*
 * Tracks chat sends by reference while they wait, fail or are retried, and formats message times
 * as local clock text. A sent_at of 0 means failed, so real times are raised to at least 1; a
 * failed send keeps its payload for a retry.
 */
#include "social/chat_sends.h"

#include <QDateTime>
#include <QTimeZone>

QString PendingSends::add(QJsonObject& payload, qint64 now_ms) {
    const QString ref = QStringLiteral("r%1_%2").arg(now_ms).arg(next_++);
    payload.insert(QStringLiteral("ref"), ref);
    sends_.insert(ref, Send{payload, std::max<qint64>(now_ms, 1)});
    return ref;
}

bool PendingSends::fail(const QString& ref) {
    auto it = sends_.find(ref);
    if (it == sends_.end() || it->sent_at == 0) return false;
    it->sent_at = 0;
    return true;
}

QStringList PendingSends::expire(qint64 now_ms) {
    QStringList out;
    // Failed sends are passed over, so each time-out is reported once. An age of exactly 20000 ms
    // still waits.
    for (auto it = sends_.begin(); it != sends_.end(); ++it)
        if (it->sent_at != 0 && now_ms - it->sent_at > SEND_TIMEOUT_MS) out << it.key();
    for (const QString& ref : out)
        fail(ref);
    return out;
}

QJsonObject PendingSends::retry(const QString& ref, qint64 now_ms) {
    auto it = sends_.find(ref);
    if (it == sends_.end()) return {};
    it->sent_at = std::max<qint64>(now_ms, 1);
    return it->payload;
}

namespace chat_text {

QString local_clock(const QString& created_at) {
    QDateTime when;
    if (created_at.size() >= 19) {
        when = QDateTime::fromString(created_at.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // Declares the parsed digits to be UTC without shifting them; toLocalTime does the shift,
        // so 12:00 reads 14:00 two hours ahead.
        when.setTimeZone(QTimeZone::utc());
    }
    if (!when.isValid()) when = QDateTime::currentDateTimeUtc();
    return when.toLocalTime().toString(QStringLiteral("HH:mm"));
}

} // namespace chat_text
