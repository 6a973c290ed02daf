#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

namespace gt {

// The player's finished games as the server pages them, newest first: the first page when asked,
// older pages appended. Lives with the player file; `changed` after every page and every ask.
class GameHistory : public QObject {
    Q_OBJECT
public:
    explicit GameHistory(QObject* parent = nullptr);

    // Asks for the newest page (again), unless one is on its way.
    void ask_newest();
    // Asks for the page before the oldest game shown, when there is one and none is on its way.
    void ask_older();

    const QJsonArray& games() const { return games_; }
    bool more() const { return more_; }
    bool loading() const { return waiting_for_ >= 0; }
    bool asked() const { return asked_; }

    // Takes a `history` message that carries `games` (a page of conversation has `with` instead).
    // False for any other message and for a page nobody asked for.
    bool apply(const QJsonObject& message);

signals:
    void changed();

private:
    void ask_(qint64 before);
    void on_message_(const QJsonObject& message);

    QJsonArray games_;
    bool more_ = false;
    bool asked_ = false;
    qint64 waiting_for_ = -1; // the `before` of the page on its way, -1 when none
};

} // namespace gt
