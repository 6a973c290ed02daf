#pragma once

// A practice player's mind: what its seat has seen and heard in this game, how far it suspects each
// player, and the choices it makes from that. It is fed only SeatViews (the facts its seat's room record
// carries) and the lines its seat heard, so it can know no more than a person sitting there.
//
// Votes are secret at this table (the record shows the tally only), so what a player did is what they said:
// accusations, defences, declared votes and detective claims, set against the roles that deaths reveal.

#include "bot_lines.h"
#include "view.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace gt::game {

// One line's meaning at the table, whatever the language it was written in.
struct Remark {
    LineKey key = LineKey::accuse_gut;
    PlayerId who;
    PlayerId about;
    bool operator==(const Remark&) const = default;
};

// How much each piece of evidence weighs. The defaults are what the simulation bench was tuned with.
struct MindWeights {
    double gut = 1.0;               // a private first impression of each player, drawn once per game
    double pushed_town = 1.72;      // accused or voted against a player later shown to be town
    double pushed_town_out = 0.6;   // ... and that player was voted out
    double pushed_mafia = 2.85;     // accused a player later shown to be mafia (subtracted)
    double follower = 0.32;         // the share of those two for joining a push another player started
    double defended_mafia = 2.46;   // defended a player later shown to be mafia
    double defended_town = 0.3;     // defended a player later shown to be town (subtracted)
    double accused_me = 0.58;       // accuses this mind's own seat, which it knows is town
    double liar = 50.0;             // a detective claim that facts contradict
    double claim_trust = 1.5;       // a lone detective claimant seems honest (subtracted)
    double confirmed = 4.0;         // a claimant whose mafia finding a death confirmed (subtracted)
    double duel = 2.0;              // a claimant facing a rival, times the doubt about them
    double duel_sharpness = 0.2;    // how fast doubt follows the difference between two claimants
    double counter_doubt = 1.0;     // ... and, at a table dealt `doubt_table` or more, how much more a claim
                                    // made against one already standing is doubted than that one
    double doubt_table = 12.0;      // (three mafia members, who can spare one to counter the detective: there
                                    // a counter-claim is the mafia's known answer to a detective)
    double solo_credence = 0.5;     // belief in a lone claimant's findings
    double pressed_credence = 0.43; // ... when they claimed only once accused that day
    double found = 10.0;            // a believed finding of mafia
    double cleared = 3.0;           // a believed finding of no mafia (subtracted)
    double victim_accused = 0.15;   // a night victim (town for sure) had accused this player
    double victim_defended = 0.4;   // ... or defended them (subtracted)
    double hidden_vote = 0.38;      // a share of the votes that went unannounced against a player later shown
                                    // to be town, spread over those who did not say how they voted
    double tie_abstainer = 0.88;  // a vote ended in a tie while some abstained unannounced: a tie serves the
                                  // mafia, spread over those who did not say how they voted
    double mafia_accused = 2.83;  // a player later shown to be mafia had accused this one: likely town
    double mafia_defended = 2.06; // ... or had defended this one: likely a teammate
    double table = 0.0;           // per other player accusing them today
    double silent = 0.68;         // per past day a practice player wrote nothing while others talked (a
                                  // person may have talked by voice, which bots do not hear)
    // Choices.
    double react_night = 0.45;       // says something about the night first
    double react_vote = 0.35;        // says something about the vote's outcome
    double declare_vote = 0.8;       // says whom they vote for
    double declare_team_vote = 0.86; // a mafia member says so when a teammate pushed the same player
    double reveal_mafia = 0.75;      // a detective who found a living mafia member says so today
    double reveal_calm = 1.0;        // ... with clean findings only, from round `reveal_calm_from`, per day
    double reveal_calm_from = 1.0;
    double open_table = 9.0;  // at a table dealt this many players or more, every finding from the first day
                              // (a big table needs the cleared names; a small one kills its detective)
    double bluff = 1.0;       // a mafia member counters a detective's claim with a false one
    double bluff_small = 0.0; // ... at a small table (below `open_table`), where one mafia member caught in
                              // a counter-claim has nobody left to carry the lie; it claims first instead
    double fake_claim = 0.22; // a mafia member under pressure claims the detective's role first
    double early_claim = 0.7; // at a small table (below `open_table`), per day while no claim stands, a
                              // mafia member gambles on claiming the role first, with a clean finding, so
                              // that the real detective's word comes second, as a counter-claim
    double mafia_follow = 1.19;   // a mafia member's liking for a push the town already started, per accuser
    double mafia_initiate = 0.05; // ... and its readiness to start one itself
    double bus = 0.4;             // a mafia member votes out a teammate the table has caught
    double tie_from = 1.0;        // a mafia member named by this many today (0: never) votes last, and when
                                  // the declared votes go against its team, throws its own on the runner-up
    double defend_friend = 0.4;   // speaks up for a trusted player the table accuses
    double unsure = 0.55;       // at a big table (`open_table`), a town seat abstains when its first suspect
                                // stands no further than this above the average of the living (0: never)
    double follow_margin = 0.0; // at the vote, a suspect this close to the first may be preferred when
                                // more players have named them today
    // The night.
    double kill_threat = 0.0;      // the mafia's victim: per accusation of a mafia member (up to three; a
                                   // victim's accusations are the town's evidence, so it stays at none)
    double kill_trusted = 1.5;     // ... times how little the table suspects them
    double kill_claimant = 4.12;   // ... a believed detective claimant, times the belief
    double kill_saved = 3.73;      // ... less for each time the doctor saved this pick
    double protect_claimant = 4.5; // the doctor: a believed detective claimant, times the belief
    double protect_self = 1.33;
    double protect_self_small = 4.0; // ... at a table dealt fewer than `open_table`, where the doctor is the
                                     // town's one guard for the two or three nights a game lasts
};

