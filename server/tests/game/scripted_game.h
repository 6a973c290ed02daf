#pragma once

// A scripted game on the test table: the moves of its players and the dealt roles.

#include "table.h"

#include <string>
#include <string_view>
#include <vector>

namespace gt::game::testing {

inline void act(Table& t, const PlayerId& p, const PlayerId& target) {
    t.send(p, json::object{{"t", "act"}, {"target", target}});
}
inline void vote(Table& t, const PlayerId& p, const PlayerId& target) {
    t.send(p, json::object{{"t", "vote"}, {"target", target}});
}
inline void abstain(Table& t, const PlayerId& p) {
    t.send(p, json::object{{"t", "vote"}, {"target", nullptr}});
}
inline void turn(Table& t, const PlayerId& p, std::string_view action, const PlayerId& target = {}) {
    json::object m{{"t", "turn"}, {"action", action}};
    if (!target.empty()) m["target"] = target;
    t.send(p, m);
}

inline const json::object* entry(const json::object& room, const PlayerId& id) {
    for (const auto& p : room.at("players").as_array())
        if (p.as_object().at("id").as_string() == id) return &p.as_object();
    return nullptr;
}

inline bool alive(const Table& t, const PlayerId& viewer, const PlayerId& id) {
    return entry(t.room(viewer), id)->at("alive").as_bool();
}

// A game of n with the night about to begin; the roles are dealt.
struct Game {
    explicit Game(int n, EngineOptions o = {false, 1.0, 11})
        : t(o)
        , n(n) {
        for (int i = 1; i <= n; ++i)
            t.engine.set_identity(pid(i), Identity{"acct-" + std::to_string(i), 1, "", "", ""});
        t.started(n);
        t.wait(6'000);
        mafia = t.with_role(n, "mafia");
        doctor = t.with_role(n, "doctor").at(0);
        detective = t.with_role(n, "detective").at(0);
        citizens = t.with_role(n, "citizen");
    }
    // Everyone alive votes for `target` (who votes for someone else).
    void all_vote(const PlayerId& target) {
        for (int i = 1; i <= n; ++i) {
            const auto e = *entry(t.room(pid(i)), pid(i));
            if (!e.at("alive").as_bool()) continue;
            if (pid(i) == target)
                abstain(t, pid(i));
            else
                vote(t, pid(i), target);
        }
    }
    // At four seats: the mafia kills the doctor, the table votes out a citizen, and the mafia, one
    // against one, has won.
    void mafia_wins_at_four() {
        act(t, mafia[0], doctor);
        act(t, doctor, detective);
        act(t, detective, citizens[0]);
        turn(t, pid(1), "vote");
        all_vote(citizens[0]);
    }
    Table t;
    int n;
    std::vector<PlayerId> mafia, citizens;
    PlayerId doctor, detective;
};

} // namespace gt::game::testing
