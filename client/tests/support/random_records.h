/*
 * Builds random JSON room records, chat lines and reactions, mixing plausible values with junk.
 * Every choice is drawn through pick from one seeded generator, so a seed repeats its data only
 * when the calls come in the same order. The caller supplies the base record, for which phase()
 * can give a phase, and record() then overwrites parts of it.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QStringList>

// Room records of every wrong shape a hostile or broken server could send: wrong types in every
// field, absent fields, unknown phases, huge player lists, repeated and unknown ids. Seeded, so a
// failure repeats.
class RandomRecords {
public:
    explicit RandomRecords(quint32 seed)
        : random_(seed) {}

    // Gives 0 to n - 1, so `pick(4) == 0` is true one time in four; n must be above zero.
    int pick(int n) { return int(random_.bounded(n)); }

    QJsonValue junk() {
        // The first value is a JSON null, which is present but empty, unlike an absent field. 1e18
        // does not fit a 32-bit integer, and 2.5 is not whole.
        static const QJsonValue values[] = {QJsonValue(),          QJsonValue(true), QJsonValue(-1),
                                            QJsonValue(1e18),      QJsonValue("x"),  QJsonArray{1, "a"},
                                            QJsonObject{{"a", 1}}, QJsonValue(2.5)};
        // The 8 is the length of the table above and has to change with it.
        return values[pick(8)];
    }

    QString phase() {
        static const QStringList phases = {"lobby", "roles", "night", "day", "vote", "result", "ended", "", "moon"};
        return phases[pick(int(phases.size()))];
    }

    // `base` with a random player list, private view and a few fields spoiled.
    QJsonObject record(QJsonObject base) {
        static const QStringList fields = {"phase",  "round",     "now",      "deadline", "players",
                                           "you",    "turn",      "voted",    "voters",   "lastNight",
                                           "lastVote", "winner",  "code",     "host",     "maxPlayers",
                                           "mafiaMax", "pace",    "openTalk", "isPublic", "autoStartAt"};
        // One record in ten gets 40 to 99 players, the others 0 to 7, so empty lists occur as
        // well.
        const int n = pick(10) == 0 ? 40 + pick(60) : pick(8);
        QJsonArray players;
        for (int k = 0; k < n; ++k) {
            // Valid ids run from p0 to p19 only, so long lists repeat them. Names have 0 to 299
            // characters.
            QJsonObject e{{"id", pick(4) == 0 ? junk() : QJsonValue(QStringLiteral("p%1").arg(pick(20)))},
                          {"name", pick(5) == 0 ? junk() : QJsonValue(QString(pick(300), QChar(0x627)))},
                          {"alive", pick(3) == 0 ? junk() : QJsonValue(pick(2) == 0)},
                          {"ready", junk()},
                          {"role", pick(3) == 0 ? junk() : QJsonValue("mafia")},
                          {"muted", junk()},
                          {"connected", junk()},
                          {"avatar", junk()},
                          {"level", junk()},
                          {"frame", junk()}};
            // One entry in twenty is not a player object at all.
            players.append(pick(20) == 0 ? junk() : QJsonValue(e));
        }
        base.insert("players", pick(15) == 0 ? junk() : QJsonValue(players));
        QJsonObject you{
            {"role", pick(2) ? QJsonValue(QStringList{"mafia", "doctor", "detective", "citizen"}[pick(4)]) : junk()},
            {"target", junk()},
            {"vote", pick(2) ? QJsonValue("p3") : junk()},
            {"checks", pick(2) ? QJsonValue(QJsonArray{QJsonObject{{"round", junk()}, {"target", junk()}}}) : junk()},
            {"mafiaTargets", junk()},
            {"alive", junk()}};
        base.insert("you", pick(10) == 0 ? junk() : QJsonValue(you));
        // This comes last so that it can also replace the players and the private view set above.
        // The same field may be drawn twice, so one to three fields are spoiled.
        for (int k = 0; k < 3; ++k)
            base.insert(fields[pick(int(fields.size()))], junk());
        return base;
    }

    // A chat line or a reaction with spoiled fields.
    QJsonObject chat_or_react() {
        // The type is the one field kept valid.
        return {{"t", pick(2) ? "chat" : "react"}, {"from", junk()}, {"e", junk()},
                {"name", junk()},                  {"text", junk()}, {"team", junk()}};
    }

private:
    QRandomGenerator random_;
};
