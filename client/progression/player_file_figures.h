#pragma once

#include "gloamtide/catalogue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace gt {

// The numbers and texts of the player file, read from the progress record and the leaderboard
// answers; pure, so that each rule is tested without a screen.
struct FileBar {
    double fraction = 0;
    QString text;

    // Experience toward the next level: "%d / %d XP".
    static FileBar xp(const QJsonObject& progress);
    // Rating within the rank: "%d / %d RP", or "%d RP" and full at the top rank.
    static FileBar rank(const QJsonObject& progress);
};

struct AchievementCard {
    bool earned = false;
    bool hidden = false; // a secret one not yet earned
    QString name;
    QString description;
    QString progress; // "%d / %d" with the counter capped at the target; "" when earned or hidden
    QString glyph;

    static AchievementCard of(const catalogue::Achievement& a, const QJsonObject& progress);
};

// What the board of one scope shows: at most 100 rows, and below them the player's own place when
// the rows do not include it.
struct BoardPlan {
    static constexpr int MAX_ROWS = 100;
    enum class Own { nothing, row, play_ranked };

    QJsonArray rows;
    bool empty = false;
    Own own = Own::nothing;
    int own_place = 0;
    QJsonObject me;

    static BoardPlan of(const QJsonObject& board, const QString& account);
};

// A board row's facts line: "LV %d  ·  %d W  ·  %s".
QString board_facts(const QJsonObject& row);

} // namespace gt
