// A practice player's mind in small scripted situations: what each piece of evidence does to its
// suspicion, its vote, its night choice and its words.

#include "game/bot_mind.h"
#include "game/bot_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace gt::game {
namespace {

// Players "A".."G" (or up to `last`) around a table, as the seat of `self` sees them. Deaths show roles to
// everyone; the mind's own role and, for a mafia seat, its team's are shown too.
class Scene {
public:
    explicit Scene(PlayerId self, Role role, std::map<PlayerId, Role> team = {}, char last = 'G')
        : self_(std::move(self))
        , role_(role)
        , team_(std::move(team)) {
        for (char c = 'A'; c <= last; ++c)
            alive_[std::string(1, c)] = true;
    }

    SeatView view(Phase phase, int round) const {
        SeatView v;
        v.phase = phase;
        v.round = round;
        v.self = self_;
        v.role = role_;
        v.alive = alive_.at(self_);
        for (const auto& [id, alive] : alive_) {
            Role shown = Role::none;
            if (id == self_) shown = role_;
            if (team_.count(id)) shown = team_.at(id);
            if (!alive) shown = dead_.at(id);
            v.players.push_back({id, "Name " + id, alive, shown, true});
        }
        v.last_night = night_;
        v.last_vote = vote_;
        v.checks = checks_;
        v.team_targets = team_targets_;
        return v;
    }

