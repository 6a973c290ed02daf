#pragma once

#include "ui/overlay.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
class QVBoxLayout;

// How a game ended, shown until the player is done with it: the winning side in large type, every
// player's portrait with their role card face up and whether they survived, the player's own
// result with the experience and rank points the game brought once the progress record has come,
// and Continue. It keeps the copies it was opened with, outlives the table (the room may return to
// the lobby first), follows a change of language, and goes when the player leaves the room or its
// next game begins.
class GameOverView : public gt::ui::Overlay {
    Q_OBJECT
public:
    static constexpr int COLUMNS = 5;
    static constexpr int FADE_MS = 250;

    // `progress_before` is the progress record as it was during the game; `progress` the progress
    // message that came since, if any (a later one is taken as it arrives).
    GameOverView(const QJsonObject& room, const QString& my_id, const QString& my_role,
                 const QJsonObject& progress_before, const QJsonObject& progress, QWidget* parent = nullptr);

    // The back request is a Continue.
    void close_overlay() override;
    // The size of a player's tile for a table of n players: larger for small tables.
    static double tile_scale(int players);
    // Whether the own side won; empty when the own role is not known.
    static QString own_result_key(const QString& winner, const QString& my_role);

    // The stored story's id once the server has said it (0 before).
    qint64 story_id() const { return story_id_; }
    // What "See the story" does (the view closes first); without one, or before the id is known, there
    // is no such button.
    void set_story_opener(std::function<void(qint64 game)> open);

signals:
    void finished();

private:
    void build_();
    QWidget* tile_(const QJsonObject& entry, double scale);
    void on_message_(const QJsonObject& message);

    QJsonObject room_;
    QString my_id_;
    QString my_role_;
    QJsonObject before_;
    QJsonObject progress_;
    QWidget* card_ = nullptr;
    bool leaving_ = false;
    bool watching_ = false;
    qint64 story_id_ = 0;
    std::function<void(qint64)> open_story_;
};
