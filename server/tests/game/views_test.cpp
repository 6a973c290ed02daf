// Many seeded games played by random moves; every message any player received is then checked for
// hidden roles it should not carry.

#include "table.h"

#include "game/state.h"
#include "game/view.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace gt::game::testing {
namespace {

// Mafia is not in the list because check_other looks for it on its own.
constexpr std::string_view ROLE_WORDS[] = {"detective", "doctor", "citizen"};

// Holds the rules for what a message may reveal. The learn step must have gone over the records of
// all players before any check runs, because the checks compare the roles shown with the roles
// learned. A checker serves one game, since the next deal gives the same players other roles.
struct Checker {
    std::map<PlayerId, std::string> truth; // role per human, from each one's own record
    std::set<std::string> phases_seen;
    int records = 0;
    int watcher_records = 0;

    void learn(const json::object& room, const PlayerId& viewer) {
        const auto& role = room.at("you").as_object().at("role");
        // A null role leaves the known one in place, so the lobby record after the game does not
        // wipe out what was learned.
        if (role.is_string()) truth[viewer] = std::string(role.as_string());
    }

    void check_record(const json::object& room, const PlayerId& viewer) {
        ++records;
        const std::string phase(room.at("phase").as_string());
        phases_seen.insert(phase);
        const auto& you = room.at("you").as_object();
        // Taken from this record and not from truth, since what a viewer may see depends on their
        // role at that moment.
        const std::string own = you.at("role").is_string() ? std::string(you.at("role").as_string()) : "";
        if (phase == "lobby") {
            EXPECT_TRUE(own.empty()) << viewer;
        }
        // Tested both ways: the field must be there for the mafia and missing for everyone else.
        // The next line does the same for the detective.
        EXPECT_EQ(you.contains("mafiaTargets"), own == "mafia") << viewer;
        EXPECT_EQ(you.contains("checks"), own == "detective") << viewer;
        for (const auto& p : room.at("players").as_array()) {
            const auto& e = p.as_object();
            if (!e.contains("role")) continue;
            const PlayerId id(e.at("id").as_string());
            const std::string shown(e.at("role").as_string());
            // A role may be shown after the end, to its owner, for the dead, or between mafia
            // members. A living doctor shown to a citizen at night meets none of these and fails.
            const bool allowed = phase == "ended" || id == viewer || !e.at("alive").as_bool() ||
                                 (own == "mafia" && shown == "mafia");
            EXPECT_TRUE(allowed) << viewer << " sees " << id << " as " << shown << " in " << phase;
            EXPECT_NE(phase, "lobby");
            // Practice players have no record of their own, so there is no learned role to compare
            // theirs with.
            if (truth.count(id)) {
                EXPECT_EQ(truth.at(id), shown);
            }
        }
    }

    // A watcher sits nowhere: before the end, the roles of the dead only, and nobody's night.
    void check_watcher_record(const json::object& room, const PlayerId& watcher) {
        ++records;
        ++watcher_records;
        const std::string phase(room.at("phase").as_string());
        const auto& you = room.at("you").as_object();
        EXPECT_TRUE(you.at("watching").as_bool()) << watcher;
        // The field has to be present and null, since reading a missing one throws.
        EXPECT_TRUE(you.at("role").is_null()) << watcher;
        EXPECT_TRUE(you.at("target").is_null()) << watcher;
        EXPECT_FALSE(you.contains("mafiaTargets")) << watcher;
        EXPECT_FALSE(you.contains("checks")) << watcher;
        for (const auto& p : room.at("players").as_array()) {
            const auto& e = p.as_object();
            EXPECT_FALSE(e.contains("target")) << watcher << " sees a pick in " << phase;
            if (!e.contains("role")) continue;
            EXPECT_TRUE(phase == "ended" || !e.at("alive").as_bool())
                << watcher << " sees the living " << e.at("id") << " as " << e.at("role") << " in " << phase;
        }
    }