    void killed_at_night(const PlayerId& id, Role role, int round) {
        alive_[id] = false;
        dead_[id] = role;
        night_ = LastNight{round, id, false};
    }
    void voted_out(const PlayerId& id, Role role, int round) {
        alive_[id] = false;
        dead_[id] = role;
        vote_ = LastVote{round, id, {{id, 4}}, 0};
    }
    void quiet_night(int round) { night_ = LastNight{round, "", false}; }
    void checked(const PlayerId& id, bool mafia, int round) { checks_.push_back({round, id, mafia}); }
    void team_picked(const PlayerId& member, const PlayerId& target) {
        team_targets_.emplace_back(member, target);
    }

private:
    PlayerId self_;
    Role role_;
    std::map<PlayerId, Role> team_;
    std::map<PlayerId, bool> alive_;
    std::map<PlayerId, Role> dead_;
    std::optional<LastNight> night_;
    std::optional<LastVote> vote_;
    std::vector<Check> checks_;
    std::vector<std::pair<PlayerId, PlayerId>> team_targets_;
};

// Without first impressions the mind weighs the evidence alone, so each case shows one rule at work.
MindWeights plain() {
    MindWeights w;
    w.gut = 0.0;
    return w;
}

Remark said(LineKey key, PlayerId who, PlayerId about = {}) {
    return Remark{key, std::move(who), std::move(about)};
}

PlayerId most_suspected(const BotMind& mind, const SeatView& view) {
    PlayerId best;
    double score = 0.0;
    for (const auto& p : view.players)
        if (p.alive && p.id != view.self && (best.empty() || mind.suspicion(p.id) > score)) {
            best = p.id;
            score = mind.suspicion(p.id);
        }
    return best;
}

// One evidence rule each: who the town seat "A" suspects most on the next day, and whom it votes out.
struct EvidenceCase {
    const char* rule;
    void (*script)(Scene& scene, BotMind& mind);
    PlayerId suspect;
};

const EvidenceCase EVIDENCE[] = {
    {"a push against a player later shown to be town",
     [](Scene& s, BotMind& m) {
         m.see(s.view(Phase::day, 1));
         m.hear("B", said(LineKey::accuse_gut, "C"));
         m.hear("B", said(LineKey::vote_for, "C"));
         s.voted_out("C", Role::citizen, 1);
     },
     "B"},
    {"starting a wrong push weighs more than following it",
     [](Scene& s, BotMind& m) {
         m.see(s.view(Phase::day, 1));
         m.hear("D", said(LineKey::accuse_gut, "C"));
         m.hear("B", said(LineKey::agree, "C", "D"));
         s.voted_out("C", Role::citizen, 1);
     },
     "D"},
    {"a defence of a player later shown to be mafia",
     [](Scene& s, BotMind& m) {
         m.see(s.view(Phase::day, 1));
         m.hear("E", said(LineKey::defend_other, "F"));
         s.voted_out("F", Role::mafia, 1);
     },
     "E"},
    {"a detective claim that a reveal contradicts",
     [](Scene& s, BotMind& m) {
         m.see(s.view(Phase::day, 1));
         m.hear("B", said(LineKey::claim_mafia, "C"));
         s.voted_out("C", Role::doctor, 1);
     },
     "B"},
    {"a claim of the detective's role once the detective was shown dead",
     [](Scene& s, BotMind& m) {
         m.see(s.view(Phase::day, 1));
         m.hear("G", said(LineKey::claim_clean, "D"));
         s.killed_at_night("E", Role::detective, 2);
     },
     "G"},
    {"the night victim's suspicion (a mafia member never dies at night)",
     [](Scene& s, BotMind& m) {
         m.see(s.view(Phase::day, 1));
         m.hear("C", said(LineKey::accuse_gut, "D"));
         s.quiet_night(1);
         s.killed_at_night("C", Role::citizen, 2);
     },
     "D"},
    {"a believed detective's finding",
     [](Scene& s, BotMind& m) {
         m.see(s.view(Phase::day, 1));
         m.hear("B", said(LineKey::claim_mafia, "F"));
     },
     "F"},
    {"an accusation of this seat, which knows it is town",
     [](Scene& s, BotMind& m) {
         m.see(s.view(Phase::day, 1));
         m.hear("G", said(LineKey::accuse_gut, "A"));
     },
     "G"},
    {"a person's claimed check, read from their own words",
     [](Scene& s, BotMind& m) {
         const SeatView day = s.view(Phase::day, 1);
         m.see(day);
         std::vector<NamedPlayer> table;
         for (const auto& p : day.players)
             table.push_back({p.id, p.name});
         for (const Remark& r : read_remarks("I checked Name F last night: mafia!", "B", table))
             m.hear("B", r);
     },
     "F"},
    {"a player shown to be mafia had vouched for them",
     [](Scene& s, BotMind& m) {
         m.see(s.view(Phase::day, 1));
         m.hear("F", said(LineKey::defend_other, "D"));
         s.voted_out("F", Role::mafia, 1);
     },
     "D"},
};

TEST(BotMindEvidence, EachRulePointsTheTownAtTheRightPlayer) {
    for (const auto& c : EVIDENCE) {
        SCOPED_TRACE(c.rule);
        Scene scene("A", Role::citizen);
        BotMind mind("A", 1, plain());
        c.script(scene, mind);
        const SeatView vote = scene.view(Phase::vote, 2);
        mind.see(vote);
        EXPECT_GT(mind.suspicion(c.suspect), 0.0);
        EXPECT_EQ(most_suspected(mind, vote), c.suspect);
        EXPECT_EQ(mind.vote(vote), c.suspect);
    }
}

TEST(BotMindEvidence, PushingAPlayerLaterShownToBeMafiaClears) {
    Scene scene("A", Role::citizen);
    BotMind mind("A", 1, plain());
    mind.see(scene.view(Phase::day, 1));
    mind.hear("B", said(LineKey::accuse_gut, "F"));
    mind.hear("C", said(LineKey::accuse_gut, "D"));
    scene.voted_out("F", Role::mafia, 1);
    mind.see(scene.view(Phase::day, 2));
    EXPECT_LT(mind.suspicion("B"), 0.0);
    EXPECT_LT(mind.suspicion("B"), mind.suspicion("C"));
}

TEST(BotMindEvidence, AClaimedDetectivesFindingMovesTheVote) {
    Scene scene("A", Role::citizen);
    BotMind before("A", 3);
    before.see(scene.view(Phase::day, 1));
    const PlayerId own = before.vote(scene.view(Phase::vote, 1));
    const PlayerId named = own == "E" ? "F" : "E";
    BotMind after("A", 3);
    after.see(scene.view(Phase::day, 1));
    after.hear("B", said(LineKey::claim_mafia, named));
    EXPECT_EQ(after.vote(scene.view(Phase::vote, 1)), named);
}

TEST(BotMindEvidence, TwoClaimantsDoubtEachOtherUntilADeathSettlesIt) {
    Scene scene("A", Role::citizen);
    BotMind mind("A", 1, plain());
    mind.see(scene.view(Phase::day, 1));
    mind.hear("B", said(LineKey::claim_mafia, "C"));
    mind.hear("C", said(LineKey::claim_rival, "B"));
    mind.see(scene.view(Phase::vote, 1));
    // Either may be the liar: both stand above everyone else.
    for (const PlayerId other : {"D", "E", "F", "G"}) {
        EXPECT_GT(mind.suspicion("B"), mind.suspicion(other));
        EXPECT_GT(mind.suspicion("C"), mind.suspicion(other));
    }
    // The night's victim shows the detective's role: the other claimant lied.
    scene.killed_at_night("B", Role::detective, 2);
    const SeatView day = scene.view(Phase::vote, 2);
    EXPECT_EQ(mind.vote(day), "C");
}

// At a table of twelve or more the town holds to the first claim: the counter-claim is the mafia's known
// answer to a detective. At a smaller table the two stand alike until a death settles it.
TEST(BotMindEvidence, AtATableOfTwelveTheTownHoldsToTheFirstClaimOverACounterClaim) {
    for (const char last : {'G', 'L'}) {
        Scene scene("A", Role::citizen, {}, last);
        BotMind mind("A", 1, plain());
        mind.see(scene.view(Phase::day, 1));
        mind.hear("B", said(LineKey::claim_mafia, "C"));
        mind.hear("C", said(LineKey::claim_rival, "B"));
        mind.see(scene.view(Phase::vote, 1));
        if (last == 'L') {
            EXPECT_GT(mind.suspicion("C"), mind.suspicion("B") + 1.0);
            EXPECT_EQ(mind.vote(scene.view(Phase::vote, 1)), "C");
        } else {
            EXPECT_DOUBLE_EQ(mind.suspicion("C"), mind.suspicion("B"));
        }
    }
}

// A table that starts every vote at once and whose mafia keeps hitting a guarded seat lost nobody for
// ever: after rounds without a death the town's seats settle on one name they all work out alike.
TEST(BotMindChoices, AfterRoundsWithoutADeathTheTownSettlesOnOneName) {
    auto vote_in = [](const PlayerId& self, Role role, int round, bool found_mafia) {
        Scene scene(self, role);
        if (found_mafia) scene.checked("E", true, 1);
        scene.quiet_night(round);
        BotMind mind(self, 11);
        for (int r = 1; r < round; ++r) {
            mind.see(scene.view(Phase::day, r));
            mind.vote(scene.view(Phase::vote, r));
        }
        mind.see(scene.view(Phase::day, round));
        return mind.vote(scene.view(Phase::vote, round));
    };
    // In the third quiet round every town seat names the first other seat, and a detective its finding.
    EXPECT_EQ(vote_in("C", Role::citizen, 3, false), "A");
    EXPECT_EQ(vote_in("D", Role::doctor, 3, false), "A");
    EXPECT_EQ(vote_in("A", Role::citizen, 3, false), "B");
    EXPECT_EQ(vote_in("B", Role::detective, 3, true), "E");
}

// At a table of nine or more the doctor guards the claimed detective; at a smaller one, itself first.
TEST(BotMindChoices, TheDoctorGuardsTheClaimedDetective) {
    for (const char last : {'J', 'G'}) {
        Scene scene("A", Role::doctor, {}, last);
        BotMind mind("A", 5);
        mind.see(scene.view(Phase::day, 1));
        mind.hear("D", said(LineKey::claim_mafia, "E"));
        EXPECT_EQ(mind.night_pick(scene.view(Phase::night, 2)), PlayerId(last == 'J' ? "D" : "A"))
            << "players up to " << last;
    }
}

TEST(BotMindChoices, TheDetectiveChecksTheMostSuspectedUncheckedPlayer) {
    Scene scene("A", Role::detective);
    scene.checked("B", false, 1);
    BotMind mind("A", 1, plain());
    mind.see(scene.view(Phase::day, 1));
    mind.hear("B", said(LineKey::accuse_gut, "A"));
    mind.hear("C", said(LineKey::accuse_gut, "A"));
    // B accused this seat too, but B is checked already.
    EXPECT_EQ(mind.night_pick(scene.view(Phase::night, 2)), PlayerId("C"));
}

TEST(BotMindChoices, TheDetectiveTellsAMafiaFindingAndVotesForIt) {
    Scene scene("A", Role::detective);
    scene.checked("F", true, 1);
    MindWeights w;
    w.reveal_mafia = 1.0;
    BotMind mind("A", 1, w);
    const auto lines = mind.speak(scene.view(Phase::day, 1), 2);
    EXPECT_NE(std::find(lines.begin(), lines.end(), said(LineKey::claim_mafia, "F")), lines.end());
    EXPECT_EQ(mind.vote(scene.view(Phase::vote, 1)), "F");
}

// At a big table a vote thrown among many alike players serves the mafia; at a small one it is worth more.
TEST(BotMindChoices, AtABigTableATownSeatAbstainsUntilSomeoneStandsOut) {
    Scene big("A", Role::citizen, {}, 'J');
    BotMind mind("A", 1, plain());
    mind.see(big.view(Phase::day, 1));
    EXPECT_EQ(mind.vote(big.view(Phase::vote, 1)), "");
    mind.see(big.view(Phase::day, 2));
    mind.hear("B", said(LineKey::claim_mafia, "H"));
    EXPECT_EQ(mind.vote(big.view(Phase::vote, 2)), "H");
    Scene small("A", Role::citizen);
    BotMind votes("A", 1, plain());
    votes.see(small.view(Phase::day, 1));
    EXPECT_NE(votes.vote(small.view(Phase::vote, 1)), "");
}

TEST(BotMindChoices, AtABigTableTheDetectiveTellsACleanFindingOnTheFirstDay) {
    // Whatever a small table's detective does with clean findings, a big table's tells them at once.
    MindWeights w = plain();
    w.reveal_calm = 0.0;
    for (const char last : {'G', 'J'}) {
        Scene scene("A", Role::detective, {}, last);
        scene.checked("C", false, 1);
        BotMind mind("A", 1, w);
        const auto lines = mind.speak(scene.view(Phase::day, 1), 2);
        const bool told =
            std::find(lines.begin(), lines.end(), said(LineKey::claim_clean, "C")) != lines.end();
        EXPECT_EQ(told, last == 'J') << "players up to " << last;
    }
}

// At a small table too the first vote is where a finding counts most: told on the first day.
TEST(BotMindChoices, AtASmallTableTheDetectiveTellsACleanFindingOnTheFirstDayToo) {
    Scene scene("A", Role::detective);
    scene.checked("C", false, 1);
    BotMind mind("A", 1, plain());
    const auto lines = mind.speak(scene.view(Phase::day, 1), 2);
    EXPECT_NE(std::find(lines.begin(), lines.end(), said(LineKey::claim_clean, "C")), lines.end());
}

TEST(BotMindChoices, TheMafiaFollowsATeammatesPickAndNeverVotesItsTeam) {
    Scene scene("A", Role::mafia, {{"B", Role::mafia}});
    scene.team_picked("B", "E");
    BotMind mind("A", 9);
    EXPECT_EQ(mind.night_pick(scene.view(Phase::night, 1)), PlayerId("E"));
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        Scene day("A", Role::mafia, {{"B", Role::mafia}});
        BotMind m("A", seed);
        m.see(day.view(Phase::day, 1));
        m.hear("C", said(LineKey::accuse_gut, "B"));
        m.hear("D", said(LineKey::accuse_gut, "B"));
        const PlayerId v = m.vote(day.view(Phase::vote, 1));
        EXPECT_NE(v, "A");
        EXPECT_NE(v, "B");
    }
}