// Sets the weight of this name (a field of MindWeights); false for an unknown name. For tuning runs.
bool set_mind_weight(MindWeights& weights, std::string_view name, double value);

class BotMind {
public:
    BotMind(PlayerId self, std::uint64_t seed, const MindWeights& weights = {});

    // Takes in what the seat's record shows now: deaths and shown roles, the night's and the vote's
    // outcome, its own checks and team. Call it before every choice.
    void see(const SeatView& view);
    // A line this seat heard, said by `speaker` in the current round.
    void hear(const PlayerId& speaker, const Remark& remark);
    // Someone wrote a line this seat heard, whatever it said (what a person's line means comes through hear).
    void noticed(const PlayerId& speaker);

    // The night's choice (victim, protection or check); nullopt when the seat has none to make.
    std::optional<PlayerId> night_pick(const SeatView& view);
    // A living player's id, or "" to abstain.
    PlayerId vote(const SeatView& view);
    // What to say in the day's discussion: at most `most` lines, fewer when nothing is worth saying.
    std::vector<Remark> speak(const SeatView& view, int most);
    // A mafia member the day's talk turned against votes last, once the declared votes are in.
    bool waits_to_vote() const;
    // Said just before voting for `choice`, now and then.
    std::optional<Remark> vote_line(const SeatView& view, const PlayerId& choice);
    // A word on the vote's outcome while it is shown, now and then.
    std::optional<Remark> result_line(const SeatView& view);
    // To the team at night, after this mafia member chose `pick`.
    std::optional<Remark> team_line(const SeatView& view, const PlayerId& pick);

    // How strongly this mind suspects a player now (higher is more suspect); for tests and tuning.
    double suspicion(const PlayerId& player) const;

private:
    struct Person {
        PlayerId id;
        bool alive = true;
        Role shown = Role::none; // a role this seat sees: its own, its team's, the dead's
        bool dead_shown = false; // `shown` because the player died: everyone knows it
        bool checked = false;    // by this seat's own detective checks
        bool checked_mafia = false;
        bool night_victim = false; // died at night: town for sure
        bool voted_out = false;
        bool bot = false;
        int saves = 0; // this mafia seat's picks of them that the doctor saved
        int died_round = 0;
        std::uint64_t spoke = 0; // bit r: wrote in the day of round r
        double gut = 0.0;
    };
    enum class StanceKind { accuse, vote, defend };
    struct Stance {
        int round;
        int speaker;
        int target;
        StanceKind kind;
    };
    struct Claim {
        int round;
        int claimant;
        int target;
        bool mafia;
        bool pressed; // the claimant had been accused that day before claiming
    };
    struct Reason {
        LineKey key = LineKey::accuse_gut;
        int about = -1;
        double weight = 0.0;
    };
    struct Assessment {
        double score = 0.0;
        Reason reason;
    };
    struct ClaimantView {
        bool claimant = false;
        bool liar = false;
        bool confirmed = false;
        LineKey lie = LineKey::accuse_gut; // how a line says what the lie was
        int lied_about = -1;
        double credence = 0.0; // belief in this claimant's findings, 0 to 1
    };
    struct Judgement {
        std::vector<Assessment> of;      // by person
        std::vector<ClaimantView> claim; // by person
    };

