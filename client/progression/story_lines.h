#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace gt {

// A finished game's story (a `game_story` message) told round by round in the interface language:
// each night's outcome, each day's votes and who went out, departures where they happened.
struct StoryPart {
    enum class Kind { night, day };
    Kind kind = Kind::night;
    int round = 0;
    QString heading;   // "Night 2"
    QStringList lines; // what happened, in order
    QStringList votes; // a day's votes: one row per player voted against, then the abstentions
};

class StoryLines {
public:
    static QList<StoryPart> of(const QJsonObject& story);
    // A day's votes as rows: against whom, how many and by whom; then who abstained.
    static QStringList vote_rows(const QJsonObject& story, const QJsonArray& votes);
    // The name a seat is shown by: its name, or "a deleted player".
    static QString seat_name(const QJsonObject& story, int seat);
};

} // namespace gt