// Named by the detective, a lone mafia member at a small table does not claim the role back: caught in the
// lie it would have nobody left to carry it. At a big table it does.
TEST(BotMindChoices, OnlyAtABigTableDoesTheNamedMafiaMemberCounterTheDetective) {
    for (const char last : {'G', 'J'}) {
        Scene scene("A", Role::mafia, {}, last);
        BotMind mind("A", 2, plain());
        mind.see(scene.view(Phase::day, 1));
        mind.hear("D", said(LineKey::claim_mafia, "A"));
        const auto lines = mind.speak(scene.view(Phase::day, 1), 2);
        const bool countered =
            std::find(lines.begin(), lines.end(), said(LineKey::claim_rival, "D")) != lines.end();
        EXPECT_EQ(countered, last == 'J') << "players up to " << last;
    }
}

// A mafia member the day turned against waits for the declared votes and throws its own on the runner-up,
// so that the count ties instead of putting it out; a member nobody named leads the vote as before.
TEST(BotMindChoices, AMafiaMemberTheTableTurnedOnVotesLastToTieTheCount) {
    Scene scene("A", Role::mafia);
    BotMind mind("A", 1, plain());
    mind.see(scene.view(Phase::day, 1));
    EXPECT_FALSE(mind.waits_to_vote());
    mind.hear("C", said(LineKey::accuse_gut, "A"));
    EXPECT_TRUE(mind.waits_to_vote());
    // The talk went most against F, which is where the team would otherwise join the town.
    for (const PlayerId by : {"B", "E", "G"})
        mind.hear(by, said(LineKey::accuse_gut, "F"));
    mind.see(scene.view(Phase::vote, 1));
    mind.hear("C", said(LineKey::vote_for, "A"));
    mind.hear("D", said(LineKey::vote_for, "A"));
    mind.hear("E", said(LineKey::vote_for, "B"));
    EXPECT_EQ(mind.vote(scene.view(Phase::vote, 1)), "B");
}

