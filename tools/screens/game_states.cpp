// The game table: the role reveal for each role, every phase from each seat's view, the night's
// outcomes, the vote, the result, the end, a full chat, reactions in flight, 7 and 15 players.
#include "screen_rig.h"

#include "app/shell.h"
#include "game/game_screen.h"
#include "game/reactions.h"
#include "game/role_reveal.h"
#include "game/seat_grid.h"
#include "ui/animation_clock.h"

#include <QJsonArray>

#include <functional>

namespace {

// The player's own seat: players() gives this id to seat 0. The other ids count from one, so seat
// 2 is "p3" and seat 3 is "p4".
const QString ME = QStringLiteral("p1abcdef");
// The records' clock: fixed, so every timer reads the same in every picture.
constexpr qint64 NOW = 1'767'000'000'000;

// Latin and Arabic names are mixed, so both scripts appear. Fifteen entries are enough for the
// largest table without repeating one.
const QStringList NAMES = {"Layla", "Omar",   "سارة", "Zeynep", "Karim", "Nour",  "Yusuf", "Mira",
                           "ليلى",  "Hassan", "Dana", "Zaid",   "Rana",  "Samir", "Tala"};

// Builds n seats that differ in a predictable way: seat 2 is "p3", female, with avatar 3 and level
// 5. Seat 0 is the host. If adjust is given it runs last on each seat, so it can replace a key as
// well as add one.
QJsonArray players(int n, const std::function<void(int, QJsonObject&)>& adjust = {}) {
    QJsonArray out;
    for (int i = 0; i < n; ++i) {
        QJsonObject e{{"id", i == 0 ? ME : QStringLiteral("p%1").arg(i + 1)},
                      {"name", NAMES[i % NAMES.size()]},
                      {"gender", i % 2 ? "m" : "f"},
                      {"avatar", 1 + i % 15},
                      {"level", 3 + i},
                      {"host", i == 0}};
        if (adjust) adjust(i, e);
        out.append(e);
    }
    return out;
}

// The table remembers per room code what it has shown (kept across a language change); each
// picture gets a room of its own so that none inherits what an earlier one showed.
QString fresh_code() {
    static int n = 0;
    // Gives G001, G002 and so on, in the order the records are built.
    return QStringLiteral("G%1").arg(++n, 3, 10, QLatin1Char('0'));
}

// A record of round 2 with left_ms on its clock: 42'000 puts the deadline 42 s after NOW, while 0
// or less writes a deadline of 0, not NOW. A new room code is drawn at each call, so a state that
// sends two records for one room must copy the code from the first.
QJsonObject record(const QString& phase, const QJsonObject& you, const QJsonArray& seats,
                   qint64 left_ms = 42'000) {
    return {{"t", "room"},      {"code", fresh_code()},
            {"phase", phase},   {"round", 2},
            {"now", NOW},       {"deadline", left_ms > 0 ? NOW + left_ms : 0},
            {"players", seats}, {"you", you}};
}

// Two frames in a single step. Instant mode goes off again afterwards because the clock is shared
// and the moments of a state must run in normal time.
void settle(ScreenRig& rig) {
    gt::ui::AnimationClock::shared().set_instant(true);
    rig.advance(2.0 / 60.0);
    gt::ui::AnimationClock::shared().set_instant(false);
}

// Signed in and at the table with that record, every entrance finished.
void at_table(ScreenRig& rig, const QJsonObject& room) {
    rig.sign_in();
    rig.say(room);
    settle(rig);
}

// Null unless the game table is the current screen, so call it only after at_table().
GameScreen* table(ScreenRig& rig) {
    return qobject_cast<GameScreen*>(rig.shell().current());
}

// The last entry is no country's code; it falls to seat 14, so only a table of fifteen shows it.
const QStringList COUNTRIES = {"jo", "sa", "eg", "tr", "ru", "de", "us", "gb", "ma", "ae", "iq", "lb", "fr", "kz", "xx"};

QJsonArray with_flags(int n) {
    return players(n, [](int i, QJsonObject& e) { e.insert("country", COUNTRIES[i % COUNTRIES.size()]); });
}

// Every role face up at the end: two or three mafia, a detective, a doctor, some dead.
QJsonArray at_the_end(int n) {
    return players(n, [n](int i, QJsonObject& e) {
        // Five seats give mafia at p2 and p5, the detective at p3 and the doctor at p4. Above ten
        // seats p10 joins the mafia.
        const QString role = i == 1 || i == 4 || (n > 10 && i == 9) ? "mafia"
                             : i == 2                               ? "detective"
                             : i == 3                               ? "doctor"
                                                                    : "citizen";
        e.insert("role", role);
        e.insert("country", COUNTRIES[i % COUNTRIES.size()]);
        // Seats 1, 4, 7, 10, 13 and 6 are out, as far as the table goes. A living seat has no
        // "alive" key at all.
        if (i % 3 == 1 || i == 6) e.insert("alive", false);
    });
}

// Takes seat numbers, not ids: 4 means "p5". The lambda may hold the list only because players()
// calls it before returning; the list's array does not outlive the caller's expression.
QJsonArray with_dead(int n, std::initializer_list<int> dead) {
    return players(n, [dead](int i, QJsonObject& e) {
        for (int d : dead)
            if (d == i) e.insert("alive", false);
    });
}

} // namespace

