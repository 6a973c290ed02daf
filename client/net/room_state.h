#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace gt {

// Readers of the room record (the last `room` message) with the defaults every screen assumes,
// and the values several screens derive from it. The record is never edited.
class RoomState {
public:
    static inline const QStringList PHASES = {
        QStringLiteral("lobby"), QStringLiteral("roles"),  QStringLiteral("night"), QStringLiteral("day"),
        QStringLiteral("vote"),  QStringLiteral("result"), QStringLiteral("ended")};

    // Top-level fields.
    static QString code(const QJsonObject& room);
    // "lobby" for the shell, voice chat and lobby; the game screen passes "".
    static QString phase(const QJsonObject& room, const QString& absent = QStringLiteral("lobby"));
    static qint64 round(const QJsonObject& room);
    static qint64 now(const QJsonObject& room);
    static qint64 deadline(const QJsonObject& room);
    static QJsonArray players(const QJsonObject& room);
    static QJsonObject you(const QJsonObject& room);
    static qint64 voted(const QJsonObject& room);
    // Never below 1, so vote progress never divides by zero.
    static qint64 voters(const QJsonObject& room);
    static QString winner(const QJsonObject& room);
    static bool is_public(const QJsonObject& room);
    static qint64 max_seats(const QJsonObject& room);
    static QString pace(const QJsonObject& room);
    static bool open_talk(const QJsonObject& room);
    static qint64 mafia(const QJsonObject& room);
    static qint64 mafia_max(const QJsonObject& room);
    static bool waiting(const QJsonObject& room);
    // Following the game from outside the table: no seat, no action, no words, no voice.
    static bool watching(const QJsonObject& room);
    static double auto_start_at(const QJsonObject& room);

    // The day's speaking turn.
    static QString turn_speaker(const QJsonObject& room);
    static qint64 turn_deadline(const QJsonObject& room);

    struct LastNight {
        qint64 round = 0;
        QString killed;
        bool saved = false;
    };
    static LastNight last_night(const QJsonObject& room);

    struct LastVote {
        qint64 round = -1; // never equals a round when absent
        QString out;
        QHash<QString, qint64> tally;
        qint64 abstained = 0;
    };
    static LastVote last_vote(const QJsonObject& room);

    // Player entry fields.
    static QString id_of(const QJsonObject& player);
    static QString name_of_entry(const QJsonObject& player);
    static QString account_of(const QJsonObject& player);
    static bool host_of(const QJsonObject& player);
    static bool ready_of(const QJsonObject& player);
    static bool alive_of(const QJsonObject& player);
    static bool connected_of(const QJsonObject& player);
    static bool muted_of(const QJsonObject& player);
    // "" when the role is not shown to this viewer.
    static QString role_of(const QJsonObject& player);
    static QString country_of(const QJsonObject& player);
    static QString gender_of(const QJsonObject& player);
    static qint64 avatar_of(const QJsonObject& player);
    static QString frame_of(const QJsonObject& player);
    static qint64 level_of(const QJsonObject& player);
    static QString photo_of(const QJsonObject& player);
    static QString title_of(const QJsonObject& player);
    // A practice player, played by the server.
    static bool bot_of(const QJsonObject& player);

    // The private view `you`.
    static QString my_role(const QJsonObject& room);
    static bool i_am_alive(const QJsonObject& room);
    // "" while no night choice is made.
    static QString my_target(const QJsonObject& room);
    enum class VoteState { NotVoted, Abstained, Voted };
    static VoteState my_vote_state(const QJsonObject& room);
    // The voted player's id; "" unless my_vote_state is Voted.
    static QString my_vote(const QJsonObject& room);
    static bool i_skipped(const QJsonObject& room);
    static QStringList mafia_targets(const QJsonObject& room);
    struct Check {
        qint64 round = 0;
        QString target;
        bool mafia = false;
    };
    static std::vector<Check> checks(const QJsonObject& room);

    // Derived values.
    static QJsonObject entry_of(const QJsonObject& room, const QString& player_id);
    static bool is_host(const QJsonObject& room, const QString& my_id);
    static bool is_ready(const QJsonObject& room, const QString& my_id);
    static int alive_count(const QJsonObject& room);
    // "?" for an id nobody in the room has.
    static QString name_of(const QJsonObject& room, const QString& player_id);
    static bool is_round_phase(const QString& phase);
    static bool is_game_phase(const QString& phase) { return phase != QLatin1String("lobby"); }
};

// The server's clock as a screen reckons it: the offset between a record's `now` and the local
// wall clock at that record, applied until the next record.
class ServerClock {
public:
    void sync(qint64 server_now_ms, qint64 wall_ms) { offset_ = server_now_ms - wall_ms; }
    void sync_to(const QJsonObject& room, qint64 wall_ms) { sync(RoomState::now(room), wall_ms); }
    qint64 offset() const { return offset_; }
    qint64 server_now(qint64 wall_ms) const { return wall_ms + offset_; }
    // Milliseconds until the deadline, never below 0.
    qint64 time_left(qint64 deadline_ms, qint64 wall_ms) const;

private:
    qint64 offset_ = 0;
};

} // namespace gt