TEST(BotMindChoices, AMafiaMemberNamedByTheDetectiveClaimsTheRoleBack) {
    Scene scene("A", Role::mafia, {{"B", Role::mafia}});
    MindWeights w;
    w.bluff = 1.0;
    w.bluff_small = 1.0;
    BotMind mind("A", 2, w);
    mind.see(scene.view(Phase::day, 1));
    mind.hear("D", said(LineKey::claim_mafia, "A"));
    const auto lines = mind.speak(scene.view(Phase::day, 1), 2);
    EXPECT_NE(std::find(lines.begin(), lines.end(), said(LineKey::claim_rival, "D")), lines.end());
    // Its teammate, not named, leaves the counterclaim to it.
    BotMind teammate("B", 2, w);
    teammate.see(Scene("B", Role::mafia, {{"A", Role::mafia}}).view(Phase::day, 1));
    teammate.hear("D", said(LineKey::claim_mafia, "A"));
    const auto quiet = teammate.speak(Scene("B", Role::mafia, {{"A", Role::mafia}}).view(Phase::day, 1), 2);
    for (const auto& r : quiet)
        EXPECT_NE(r.key, LineKey::claim_rival);
}

// A lone mafia member may gamble on claiming the detective's role before the real one speaks, with a clean
// finding (a false "mafia" would tell the player named it lied), and only while the claim can stand.
TEST(BotMindChoices, AtASmallTableAMafiaMemberMayClaimTheRoleFirst) {
    struct Case {
        const char* table;
        char last;
        bool detective_dead;
        bool claim_stands;
        bool claims;
    };
    const Case cases[] = {
        {"seven players, nobody has claimed", 'G', false, false, true},
        {"the detective was shown dead", 'G', true, false, false},
        {"another claim stands already", 'G', false, true, false},
        {"ten players, where the detective tells from the first day", 'J', false, false, false},
    };
    for (const Case& c : cases) {
        Scene scene("A", Role::mafia, {}, c.last);
        if (c.detective_dead) scene.killed_at_night("C", Role::detective, 1);
        MindWeights w = plain();
        w.early_claim = 1.0;
        w.bluff = 0.0;
        BotMind mind("A", 3, w);
        mind.see(scene.view(Phase::day, 1));
        if (c.claim_stands) mind.hear("D", said(LineKey::claim_clean, "E"));
        const auto lines = mind.speak(scene.view(Phase::day, 1), 2);
        const auto claim = std::find_if(lines.begin(), lines.end(), [](const Remark& r) {
            return r.key == LineKey::claim_clean || r.key == LineKey::claim_mafia || r.key == LineKey::claim_rival;
        });
        EXPECT_EQ(claim != lines.end(), c.claims) << c.table;
        if (claim != lines.end()) {
            EXPECT_EQ(claim->key, LineKey::claim_clean) << c.table;
            EXPECT_NE(claim->who, "A") << c.table;
        }
    }
}

