#pragma once

#include "game/table_clock.h"

#include <QJsonObject>
#include <QWidget>

class ProgressTrack;
class QLabel;
class QVBoxLayout;

// The controls of the day and the vote under the chat: the speaking turn with the host's back and
// next buttons and its progress bar, passing, starting or asking to end the vote; the vote count
// with its bar and the abstain button. Rebuilt only when the set of controls changes; the texts
// and bars are updated in place.
class ActionBar : public QWidget {
    Q_OBJECT
public:
    struct State {
        QString phase;
        bool host = false;
        bool speaker = false;
        bool alive = true;
        bool skipped = false;
        bool offer_abstain = false;
        bool turn_timed = false;
        bool operator==(const State&) const = default;
    };

    explicit ActionBar(QWidget* parent = nullptr);

    // From each record; server_now is the server's present time at the record.
    void show_room(const QJsonObject& room, const QString& my_id, qint64 server_now);
    // Every frame: the turn bar.
    void on_frame(qint64 server_now);
    const TurnBar& turn_bar() const { return turn_; }
    ProgressTrack* turn_track() const { return turn_track_; }
    ProgressTrack* vote_track() const { return vote_track_; }
    int builds() const { return builds_; }

    static State state_of(const QJsonObject& room, const QString& my_id);

signals:
    void send(const QJsonObject& message);

private:
    void build_(const State& state);
    QWidget* button_(const QString& name, const QString& text_key, const QString& kind,
                     const QJsonObject& message);

    QVBoxLayout* box_ = nullptr;
    QWidget* content_ = nullptr;
    State state_;
    bool built_ = false;
    int builds_ = 0;
    TurnBar turn_;
    QLabel* line_ = nullptr;
    ProgressTrack* turn_track_ = nullptr;
    ProgressTrack* vote_track_ = nullptr;
};