// States are only listed here and played later, so the lambdas capture by value. Records are built
// inside them, which gives a state played twice, say in two languages, a new room code each time.
void game_states(StateList& out) {
    for (const QString role : {"mafia", "detective", "doctor", "citizen"}) {
        out << ScreenState{"reveal",
                           role,
                           [role](ScreenRig& rig) {
                               // No settle() here: the reveal has to be caught on its way at the
                               // three moments.
                               rig.sign_in();
                               rig.say(record("roles", {{"role", role}}, players(6), 8000));
                           },
                           {0.35, 0.9, 2.0}};
        out << ScreenState{"reveal",
                           role + "_drawn",
                           [role](ScreenRig& rig) {
                               // The table is settled first, then the reveal is laid over it by
                               // hand and left running.
                               at_table(rig, record("night", {{"role", role}}, players(6)));
                               auto* reveal = new RoleReveal(role, table(rig), false);
                               reveal->show();
                           },
                           {0.4, 2.0}};
    }

    // Seats 0 and 3 are on the team, so their roles are known; 5 is out, 6 muted and 7
    // disconnected, one seat for each of these marks.
    const QJsonArray mafia_seats = players(8, [](int i, QJsonObject& e) {
        if (i == 0 || i == 3) e.insert("role", "mafia");
        if (i == 5) e.insert("alive", false);
        if (i == 6) e.insert("muted", true);
        if (i == 7) e.insert("connected", false);
    });
    out << ScreenState{"night", "mafia_team_targets", [mafia_seats](ScreenRig& rig) {
                           // The player's target is given twice and must agree: in "target" and
                           // under ME in the team's map. The teammate p4 has picked another seat,
                           // p5.
                           at_table(rig, record("night",
                                                {{"role", "mafia"},
                                                 {"target", "p3"},
                                                 {"mafiaTargets", QJsonObject{{ME, "p3"}, {"p4", "p5"}}}},
                                                mafia_seats));
                       }};
    out << ScreenState{"night", "doctor", [](ScreenRig& rig) {
                           at_table(rig, record("night", {{"role", "doctor"}}, with_dead(7, {4})));
                       }};
    // One finding of each kind, p3 cleared and p4 found out, while p6 is tonight's pick.
    const QJsonArray checks{QJsonObject{{"round", 1}, {"target", "p3"}, {"mafia", false}},
                            QJsonObject{{"round", 2}, {"target", "p4"}, {"mafia", true}}};
    out << ScreenState{"night", "detective_checks", [checks](ScreenRig& rig) {
                           at_table(rig, record("night",
                                                {{"role", "detective"}, {"checks", checks}, {"target", "p6"}},
                                                players(7)));
                       }};
    out << ScreenState{"night", "citizen", [](ScreenRig& rig) {
                           at_table(rig, record("night", {{"role", "citizen"}}, players(7)));
                       }};
    out << ScreenState{
        "night", "dead", [](ScreenRig& rig) {
            // The player is out in both places: "alive" in the own record and seat 0 at the table.
            at_table(rig, record("night", {{"role", "doctor"}, {"alive", false}}, with_dead(7, {0, 2})));
        }};

    auto day = [](const QString& speaker, qint64 turn_left, bool host, const QJsonObject& you,
                  const QJsonObject& night) {
        // Copies the arguments, which are gone by the time the state is played.
        return [=](ScreenRig& rig) {
            QJsonObject r = record(
                "day", you,
                players(7, [host](int i, QJsonObject& e) { e.insert("host", host ? i == 0 : i == 1); }),
                turn_left > 0 ? turn_left : 0);
            // The turn began 30 s before this record.
            r.insert("turn",
                     QJsonObject{{"speaker", speaker}, {"deadline", turn_left > 0 ? NOW + turn_left : 0}});
            r.insert("lastNight", night);
            rig.sign_in();
            QJsonObject first = r;
            // Sent with an earlier clock and followed by the real record, so the table sees the
            // turn running. With turn_left 30'000 the first has 60 s to the deadline and the
            // second 30 s, so half of it is gone. With 0 the two are the same.
            first.insert("now", NOW - (turn_left > 0 ? turn_left : 0));
            rig.say(first);
            rig.say(r);
            settle(rig);
        };
    };
    // Three ways a night can end: someone killed, someone rescued, or nothing at all. An empty
    // "killed" covers the last two, and only "saved" tells them apart.
    const QJsonObject killed{{"round", 2}, {"killed", "p3"}, {"saved", false}};
    const QJsonObject saved{{"round", 2}, {"killed", ""}, {"saved", true}};
    const QJsonObject quiet{{"round", 2}, {"killed", ""}, {"saved", false}};
    out << ScreenState{"day", "host_speaker_half", day(ME, 30'000, true, {{"role", "citizen"}}, killed)};
    out << ScreenState{"day", "guest", day("p3", 20'000, false, {{"role", "doctor"}}, saved)};
    out << ScreenState{"day", "guest_skipped",
                       day("p4", 20'000, false, {{"role", "citizen"}, {"skipped", true}}, quiet)};
    // No speaker and no time left, so both deadlines are 0.
    out << ScreenState{"day", "open_floor", day("", 0, false, {{"role", "mafia"}}, killed)};

    // The own vote has three forms: no key before voting, an empty text for abstaining, an id for
    // a seat. The count of 3 out of 7 stays the same in the four states that follow.
    auto vote = [](const QJsonObject& you, qint64 left) {
        return [=](ScreenRig& rig) {
            QJsonObject r = record("vote", you, players(7), left);
            r.insert("voted", 3);
            r.insert("voters", 7);
            at_table(rig, r);
        };
    };
    out << ScreenState{"vote", "unvoted", vote({{"role", "citizen"}}, 40'000)};
    out << ScreenState{"vote", "abstained", vote({{"role", "citizen"}, {"vote", ""}}, 40'000)};
    out << ScreenState{"vote", "voted", vote({{"role", "citizen"}, {"vote", "p4"}}, 40'000)};
    out << ScreenState{"vote", "ten_seconds_left", vote({{"role", "citizen"}, {"vote", "p4"}}, 10'000)};

    auto result = [](const QJsonObject& last_vote) {
        return [=](ScreenRig& rig) {
            QJsonObject r = record("result", {{"role", "citizen"}}, players(7, [](int i, QJsonObject& e) {
                                       if (i == 2) e.insert("role", "mafia");
                                   }));
            r.insert("lastVote", last_vote);
            at_table(rig, r);
        };
    };
    // Votes and abstentions add up to the seven seats: 4 + 2 + 1.
    out << ScreenState{
        "result", "someone_out",
        result(
            {{"round", 2}, {"out", "p3"}, {"tally", QJsonObject{{"p3", 4}, {"p5", 2}}}, {"abstained", 1}})};
    // A tie at 2 each, so "out" is empty; 2 + 2 + 3 make seven again.
    out << ScreenState{
        "result", "nobody_out",
        result({{"round", 2}, {"out", ""}, {"tally", QJsonObject{{"p3", 2}, {"p5", 2}}}, {"abstained", 3}})};
    out << ScreenState{
        "result", "six_entry_tally",
        result({{"round", 2},
                {"out", "p2"},
                {"tally", QJsonObject{{"p2", 5}, {"p3", 4}, {"p4", 3}, {"p5", 2}, {"p6", 1}, {"p7", 1}}}}), {1.0}, {"de", "ru"}};
    out << ScreenState{
        "result", "one_vote_each",
        result({{"round", 2},
                {"out", "p3"},
                {"tally", QJsonObject{{"p3", 2}, {"p4", 1}, {"p5", 1}}},
                {"abstained", 1}}), {1.0}, {"ru"}};

    for (const QString winner : {"mafia", "town"})
        out << ScreenState{"ended", winner, [winner](ScreenRig& rig) {
                               QJsonObject r =
                                   record("ended", {{"role", "detective"}},
                                          players(7,
                                                  [](int i, QJsonObject& e) {
                                                      e.insert("role", i % 3 == 0 ? "mafia" : "citizen");
                                                  }),
                                          0);
                               r.insert("winner", winner);
                               at_table(rig, r);
                           }};

    // The player's own move, named in the info panel and ringed on its seat.
    out << ScreenState{"own_move", "pick_tonight", [](ScreenRig& rig) {
                           at_table(rig, record("night", {{"role", "doctor"}, {"target", "p4"}}, with_flags(7)));
                       }};
    out << ScreenState{"own_move", "voted_for", [](ScreenRig& rig) {
                           QJsonObject r = record("vote", {{"role", "citizen"}, {"vote", "p5"}}, with_flags(7));
                           r.insert("voted", 4);
                           r.insert("voters", 7);
                           at_table(rig, r);
                       }};
    // An empty vote, so there is no seat to ring, unlike in the state before.
    out << ScreenState{"own_move", "abstained", [](ScreenRig& rig) {
                           QJsonObject r = record("vote", {{"role", "citizen"}, {"vote", ""}}, with_flags(7));
                           r.insert("voted", 4);
                           r.insert("voters", 7);
                           at_table(rig, r);
                       }};

    // How a game ended, for each side, at a small and a full table; with and without the progress
    // record's news.
    for (const QString winner : {"mafia", "town"})
        for (const int n : {5, 15})
            out << ScreenState{"game_over", QStringLiteral("%1_%2").arg(winner).arg(n), [winner, n](ScreenRig& rig) {
                                   rig.sign_in();
                                   // A running game comes first, so that the end arrives as a
                                   // change.
                                   QJsonObject last = record("vote", {{"role", "detective"}}, at_the_end(n));
                                   rig.say(last);
                                   QJsonObject r = record("ended", {{"role", "detective"}}, at_the_end(n), 0);
                                   // Without this the ended record would belong to another room,
                                   // and the table would not see its own game end.
                                   r.insert("code", last.value("code"));
                                   r.insert("winner", winner);
                                   rig.say(r);
                                   // Only the full table gets the progress record, which shows
                                   // both cases: five seats without, fifteen with. A town win
                                   // brings the detective 18, a mafia win takes 9.
                                   if (n == 15)
                                       rig.say({{"t", "progress"},
                                                {"p", QJsonObject{{"level", 4}, {"xp_in", 120}, {"xp_need", 400}}},
                                                {"game", 31}, // kept: the view offers its story
                                                {"rank", QJsonObject{{"before", 2}, {"after", 2}, {"delta", winner == "town" ? 18 : -9}, {"ranked", true}}}});
                                   settle(rig);
                               }};
    out << ScreenState{"game_over", "over_the_lobby", [](ScreenRig& rig) {
                           rig.sign_in();
                           QJsonObject r = record("ended", {{"role", "mafia"}}, at_the_end(7), 0);
                           r.insert("winner", "mafia");
                           rig.say(r);
                           // A copy, so code, seats and winner stay; only the phase changes and
                           // the player's own record is emptied.
                           QJsonObject lobby = r;
                           lobby.insert("phase", "lobby");
                           lobby.insert("you", QJsonObject{});
                           rig.say(lobby);
                           settle(rig);
                       }};

    // Night on the table against day, the same seats; the moments show the cross-fade.
    out << ScreenState{"table", "night", [](ScreenRig& rig) {
                           at_table(rig, record("night", {{"role", "citizen"}}, with_flags(9)));
                       }};
    out << ScreenState{"table", "day", [](ScreenRig& rig) {
                           at_table(rig, record("day", {{"role", "citizen"}}, with_flags(9)));
                       }};
    out << ScreenState{"table", "nightfall",
                       [](ScreenRig& rig) {
                           QJsonObject day = record("day", {{"role", "citizen"}}, with_flags(9));
                           at_table(rig, day);
                           QJsonObject night = record("night", {{"role", "citizen"}}, with_flags(9));
                           // The same room as the day before it, so that the night falls on that
                           // table.
                           night.insert("code", day.value("code"));
                           // Not settled, so the cross-fade can be seen at the moments below.
                           rig.say(night);
                       },
                       {0.1, 0.45, 1.2}};
    // A watcher's table by night and by day: no actions, no chat field, the banner and Leave.
    for (const char* phase : {"night", "day"}) {
        out << ScreenState{"watcher", phase, [phase](ScreenRig& rig) {
                               // A watcher has a role key with the value null, not a missing key.
                               QJsonObject room = record(phase, {{"watching", true}, {"role", QJsonValue()}},
                                                         with_flags(9));
                               room.insert("watchers", QJsonArray{QJsonObject{{"id", "w1"}, {"name", "Wanda"}}});
                               at_table(rig, room);
                           }};
    }
    // Seat sizes by count: four, six and eight seats fill the board; fifteen still fit.
    for (const int n : {4, 6, 8})
        out << ScreenState{"seats", QStringLiteral("count_%1").arg(n), [n](ScreenRig& rig) {
                               at_table(rig, record("day", {{"role", "citizen"}}, with_flags(n)));
                           }};
    out << ScreenState{"flags", "game_seats", [](ScreenRig& rig) {
                           QJsonObject r = record("day", {{"role", "citizen"}}, with_flags(15));
                           r.insert("turn", QJsonObject{{"speaker", "p3"}, {"deadline", NOW + 20'000}});
                           at_table(rig, r);
                       }};

    out << ScreenState{
        "chat", "sixty_lines", [](ScreenRig& rig) {
            at_table(rig, record("night", {{"role", "mafia"}}, players(7)));
            for (int i = 0; i < 64; ++i) {
                const bool arabic = i % 3 == 0;
                rig.say({{"t", "chat"},
                         {"name", NAMES[i % 7]},
                         {"text", arabic ? QStringLiteral("من برأيكم المافيا؟ رقم %1").arg(i)
                                         : QStringLiteral("line %1: I think it was Omar (100%)").arg(i)},
                         {"team", i % 5 == 0}});
            }
            rig.advance(0.3);
        }};
    out << ScreenState{
        "reactions",
        "in_flight",
        [](ScreenRig& rig) {
            at_table(rig, record("day", {{"role", "citizen"}}, players(7)));
            // One reaction from each seat, with a different "e" from 0 to 6. The table is settled
            // before, so the moments catch the reactions and not the table's entrance.
            for (int i = 0; i < 7; ++i)
                rig.say({{"t", "react"}, {"from", i == 0 ? ME : QStringLiteral("p%1").arg(i + 1)}, {"e", i}});
        },
        {0.15, 0.6, 1.1}};
    out << ScreenState{"seats", "fifteen", [](ScreenRig& rig) {
                           at_table(rig, record("vote", {{"role", "citizen"}}, with_dead(15, {4, 9})));
                       }};
    out << ScreenState{"seats", "seven", [](ScreenRig& rig) {
                           at_table(rig, record("day", {{"role", "citizen"}}, players(7)));
                       }};
    // Three friends and four practice players; the marks of a mafia player's night beside the tags:
    // a practice teammate's role, a practice target, a muted one and one out of the game.
    const QJsonArray practice = players(7, [](int i, QJsonObject& e) {
        // The three friends keep the ids and names players() gave them.
        if (i < 3) return;
        e.insert("bot", true);
        // Made from the seat's index, not the index plus one: seat 4 is "~0000004", the id used
        // below as target and speaker, whereas "p4" would be seat 3.
        e.insert("id", QStringLiteral("~%1").arg(i, 7, 10, QLatin1Char('0')));
        if (i == 3) e.insert("role", "mafia");
        if (i == 5) e.insert("muted", true);
        if (i == 6) e.insert("alive", false);
    });
    out << ScreenState{"seats", "practice_night", [practice](ScreenRig& rig) {
                           at_table(rig, record("night",
                                                {{"role", "mafia"},
                                                 {"mafiaTargets", QJsonObject{{ME, "~0000004"}}},
                                                 {"target", "~0000004"}},
                                                practice));
                       }};
    out << ScreenState{"seats", "practice_day", [practice](ScreenRig& rig) {
                           QJsonObject r = record("day", {{"role", "citizen"}}, practice);
                           r.insert("turn", QJsonObject{{"speaker", "~0000004"}, {"deadline", NOW + 20'000}});
                           at_table(rig, r);
                       }};
}