// The floor went round before the rival claimed: the claimant answers with its vote, once.
TEST(BotMindTalk, AClaimantAnswersARivalClaimAsItVotes) {
    {
        Scene scene("A", Role::detective);
        BotMind mind("A", 1, plain());
        mind.see(scene.view(Phase::day, 1));
        mind.hear("B", said(LineKey::claim_clean, "C"));
        const SeatView vote = scene.view(Phase::vote, 1);
        EXPECT_EQ(mind.vote(vote), "B");
        EXPECT_EQ(mind.vote_line(vote, "B"), said(LineKey::claim_rival, "B"));
    }
    // A mafia member whose claim came first calls the real detective, who answered it, a liar in turn.
    Scene scene("A", Role::mafia);
    MindWeights w = plain();
    w.declare_vote = 0.0;
    w.declare_team_vote = 0.0;
    BotMind mind("A", 1, w);
    mind.see(scene.view(Phase::day, 1));
    mind.hear("A", said(LineKey::claim_clean, "C"));
    mind.hear("D", said(LineKey::claim_rival, "A"));
    const SeatView vote = scene.view(Phase::vote, 1);
    EXPECT_EQ(mind.vote(vote), "D");
    const auto answer = mind.vote_line(vote, "D");
    ASSERT_EQ(answer, said(LineKey::claim_rival, "D"));
    mind.hear("A", *answer);
    EXPECT_EQ(mind.vote_line(vote, "D"), std::nullopt);
}

TEST(BotMindTalk, DefendsItselfWhenAccusedAndNeverSaysTheSameTwiceADay) {
    Scene scene("A", Role::citizen);
    BotMind mind("A", 4);
    mind.see(scene.view(Phase::day, 1));
    mind.hear("C", said(LineKey::accuse_gut, "A"));
    const auto first = mind.speak(scene.view(Phase::day, 1), 2);
    EXPECT_NE(std::find(first.begin(), first.end(), said(LineKey::defend_self, "C")), first.end());
    for (const auto& r : first)
        mind.hear("A", r);
    const auto second = mind.speak(scene.view(Phase::day, 1), 2);
    for (const auto& r : second)
        EXPECT_EQ(std::find(first.begin(), first.end(), r), first.end()) << line_key_name(r.key);
}

} // namespace
} // namespace gt::game
