#pragma once

#include <QJsonObject>
#include <QString>

#include <array>
#include <deque>

// What outlives one game screen: a screen is rebuilt from the same record after a language change,
// and must neither replay what it already showed nor lose the table chat. Both are kept per room
// code, class-wide, for the whole run.
class TableMemory {
public:
    enum class Moment { Banner, Reveal, Result, GameOver };

    static TableMemory& shared();

    // Follows the room's records and gives the number of the game the record belongs to. A record
    // that cannot continue the game seen so far starts the next one: the deal of roles after any
    // other phase, a lower round, any phase after the end. The number never repeats within a room.
    int observe(const QString& code, const QJsonObject& room);
    int game() const { return game_; }

    // True the first time a moment with that key is asked for in the room; it then counts as shown.
    // A moment of the same kind with another key (the next phase, the next vote) is new again.
    bool first_time(const QString& code, Moment moment, const QString& key);
    // Marks the moment shown without asking.
    void mark(const QString& code, Moment moment, const QString& key);
    // The player closed the moment's layer: a rebuilt screen does not open it again for that key.
    void dismiss(const QString& code, Moment moment, const QString& key);
    bool dismissed(const QString& code, Moment moment, const QString& key);

    // A key naming one passage through a phase of one game: the same game, phase, round and
    // deadline are the same passage, whatever record of it is read.
    static QString passage_key(const QJsonObject& room, int game);

private:
    void enter_(const QString& code);

    QString code_;
    int game_ = 0;
    QString last_phase_;
    qint64 last_round_ = 0;
    std::array<QString, 4> shown_;
    std::array<QString, 4> dismissed_;
};

// The table chat's history: the last lines of the room's current game, replayed into every game
// screen of it. A new game in the room drops the lines of the one before and opens with a divider.
class ChatHistory {
public:
    static constexpr int MAX_LINES = 60;

    static ChatHistory& shared();

    // A game screen is built for a room's game: another room's or game's lines are dropped.
    void enter(const QString& code, int game = 0);
    void add(const QJsonObject& line);
    const std::deque<QJsonObject>& lines() const { return lines_; }
    const QString& code() const { return code_; }
    // Whether this game followed another in the same room (the panel shows a divider first).
    bool after_a_game() const { return after_a_game_; }

private:
    QString code_;
    int game_ = 0;
    bool after_a_game_ = false;
    std::deque<QJsonObject> lines_;
};