    void check_other(const json::object& m, const PlayerId& viewer) {
        const std::string type(m.at("t").as_string());
        if (type == "chat" && m.at("team").as_bool()) {
            // A viewer who was never dealt a role gets an empty entry here, which fails as well:
            // team chat is for the mafia only.
            EXPECT_EQ(truth[viewer], "mafia") << viewer;
        }
        // What a player writes is theirs to say (practice players claim roles, truly or not): the engine's
        // own fields must carry no role.
        json::object fields = m;
        if (type == "chat") fields.erase("text");
        // The whole message is searched as text, so a role in a nested field or in the name of a
        // field is found too.
        const auto text = json::serialize(fields);
        for (auto word : ROLE_WORDS)
            EXPECT_EQ(text.find(word), std::string::npos) << text;
        // This also catches a field such as mafiaTargets if it slips into a message other than the
        // room record.
        EXPECT_EQ(text.find("mafia"), std::string::npos) << text;
    }
};

// Plays one game from a seed and hands all its messages to a checker. The seed feeds both the
// engine and the choice of moves, so the same seed plays the same game again.
class RandomGame {
public:
    // The scale of 0.05 shortens the phases: a night of 25'000 ms lasts 1'250. With bots there are
    // two humans and the engine fills the table, otherwise 4 to 10 humans sit down.
    RandomGame(std::uint64_t seed, bool bots)
        : rng_(seed)
        , t_({bots, 0.05, seed}) {
        std::uniform_int_distribution<int> size(4, 10);
        humans_ = bots ? 2 : size(rng_);
    }

    Table& table() { return t_; }