    int index_of(const PlayerId& id) const;
    bool town_side(Role role) const { return role != Role::none && role != Role::mafia; }
    bool on_team(int i) const; // a fellow mafia member (never this seat itself)
    bool living_other(int i) const;
    // Everyone's suspicion. `inside`: with this seat's own knowledge (its checks, its team, its innocence);
    // without it, as any town player would judge from what the table saw and heard.
    Judgement assess(bool inside) const;
    std::vector<ClaimantView> claimants(bool inside, const std::vector<Assessment>& base) const;
    Role known_role(int i, bool inside) const;
    static void add(Assessment& a, double w, LineKey key, int about);

    // So many rounds in a row without a death: the town stops weighing and settles on one name.
    static constexpr int STALL_ROUNDS = 3;
    bool stalled() const;
    int town_choice() const;          // the most suspected living other player, by this seat's own judgement
    bool unsure_of(int choice) const; // nobody stands out enough to vote them out
    int mafia_choice();               // the town player a mafia member pushes today
    int team_push() const;            // the town player a teammate pushed first today, or -1
    int mafia_vote();
    int tying_vote() const; // the runner-up of a declared count led by this mafia seat's team, or -1
    std::optional<PlayerId> mafia_pick();
    std::optional<PlayerId> doctor_pick();
    std::optional<PlayerId> detective_pick() const;
    void start_day();
    std::optional<Remark> fake_claim();
    std::optional<Remark> reaction_to_night(bool surely);
    std::optional<Remark> defence() const;
    std::optional<Remark> accusation(int target, bool inside);
    std::optional<Remark> friend_defence();
    std::vector<Remark> detective_lines();
    std::vector<Remark> mafia_lines();
    bool accused_today(int i) const;
    int named_today(int target) const;     // other players who accused or voted against them today
    int named_by_others(int target) const; // ... this seat included
    int named_by(int target, int except) const;
    int named_by_town(int target) const; // ... by players outside this mafia seat's team
    int first_accuser_today(int target) const;
    // A living claimant of the detective's role whom this seat knows or pretends to know is lying.
    int rival_claimant() const;
    bool team_claimed() const;
    bool answered(int claimant) const; // this seat has called that claimant mafia with a claim of its own
    int bluffer_against(int claimant) const;
    bool said_today(const Remark& r) const;
    std::optional<Remark> named(LineKey key, int who, int about = -1) const;
    bool chance(double p);
    double noise(double spread);

    PlayerId self_id_;
    MindWeights w_;
    std::mt19937_64 rng_;
    std::vector<Person> people_;
    std::vector<Stance> stances_;
    std::vector<Claim> claims_;
    std::uint64_t table_spoke_ = 0; // bit r: someone wrote in the day of round r
    // Each vote's tally and who could vote in it, for what the count says beside what was said.
    struct Ballot {
        int round = 0;
        std::vector<std::pair<int, int>> tally; // person, votes
        int abstained = 0;
        bool tie = false;
        std::vector<int> voters;
    };
    std::vector<Ballot> ballots_;
    std::vector<int> vote_voters_;               // the living when the current vote began
    std::vector<std::pair<int, int>> own_votes_; // round, person
    int vote_voters_round_ = -1;
    int self_ = -1;
    Role role_ = Role::none;
    Phase phase_ = Phase::lobby;
    int round_ = 0;
    std::optional<LastNight> last_night_;
    std::optional<LastVote> last_vote_;
    std::vector<std::pair<PlayerId, PlayerId>> team_targets_;
    PlayerId team_intent_; // a teammate's "let's take ..." of this night
    int team_intent_round_ = -1;
    PlayerId night_pick_; // this seat's own pick, and the round it was for
    int night_pick_round_ = -1;
    int saved_round_ = -1; // the last night whose save this seat counted

    // What this seat has said and decided.
    std::vector<Remark> said_;
    int said_round_ = -1;
    int decided_round_ = -1; // the round of today's reveal, bluff and push decisions
    bool reveal_today_ = false;
    bool claim_first_today_ = false; // a mafia member's false claim before any other is made
    bool revealed_ = false; // a detective that told its findings, or a mafia member that bluffed
    std::vector<int> told_; // the players this seat has told a finding about
    int push_ = -1;         // a mafia member's target of the day
    int bus_round_ = -1;    // the round a mafia member decided to vote with the table against a teammate
    bool bus_ = false;
    std::vector<int> bluff_weighed_; // claimants a bluff against was considered
};

} // namespace gt::game
