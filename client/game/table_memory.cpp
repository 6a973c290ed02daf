/*
 * Remembers what was shown and said in one room at a time, in two objects that live as long as the
 * program. TableMemory's calls that take a code pass through enter_ first, so another room's
 * phase, round and keys are wiped before they are read. ChatHistory makes its own check, by code
 * and game number.
 */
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
    // An empty last phase makes the next observe count a new game. game_ is not reset, so the
    // numbers go on rising from room to room.
    last_phase_.clear();
    last_round_ = 0;
    shown_.fill(QString());
    dismissed_.fill(QString());
}

int TableMemory::observe(const QString& code, const QJsonObject& room) {
    enter_(code);
    const QString phase = RoomState::phase(room, QString());
    const qint64 round = RoomState::round(room);
    const bool ended = last_phase_ == QLatin1String("ended");
    // Only the change into "roles" counts, so a repeated record of the deal stays in the same
    // game.
    const bool next_game = last_phase_.isEmpty() ||
                           (phase == QLatin1String("roles") && last_phase_ != QLatin1String("roles")) ||
                           (ended && phase != QLatin1String("ended")) || round < last_round_;
    if (next_game) ++game_;
    last_phase_ = phase;
    last_round_ = round;
    return game_;
}

bool TableMemory::first_time(const QString& code, Moment moment, const QString& key) {
    enter_(code);
    QString& shown = shown_[size_t(moment)];
    // One key is kept per kind of moment: asking for A, B and A again answers true three times.
    if (shown == key) return false;
    shown = key;
    return true;
}

void TableMemory::mark(const QString& code, Moment moment, const QString& key) {
    enter_(code);
    shown_[size_t(moment)] = key;
}

void TableMemory::dismiss(const QString& code, Moment moment, const QString& key) {
    enter_(code);
    dismissed_[size_t(moment)] = key;
}

bool TableMemory::dismissed(const QString& code, Moment moment, const QString& key) {
    enter_(code);
    return dismissed_[size_t(moment)] == key;
}

QString TableMemory::passage_key(const QJsonObject& room, int game) {
    return QStringLiteral("%1/%2/%3/%4")
        .arg(game)
        .arg(RoomState::phase(room, QString()))
        .arg(RoomState::round(room))
        .arg(RoomState::deadline(room));
}

ChatHistory& ChatHistory::shared() {
    static ChatHistory history;
    return history;
}

void ChatHistory::enter(const QString& code, int game) {
    if (code != code_) {
        code_ = code;
        game_ = game;
        after_a_game_ = false;
        lines_.clear();
        return;
    }
    if (game == game_) return;
    // Game 0 stands for no earlier game: going from 0 to 4 sets no divider, from 4 to 5 does.
    after_a_game_ = game_ != 0;
    game_ = game;
    lines_.clear();
}

void ChatHistory::add(const QJsonObject& line) {
    lines_.push_back(line);
    while (lines_.size() > size_t(MAX_LINES))
        lines_.pop_front();
}
