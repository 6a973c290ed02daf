#pragma once

#include "game/table_layer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <utility>
#include <vector>

// The outcome of a vote: who was voted out (with their role when the server shows it) and the
// count, over the result sky. It keeps the copies it was opened with.
class ResultOverlay : public TableLayer {
    Q_OBJECT
public:
    static constexpr int TALLY_ROWS = 4;
    // The card's width with the eliminated player's card beside the facts, and without it.
    static constexpr int WIDE_WIDTH = 540;
    static constexpr int NARROW_WIDTH = 360;
    static constexpr int CARD_WIDTH = 180;
    static constexpr int CARD_HEIGHT = 240;
    // Where the card art's medallion sits, as a share of the card's height.
    static constexpr double MEDALLION_Y = 0.823;

    ResultOverlay(const QJsonObject& last_vote, const QJsonArray& players, QWidget* parent);

    // The entry voted out, or an empty object when nobody (or an unknown id) was.
    static QJsonObject voted_out(const QJsonObject& last_vote, const QJsonArray& players);
    // The tally's ids with their counts, most votes first, at most `rows` of them.
    static std::vector<std::pair<QString, qint64>> tally_rows(const QJsonObject& last_vote, int rows);

signals:
    // The player went on with Continue (the overlay closes too).
    void continued();

private:
    QJsonObject vote_;
    QJsonArray players_;
};
