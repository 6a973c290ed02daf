#include "game/table_memory.h"

#include "net/room_state.h"

using gt::RoomState;

TableMemory& TableMemory::shared() {
    static TableMemory memory;
    return memory;
}

void TableMemory::enter_(const QString& code) {
    if (code == code_) return;
    code_ = code;
    shown_.fill(QString());
}

bool TableMemory::first_time(const QString& code, Moment moment, const QString& key) {
    enter_(code);
    QString& shown = shown_[size_t(moment)];
    if (shown == key) return false;
    shown = key;
    return true;
}

void TableMemory::mark(const QString& code, Moment moment, const QString& key) {
    enter_(code);
    shown_[size_t(moment)] = key;
}

QString TableMemory::passage_key(const QJsonObject& room) {
    return QStringLiteral("%1/%2/%3")
        .arg(RoomState::phase(room, QString()))
        .arg(RoomState::round(room))
        .arg(RoomState::deadline(room));
}

ChatHistory& ChatHistory::shared() {
    static ChatHistory history;
    return history;
}

void ChatHistory::enter(const QString& code) {
    if (code == code_) return;
    code_ = code;
    lines_.clear();
}

void ChatHistory::add(const QJsonObject& line) {
    lines_.push_back(line);
    while (lines_.size() > size_t(MAX_LINES))
        lines_.pop_front();
}