    void play(Checker& checker) {
        seat_everyone();
        // The limit turns a game that is stuck into a failure with its last record printed, where
        // the test would otherwise hang.
        for (int step = 0; step < 20'000 && t_.out.results.empty(); ++step)
            move();
        ASSERT_FALSE(t_.out.results.empty()) << "the game never ended: " << json::serialize(t_.room(pid(1)));
        t_.wait(1'000); // through `ended` back to the lobby
        // One past the humans is the late joiner that move() may bring in. This first loop only
        // learns, because a record of one player can show the role of another who comes later in
        // the loop.
        for (int i = 1; i <= humans_ + 1; ++i)
            for (const auto& m : t_.all(pid(i), "room"))
                checker.learn(m, pid(i));
        for (int i = 1; i <= humans_ + 1; ++i) {
            for (const auto& m : t_.out.inbox[pid(i)]) {
                if (m.at("t").as_string() == "room")
                    checker.check_record(m, pid(i));
                else
                    checker.check_other(m, pid(i));
            }
        }
        // Watchers hold no seat, so their room records go by stricter rules. Their watch and left
        // messages are not searched for role words.
        for (const auto& watcher : watchers()) {
            for (const auto& m : t_.out.inbox[watcher]) {
                if (m.at("t").as_string() == "room")
                    checker.check_watcher_record(m, watcher);
                else if (m.at("t").as_string() != "watch" && m.at("t").as_string() != "left")
                    checker.check_other(m, watcher);
            }
        }
    }

    // Two who follow the game from outside the table, one from the deal and one from the first night.
    static std::vector<PlayerId> watchers() { return {pid(90), pid(91)}; }

private:
    void seat_everyone() {
        // Two humans occur only in the games with bots, since a table of humans has at least four.
        // Both use quick play and meet in one room.
        if (humans_ == 2) {
            for (int i = 1; i <= 2; ++i)
                t_.send(pid(i), json::object{{"t", "quick"}, {"name", "H"}, {"lang", "en"}});
            // The first player is the host and starts the game, so only the second has to report
            // ready.
            t_.send(pid(2), json::object{{"t", "ready"}, {"value", true}});
            t_.wait(600); // bots arrive after their wait
        } else {
            t_.lobby(humans_);
        }
        t_.send(pid(1), "start");
        ASSERT_EQ(t_.phase(pid(1)), "roles");
        // The first watcher comes in right after the deal, before any move, and so follows the
        // whole game.
        t_.engine.watch(watchers()[0], t_.engine.room_of(pid(1)), "W", true);
        ASSERT_TRUE(t_.engine.is_watching(watchers()[0]));
    }

    // Picks a target from the newest record of the first player, so the choice rests on who that
    // player believes is alive.
    PlayerId any_seat() {
        const auto r = t_.room(pid(1));
        const auto& players = r.at("players").as_array();
        if (players.empty()) return pid(1);
        std::uniform_int_distribution<std::size_t> d(0, players.size() - 1);
        // Mostly the living, as real players pick, so that games end.
        for (int tries = 0; tries < 4; ++tries) {
            const auto& e = players[d(rng_)].as_object();
            // A dead player is drawn again up to three times and the fourth draw stands. With half
            // the table dead, a dead target comes up once in 16, so such moves are still tried.
            if (e.at("alive").as_bool() || tries == 3) return PlayerId(e.at("id").as_string());
        }
        return pid(1);
    }

    // Makes one random step without asking whether it fits the phase or the player. Many steps are
    // therefore out of turn, and the engine has to cope with them while its messages stay free of
    // hidden roles.
    void move() {
        std::uniform_int_distribution<int> who(1, humans_);
        const auto p = pid(who(rng_));
        // All twelve values are equally likely and two of them, 0 and 11, move the clock, so time
        // passes in about one step out of six.
        switch (std::uniform_int_distribution<int>(0, 11)(rng_)) {
        case 0:
            // Up to 3'000 ms is longer than the longest night at this scale, 2'500, so a whole
            // phase can pass with nobody acting.
            t_.wait(std::uniform_int_distribution<int>(10, 3'000)(rng_));
            break;
        case 1:
            t_.send(p, json::object{{"t", "act"}, {"target", any_seat()}});
            break;
        case 2:
            t_.send(p, json::object{{"t", "vote"}, {"target", any_seat()}});
            break;
        case 3:
            t_.send(p, json::object{{"t", "vote"}, {"target", nullptr}});
            break;
        case 4: {
            static constexpr std::string_view ACTIONS[] = {"select", "prev", "next", "pass", "vote"};
            const auto a = ACTIONS[std::uniform_int_distribution<int>(0, 4)(rng_)];
            // The target goes along with each action, also with those that have no use for one.
            t_.send(p, json::object{{"t", "turn"}, {"action", a}, {"target", any_seat()}});
            break;
        }
        case 5:
            t_.send(p, "skip");
            break;
        case 6:
            t_.send(p, json::object{{"t", "chat"}, {"text", "line " + std::to_string(rng_() % 100)}});
            break;
        case 7:
            t_.send(p, json::object{{"t", "react"}, {"e", static_cast<int>(rng_() % 8)}});
            break;
        case 8:
            // A late joiner waits for the next game.
            t_.send(pid(humans_ + 1), json::object{{"t", "join"}, {"code", t_.engine.room_of(pid(1))}});
            break;
        case 9:
            // A microphone opened at night shows only to those who share the night.
            t_.send(p, json::object{{"t", "mute"}, {"on", rng_() % 2 == 0}});
            break;
        case 10:
            // The second watcher comes (again) and reacts; what a watcher may not do changes nothing.
            t_.engine.watch(watchers()[1], t_.engine.room_of(pid(1)), "W2", true);
            t_.send(watchers()[1], json::object{{"t", "react"}, {"e", 2}});
            t_.send(watchers()[1], json::object{{"t", "chat"}, {"text", "hello"}});
            break;
        default:
            t_.wait(std::uniform_int_distribution<int>(10, 500)(rng_));
            break;
        }
    }

    std::mt19937_64 rng_;
    Table t_;
    int humans_ = 0;
};

TEST(Views, NoHiddenRoleReachesAnyoneInAnyPhase) {
    Checker all;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        // A new checker for each deal. Only the counts and the phases are carried over into the
        // totals.
        Checker checker;
        // Every fourth seed plays with bots, which makes 6 games out of 24.
        RandomGame(seed, seed % 4 == 0).play(checker);
        all.records += checker.records;
        all.watcher_records += checker.watcher_records;
        all.phases_seen.insert(checker.phases_seen.begin(), checker.phases_seen.end());
        // Stops at the first bad game and names its seed, which is enough to play it again.
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed;
            return;
        }
    }
    // Guards against an empty success: if the random games missed a phase, the checks above would
    // pass without having looked at it.
    EXPECT_EQ(all.phases_seen,
              (std::set<std::string>{"lobby", "roles", "night", "day", "vote", "result", "ended"}));
    EXPECT_GT(all.records, 1'000);
    EXPECT_GT(all.watcher_records, 100);
}

// Each room text as it leaves is the record room_record builds field by field for that seat at that moment:
// the pieces shared by many seats splice into exactly what each seat is owed.
TEST(Views, EverySeatGetsItsOwnWholeRecord) {
    std::set<std::string> views; // phase and the viewer's part in it
    int compared = 0;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        RandomGame game(seed, seed % 4 == 0);
        Table& t = game.table();
        // Set before play, so that it sees every text from the first one on. It runs inside the
        // engine's own call, when the room state is still the one the text was made from.
        t.out.on_send = [&](const PlayerId& to, const std::string& text) {
            if (HasFailure()) return; // one mismatch tells the story
            const auto sent = json::parse(text).as_object();
            // Watchers have no seat to build a record for, so they are left out here.
            if (sent.at("t").as_string() != "room" || t.engine.is_watching(to)) return;
            const RoomState* room = t.engine.room_state(to);
            ASSERT_NE(room, nullptr) << to;
            const Seat* seat = room->find(to);
            ASSERT_NE(seat, nullptr) << to;
            // The texts must be equal character by character, including the order of the fields.
            // The clock moves only in wait, so both sides are built for the same time.
            EXPECT_EQ(text, json::serialize(room_record(*room, *seat, t.clock.now))) << "seed " << seed;
            const auto& role = sent.at("you").at("role");
            // Gives entries such as "night mafia". Waiting is asked first, so a late joiner is
            // told apart from a seated player without a role, who gets a dash.
            views.insert(std::string(sent.at("phase").as_string()) + " " +
                         (seat->waiting      ? "waiting"
                          : role.is_string() ? std::string(role.as_string())
                                             : "-"));
            ++compared;
        };
        Checker checker;
        game.play(checker);
        if (HasFailure()) return;
    }
    EXPECT_GT(compared, 1'000);
    // Each of these pairs must have come up at least once, so that the comparison is known to
    // cover the different shapes of the record.
    for (const auto* view :
         {"lobby -", "lobby waiting", "roles mafia", "night mafia", "night detective", "night doctor",
          "night citizen", "day mafia", "vote citizen", "result doctor", "ended detective"})
        EXPECT_TRUE(views.contains(view)) << view;
}

TEST(Views, WaitingPlayersSeeNoGame) {
    Table t;
    // Five are dealt in and the wait takes the game past the showing of roles, so the join comes
    // in the middle of a running game.
    const auto code = t.started(5);
    t.wait(6'000);
    t.send(pid(9), json::object{{"t", "join"}, {"code", code}});
    const auto r = t.room(pid(9));
    // The newcomer is told lobby although the others are playing, and the deadline of 0 gives away
    // no running phase.
    EXPECT_EQ(r.at("phase").as_string(), "lobby");
    EXPECT_EQ(r.at("deadline").as_int64(), 0);
    for (const auto& p : r.at("players").as_array())
        EXPECT_FALSE(p.as_object().contains("role"));
    // The five players and the newcomer, who is listed with them while waiting.
    EXPECT_EQ(r.at("players").as_array().size(), 6u);
}

} // namespace
} // namespace gt::game::testing
