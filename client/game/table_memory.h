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
    enum class Moment { Banner, Reveal, Result };

    static TableMemory& shared();

    // True the first time a moment with that key is asked for in the room; it then counts as shown.
    // A moment of the same kind with another key (the next phase, the next vote) is new again.
    bool first_time(const QString& code, Moment moment, const QString& key);
    // Marks the moment shown without asking.
    void mark(const QString& code, Moment moment, const QString& key);

    // A key naming one passage through a phase: the same phase, round and deadline are the same
    // passage, whatever record of it is read.
    static QString passage_key(const QJsonObject& room);

private:
    void enter_(const QString& code);

    QString code_;
    std::array<QString, 3> shown_;
};

// The table chat's history: the last lines of the room, replayed into every game screen of it.
class ChatHistory {
public:
    static constexpr int MAX_LINES = 60;

    static ChatHistory& shared();

    // A game screen is built for a room: another room's lines are dropped.
    void enter(const QString& code);
    void add(const QJsonObject& line);
    const std::deque<QJsonObject>& lines() const { return lines_; }
    const QString& code() const { return code_; }

private:
    QString code_;
    std::deque<QJsonObject> lines_;
};
