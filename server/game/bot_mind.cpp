/*
 * Does the thinking for one seat. The calls that take a SeatView first store it with see(); hear()
 * turns spoken lines into claims and stances. Each decision recomputes its judgement from these
 * records through assess(): with inside true it uses the seat's private knowledge, with false it
 * estimates what the table can work out. Players are indices into people_, and -1 means nobody.
 * The seat's own lines must come back through hear(), because only there does it learn what it has
 * already said and revealed.
 */
#include "bot_mind.h"

#include <algorithm>
#include <cmath>

namespace gt::game {

namespace {

constexpr double CERTAIN = 100.0;

// The lines by which a speaker claims the detective's role. Once the seat hears itself say one
// that names a known player, it counts as revealed for the rest of the game.
bool is_claim(LineKey key) {
    return key == LineKey::claim_mafia || key == LineKey::claim_clean || key == LineKey::claim_rival;
}

// Used to record a stance in hear() and to stop a second accusation of the same player in one day.
// vote_for is left out on purpose of that second use: a seat may accuse a player and still
// announce its vote for them.
bool is_accusation(LineKey key) {
    switch (key) {
    case LineKey::claim_mafia:
    case LineKey::claim_rival:
    case LineKey::accuse_gut:
    case LineKey::accuse_voted_town:
    case LineKey::accuse_defended_mafia:
    case LineKey::accuse_lied:
    case LineKey::accuse_victim:
    case LineKey::accuse_accused_me:
    case LineKey::accuse_detective:
    case LineKey::accuse_table:
    case LineKey::accuse_rival:
    case LineKey::accuse_fake_role:
    case LineKey::accuse_mafia_friend:
    case LineKey::agree:
        return true;
    default:
        return false;
    }
}

} // namespace

// An unknown name returns false and leaves the weights untouched. The value is stored as given,
// without a range check. A weight absent from this table cannot be set by name.
bool set_mind_weight(MindWeights& weights, std::string_view name, double value) {
    static constexpr std::pair<std::string_view, double MindWeights::*> FIELDS[] = {
        {"gut", &MindWeights::gut},
        {"pushed_town", &MindWeights::pushed_town},
        {"pushed_town_out", &MindWeights::pushed_town_out},
        {"pushed_mafia", &MindWeights::pushed_mafia},
        {"follower", &MindWeights::follower},
        {"defended_mafia", &MindWeights::defended_mafia},
        {"defended_town", &MindWeights::defended_town},
        {"accused_me", &MindWeights::accused_me},
        {"liar", &MindWeights::liar},
        {"claim_trust", &MindWeights::claim_trust},
        {"confirmed", &MindWeights::confirmed},
        {"duel", &MindWeights::duel},
        {"duel_sharpness", &MindWeights::duel_sharpness},
        {"counter_doubt", &MindWeights::counter_doubt},
        {"doubt_table", &MindWeights::doubt_table},
        {"solo_credence", &MindWeights::solo_credence},
        {"pressed_credence", &MindWeights::pressed_credence},
        {"found", &MindWeights::found},
        {"cleared", &MindWeights::cleared},
        {"victim_accused", &MindWeights::victim_accused},
        {"victim_defended", &MindWeights::victim_defended},
        {"hidden_vote", &MindWeights::hidden_vote},
        {"tie_abstainer", &MindWeights::tie_abstainer},
        {"mafia_accused", &MindWeights::mafia_accused},
        {"mafia_defended", &MindWeights::mafia_defended},
        {"table", &MindWeights::table},
        {"silent", &MindWeights::silent},
        {"react_night", &MindWeights::react_night},
        {"react_vote", &MindWeights::react_vote},
        {"declare_vote", &MindWeights::declare_vote},
        {"declare_team_vote", &MindWeights::declare_team_vote},
        {"reveal_mafia", &MindWeights::reveal_mafia},
        {"reveal_calm", &MindWeights::reveal_calm},
        {"reveal_calm_from", &MindWeights::reveal_calm_from},
        {"open_table", &MindWeights::open_table},
        {"bluff", &MindWeights::bluff},
        {"bluff_small", &MindWeights::bluff_small},
        {"fake_claim", &MindWeights::fake_claim},
        {"early_claim", &MindWeights::early_claim},
        {"mafia_follow", &MindWeights::mafia_follow},
        {"mafia_initiate", &MindWeights::mafia_initiate},
        {"bus", &MindWeights::bus},
        {"tie_from", &MindWeights::tie_from},
        {"defend_friend", &MindWeights::defend_friend},
        {"unsure", &MindWeights::unsure},
        {"follow_margin", &MindWeights::follow_margin},
        {"kill_threat", &MindWeights::kill_threat},
        {"kill_trusted", &MindWeights::kill_trusted},
        {"kill_claimant", &MindWeights::kill_claimant},
        {"kill_saved", &MindWeights::kill_saved},
        {"protect_claimant", &MindWeights::protect_claimant},
        {"protect_self", &MindWeights::protect_self},
        {"protect_self_small", &MindWeights::protect_self_small},
    };
    for (const auto& [field, member] : FIELDS)
        if (field == name) {
            weights.*member = value;
            return true;
        }
    return false;
}

BotMind::BotMind(PlayerId self, std::uint64_t seed, const MindWeights& weights)
    : self_id_(std::move(self))
    , w_(weights)
    , rng_(seed) {}

// The draw lies in [0, 1), so p = 0 never succeeds. Each call uses up a random number whatever p
// is, so an extra call shifts the later decisions of a seeded game.
bool BotMind::chance(double p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p;
}

// Between 0 and spread, so it only ever raises a score. The spread must not be negative.
double BotMind::noise(double spread) {
    return std::uniform_real_distribution<double>(0.0, spread)(rng_);
}

// Gives -1 for an unknown id, which is also how a name missing from a line arrives; callers test
// for it before indexing.
int BotMind::index_of(const PlayerId& id) const {
    for (std::size_t i = 0; i < people_.size(); ++i)
        if (people_[i].id == id) return static_cast<int>(i);
    return -1;
}

// Leaves out the seat itself, so code that means the whole team also tests self_. Dead teammates
// still count. The bound is checked before people_ is indexed.
bool BotMind::on_team(int i) const {
    return role_ == Role::mafia && i != self_ && i >= 0 && people_[i].shown == Role::mafia;
}

bool BotMind::living_other(int i) const {
    return i >= 0 && i != self_ && people_[i].alive;
}

// --- what the seat sees and hears --------------------------------------------------------------------

void BotMind::see(const SeatView& view) {
    // The list is filled once and never reordered or shortened, because stances, claims and
    // ballots store positions in it. A player who leaves stays as a dead entry. The gut feeling is
    // drawn here once, so repeated judgements do not waver.
    if (people_.empty()) {
        people_.reserve(view.players.size());
        for (const auto& p : view.players) {
            Person person;
            person.id = p.id;
            person.bot = p.bot;
            person.gut = noise(w_.gut);
            people_.push_back(std::move(person));
        }
        self_ = index_of(self_id_);
    }
    // Must run before round_ is overwritten below. Yesterday's target is dropped so that the team
    // can settle on a new one.
    if (view.round != round_) push_ = -1;
    role_ = view.role;
    phase_ = view.phase;
    round_ = view.round;
    last_night_ = view.last_night;
    last_vote_ = view.last_vote;
    // Notes who can vote the first time this round's vote is seen. Taken later, the list would
    // lack the player voted out, and the ballot could not be read correctly.
    if (view.phase == Phase::vote && vote_voters_round_ != view.round) {
        vote_voters_round_ = view.round;
        vote_voters_.clear();
        for (const auto& p : view.players)
            if (p.alive)
                if (const int i = index_of(p.id); i >= 0) vote_voters_.push_back(i);
    }
    // see() runs many times while the same result is in view, so a ballot is added only for a new
    // round. It is skipped when the voters on record belong to another round.
    if (view.last_vote && (ballots_.empty() || ballots_.back().round != view.last_vote->round) &&
        vote_voters_round_ == view.last_vote->round) {
        Ballot b;
        b.round = view.last_vote->round;
        for (const auto& [id, n] : view.last_vote->tally)
            if (const int i = index_of(id); i >= 0) b.tally.emplace_back(i, n);
        b.voters = vote_voters_;
        b.abstained = view.last_vote->abstained;
        // An empty out means the vote removed nobody, and that is treated as a tie.
        b.tie = view.last_vote->out.empty();
        ballots_.push_back(std::move(b));
    }
    team_targets_ = view.team_targets;
    for (auto& person : people_) {
        const SeatView::Player* p = view.find(person.id);
        if (p == nullptr) { // left the game
            person.alive = false;
            continue;
        }
        // A role once shown is kept even if a later view shows none. dead_shown marks roles made
        // public by death, the only ones an outside judgement relies on.
        if (p->role != Role::none) {
            person.shown = p->role;
            person.dead_shown = !p->alive;
        }
        // Runs only on the change from living to dead, while last_night and last_vote still tell
        // the cause. Later views leave the round and cause of death alone.
        if (!p->alive && person.alive) {
            person.alive = false;
            person.died_round = view.round;
            person.night_victim = view.last_night && view.last_night->killed == person.id;
            person.voted_out = view.last_vote && view.last_vote->out == person.id;
        }
    }
    // The doctor guarded the mafia's choice: the mafia learns whom not to try again at once.
    if (view.last_night && view.last_night->saved && view.last_night->round == night_pick_round_ &&
        saved_round_ != night_pick_round_) {
        // Marks the save as counted; otherwise each further view of the same night would raise the
        // count again. Only mafia_pick reads it.
        saved_round_ = night_pick_round_;
        if (const int i = index_of(night_pick_); i >= 0) ++people_[i].saves;
    }
    // Runs over the full list of checks each time. Applying one twice changes nothing, and a later
    // check of the same player replaces the earlier one.
    for (const auto& check : view.checks) {
        const int i = index_of(check.target);
        if (i < 0) continue;
        people_[i].checked = true;
        people_[i].checked_mafia = check.mafia;
    }
}

// Keeps one bit per round, so round 3 sets the bit with value 8. Only rounds 1 to 63 are recorded,
// as a shift by 64 would be undefined. Night talk does not count, because the whole table does not
// hear it.
void BotMind::noticed(const PlayerId& speaker) {
    const int s = index_of(speaker);
    if (s < 0 || phase_ == Phase::night || round_ <= 0 || round_ >= 64) return;
    people_[s].spoke |= std::uint64_t{1} << round_;
    table_spoke_ |= std::uint64_t{1} << round_;
}

void BotMind::hear(const PlayerId& speaker, const Remark& remark) {
    const int s = index_of(speaker);
    if (s < 0) return;
    const int who = index_of(remark.who);
    const int about = index_of(remark.about);
    // Drops stances towards nobody and towards the speaker. Entries are added in order of speech,
    // and assess() needs that to recognise repeats and who started a push.
    const auto stance = [&](int target, StanceKind kind) {
        if (target >= 0 && target != s) stances_.push_back({round_, s, target, kind});
    };
    switch (remark.key) {
    case LineKey::claim_mafia:
    case LineKey::claim_rival:
        // A claim is stored twice: as a finding, weighed by how far the claimant is believed, and
        // as a stance like any other. The last field notes whether others had already named the
        // speaker today, since a claim made under pressure is worth a different credence.
        if (who >= 0) claims_.push_back({round_, s, who, true, named_by_others(s) > 0});
        stance(who, StanceKind::accuse);
        break;
    case LineKey::claim_clean:
        if (who >= 0) claims_.push_back({round_, s, who, false, named_by_others(s) > 0});
        stance(who, StanceKind::defend);
        break;
    // Both lines take the side of the second player, so besides accusing one they vouch for the
    // other.
    case LineKey::accuse_detective:
    case LineKey::accuse_rival:
        stance(who, StanceKind::accuse);
        stance(about, StanceKind::defend);
        break;
    // Kept apart from a plain accusation, because the ballot analysis and tying_vote() count
    // announced votes only.
    case LineKey::vote_for:
        stance(who, StanceKind::vote);
        break;
    case LineKey::defend_other:
        stance(who, StanceKind::defend);
        break;
    // Here {who} is the accuser, so defending oneself counts as an accusation in return.
    case LineKey::defend_self:
        stance(who, StanceKind::accuse);
        break;
    case LineKey::team_pick:
        // The seat's own proposal is ignored; otherwise mafia_pick would follow itself as if a
        // teammate had spoken.
        if (s != self_ && who >= 0) {
            team_intent_ = remark.who;
            team_intent_round_ = round_;
        }
        break;
    default:
        if (is_accusation(remark.key)) stance(who, StanceKind::accuse);
        break;
    }
    if (s == self_) {
        // The first own line of a new round clears yesterday's. told_ and revealed_ are not
        // cleared, since a finding once told stays told.
        if (said_round_ != round_) {
            said_.clear();
            said_round_ = round_;
        }
        said_.push_back(remark);
        if (is_claim(remark.key) && who >= 0) {
            told_.push_back(who);
            revealed_ = true;
        }
    }
}

// --- judgement -----------------------------------------------------------------------------------------

Role BotMind::known_role(int i, bool inside) const {
    const Person& p = people_[i];
    // A role shown by death is tested first, as everyone may use it; the rest needs inside. A
    // clean check answers citizen although the exact role is unknown, which is enough because
    // callers only ask for the side.
    if (p.dead_shown) return p.shown;
    if (!inside) return Role::none;
    if (p.checked) return p.checked_mafia ? Role::mafia : Role::citizen;
    return p.shown;
}

// Adds to the score and keeps the single strongest push upwards as the reason to speak of. Adding
// 1.0, 2.5 and 2.0 gives 5.5 with the 2.5 as reason. The reason starts at weight 0, so negative
// amounts never replace it, and on equal weights the first stays.
void BotMind::add(Assessment& a, double w, LineKey key, int about) {
    a.score += w;
    if (w > a.reason.weight) a.reason = {key, about, w};
}

// Judges those who claimed the detective's role, in three passes: claims against known roles, then
// the claimants' own roles, then credence. The last pass needs the liars settled for everyone,
// because a liar does not count as a rival. base holds the scores before claims are weighed.
std::vector<BotMind::ClaimantView> BotMind::claimants(bool inside,
                                                      const std::vector<Assessment>& base) const {
    const int n = static_cast<int>(people_.size());
    std::vector<ClaimantView> cv(static_cast<std::size_t>(n));
    int dead_detective = -1;
    for (int i = 0; i < n; ++i)
        if (people_[i].dead_shown && people_[i].shown == Role::detective) dead_detective = i;
    // The first lie found is the one a line names; a lie only this seat can see is named vaguely.
    const auto lied = [&](int c, LineKey key, int about) {
        if (!cv[c].liar) {
            cv[c].lie = key;
            cv[c].lied_about = about;
        }
        cv[c].liar = true;
    };
    for (const Claim& cl : claims_) {
        if (cl.claimant == self_) continue; // its own claims are what it knows, or what it made up
        ClaimantView& c = cv[cl.claimant];
        c.claimant = true;
        const Role target = known_role(cl.target, inside);
        const LineKey key = people_[cl.target].dead_shown ? LineKey::accuse_lied : LineKey::accuse_gut;
        if (cl.mafia && town_side(target)) lied(cl.claimant, key, cl.target);
        if (!cl.mafia && target == Role::mafia) lied(cl.claimant, key, cl.target);
        // Only a find that death showed to be mafia confirms a claimant. A correct clean finding
        // does not, as a mafia member can clear a citizen too.
        if (cl.mafia && target == Role::mafia && people_[cl.target].dead_shown) c.confirmed = true;
        // A town seat knows it is no mafia member, whatever anyone claims.
        if (inside && cl.target == self_ && cl.mafia && town_side(role_))
            lied(cl.claimant, LineKey::accuse_accused_me, -1);
    }
    for (int c = 0; c < n; ++c) {
        if (!cv[c].claimant) continue;
        const Person& p = people_[c];
        if (p.dead_shown && p.shown == Role::detective) cv[c].confirmed = true;
        if (p.dead_shown && p.shown != Role::detective) lied(c, LineKey::accuse_gut, -1);
        // Treats the role as held by one player: once somebody else is shown to have been the
        // detective, the other claimants are lying. The next line draws the same conclusion for a
        // seat that is the detective itself, but only in the inside judgement.
        if (dead_detective >= 0 && dead_detective != c) lied(c, LineKey::accuse_fake_role, dead_detective);
        if (inside && role_ == Role::detective && c != self_) lied(c, LineKey::accuse_gut, -1);
        // A lie outweighs a confirmation. A mafia member who correctly named a teammate is still
        // exposed when its own role is shown.
        if (cv[c].liar) cv[c].confirmed = false;
    }
    // Claimants still standing share the belief between them, the less suspected the more, and the one who
    // claimed first more than the one who answered with a claim of their own.
    const auto first_claim = [&](int c) {
        for (std::size_t k = 0; k < claims_.size(); ++k)
            if (claims_[k].claimant == c) return static_cast<int>(k);
        return static_cast<int>(claims_.size());
    };
    // The table's size includes the dead, since people_ does not shrink, so the extra doubt does
    // not switch off in mid-game.
    const double doubt = static_cast<double>(n) >= w_.doubt_table ? w_.counter_doubt : 0.0;
    for (int c = 0; c < n; ++c) {
        ClaimantView& v = cv[c];
        if (!v.claimant || v.liar) continue;
        if (v.confirmed) {
            v.credence = 1.0;
            continue;
        }
        // The 1.0 is the claimant's own share. Two rivals with equal scores and no doubt get 1 /
        // (1 + 1) = 0.5 each.
        double sum = 1.0;
        bool rivals = false;
        for (int r = 0; r < n; ++r) {
            if (r == c || !cv[r].claimant || cv[r].liar || !people_[r].alive) continue;
            rivals = true;
            // With equal scores and a doubt of 1, the first to claim gets 1 / (1 + e^-1), about
            // 0.73, and the one who answered about 0.27.
            const double order = first_claim(c) > first_claim(r) ? doubt : -doubt;
            sum += std::exp((base[c].score - base[r].score) * w_.duel_sharpness + order);
        }
        // Stays true only if each claim of this player was made under pressure. One made freely is
        // enough for solo_credence.
        bool pressed = true;
        for (const Claim& cl : claims_)
            pressed = pressed && (cl.claimant != c || cl.pressed);
        v.credence = rivals ? 1.0 / sum : pressed ? w_.pressed_credence : w_.solo_credence;
    }
    return cv;
}

// Scores each player's likeness to mafia; higher is more suspect. The order matters: stances,
// ballots and silence come first, because claimants() compares rivals by those scores, and only
// then do claims and findings count. Both modes use the seat's gut feeling, while inside also adds
// its checks and the knowledge of its own side.
BotMind::Judgement BotMind::assess(bool inside) const {
    const int n = static_cast<int>(people_.size());
    Judgement j;
    j.of.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        j.of[i].score = people_[i].gut;
        j.of[i].reason = {LineKey::accuse_gut, -1, 0.0};
    }
    // Each speaker's stance on a player counts once a day; whoever starts a push carries it more than
    // those who follow.
    std::vector<int> seen(static_cast<std::size_t>(n * n * 2), -1);
    std::vector<int> started(static_cast<std::size_t>(n), -1);
    std::vector<char> accused_me(static_cast<std::size_t>(n), 0);
    for (const Stance& st : stances_) {
        const bool defend = st.kind == StanceKind::defend;
        // Two slots per speaker and target, one for attacks and one for defences: with 7 players,
        // speaker 2 attacking 5 uses slot 38 and defending uses 39. An accusation and a vote share
        // a slot, so announcing a vote after accusing adds nothing that day.
        int& last = seen[static_cast<std::size_t>((st.speaker * n + st.target) * 2 + (defend ? 1 : 0))];
        if (last == st.round) continue;
        last = st.round;
        Assessment& speaker = j.of[st.speaker];
        const Role target = known_role(st.target, inside);
        const bool public_role = people_[st.target].dead_shown;
        const bool victim = people_[st.speaker].night_victim;
        // What a member of the mafia said once it is known: it pushed town and covered its own.
        const bool from_mafia = people_[st.speaker].dead_shown && people_[st.speaker].shown == Role::mafia;
        if (from_mafia)
            add(j.of[st.target], defend ? w_.mafia_defended : -w_.mafia_accused,
                defend ? LineKey::accuse_mafia_friend : LineKey::accuse_gut, defend ? st.speaker : -1);
        if (defend) {
            if (target == Role::mafia)
                add(speaker, w_.defended_mafia,
                    public_role ? LineKey::accuse_defended_mafia : LineKey::accuse_gut, st.target);
            if (town_side(target)) add(speaker, -w_.defended_town, LineKey::accuse_gut, -1);
            if (victim) add(j.of[st.target], -w_.victim_defended, LineKey::accuse_gut, -1);
            continue;
        }
        // True for the first attack on this target in the round. Later ones weigh only the
        // follower's share: if that were 0.5, a push worth 2 would cost its starter 2 and each
        // follower 1.
        const bool first = started[st.target] != st.round;
        started[st.target] = st.round;
        const double share = first ? 1.0 : w_.follower;
        // A push against this seat itself is weighed below, as an accusation of a seat that knows it is town.
        if (town_side(target) && st.target != self_)
            add(speaker, share * (w_.pushed_town + (people_[st.target].voted_out ? w_.pushed_town_out : 0.0)),
                public_role && people_[st.target].voted_out ? LineKey::accuse_voted_town
                                                            : LineKey::accuse_gut,
                st.target);
        if (target == Role::mafia) add(speaker, -share * w_.pushed_mafia, LineKey::accuse_gut, -1);
        // Once a day per accuser, three days at most: a grudge that grew without end would outweigh a
        // detective's word in a long game.
        if (inside && st.target == self_ && st.speaker != self_ && town_side(role_) &&
            accused_me[st.speaker] < 3) {
            ++accused_me[st.speaker];
            add(speaker, w_.accused_me, LineKey::accuse_accused_me, -1);
        }
        // Someone killed at night cannot gain from lying any more, so whom they suspected counts
        // against that player, with the victim named as the reason.
        if (victim) add(j.of[st.target], w_.victim_accused, LineKey::accuse_victim, st.speaker);
        // Only today's accusations make up the table's mood, and the seat's own are left out so
        // that it does not convince itself.
        if (st.round == round_ && st.speaker != self_)
            add(j.of[st.target], w_.table, LineKey::accuse_table, st.speaker);
    }
    // The count against a player shown to be town, less the votes announced for them, came from those who did
    // not say how they voted (this seat knows its own vote); so did the abstentions that left a vote tied.
    for (const Ballot& b : ballots_) {
        // Returns the voters who did not say how they voted, and sets announced to the number of
        // declared votes for the target. The seat itself is never among the quiet, and neither is
        // the target, who is not suspected of voting against itself.
        const auto quiet_but = [&](int target, int& announced) {
            std::vector<int> quiet;
            announced = 0;
            for (const int voter : b.voters) {
                bool said_how = voter == self_;
                for (const Stance& st : stances_)
                    if (st.round == b.round && st.kind == StanceKind::vote && st.speaker == voter &&
                        voter != self_) {
                        said_how = true;
                        if (st.target == target) ++announced;
                    }
                if (!said_how && voter != target) quiet.push_back(voter);
            }
            return quiet;
        };
        // Shares the suspicion by likelihood: 2 unexplained votes among 4 quiet voters give each
        // half the weight. The share stops at the full weight when there are more votes than quiet
        // voters.
        const auto spread = [&](const std::vector<int>& quiet, int unexplained, double weight) {
            if (unexplained <= 0 || quiet.empty()) return;
            const double share = weight * std::min(1.0, static_cast<double>(unexplained) / quiet.size());
            for (const int q : quiet)
                add(j.of[q], share, LineKey::accuse_gut, -1);
        };
        // Own votes are stored as round and target, with -1 for an abstention, so mine(-1) asks
        // whether this seat abstained.
        const auto mine = [&](int target) {
            return std::any_of(own_votes_.begin(), own_votes_.end(),
                               [&](const auto& v) { return v.first == b.round && v.second == target; });
        };
        int announced = 0;
        for (const auto& [target, votes] : b.tally)
            if (town_side(known_role(target, false))) {
                // With 4 votes, 1 announced and 1 from this seat, 2 are left to explain. Only
                // targets whose death showed them to be town get here, so a private check does not
                // affect this step.
                const auto quiet = quiet_but(target, announced);
                spread(quiet, votes - announced - (mine(target) ? 1 : 0), w_.hidden_vote);
            }
        if (b.tie && b.abstained > 0) {
            // No voter has index -1, so nobody is excluded as the target here.
            const auto quiet = quiet_but(-1, announced);
            spread(quiet, b.abstained - (mine(-1) ? 1 : 0), w_.tie_abstainer);
        }
    }
    // A practice player that stays silent while the table talks is hiding something, or so it seems.
    for (int i = 0; i < n; ++i) {
        const Person& p = people_[i];
        if (!p.bot || i == self_ || !p.alive) continue;
        // Stops before the current round, whose talk is not over. The amount is added for each
        // round missed, so lasting silence weighs more and more.
        for (int r = 1; r < round_ && r < 64; ++r)
            if ((table_spoke_ >> r & 1) && !(p.spoke >> r & 1))
                add(j.of[i], w_.silent, LineKey::accuse_gut, -1);
    }
    j.claim = claimants(inside, j.of);
    for (int c = 0; c < n; ++c) {
        const ClaimantView& v = j.claim[c];
        if (!v.claimant) continue;
        if (v.liar) {
            add(j.of[c], w_.liar, v.lie, v.lied_about);
            continue;
        }
        // Ends as the last living rival in seat order. The sentence can name just one, while the
        // credence already takes the others into account.
        int rival = -1;
        for (int r = 0; r < n; ++r)
            if (r != c && j.claim[r].claimant && !j.claim[r].liar && people_[r].alive) rival = r;
        if (v.confirmed)
            add(j.of[c], -w_.confirmed, LineKey::accuse_gut, -1);
        else if (rival < 0)
            add(j.of[c], -w_.claim_trust, LineKey::accuse_gut, -1);
        else
            add(j.of[c], w_.duel * (1.0 - v.credence), LineKey::accuse_rival, rival);
    }
    // Findings count once per claimant and target, the newest one.
    std::vector<char> counted(static_cast<std::size_t>(n * n), 0);
    // Goes from newest to oldest, so the first finding met for a pair counts: clean in round 1 and
    // mafia in round 3 leaves only mafia.
    for (auto cl = claims_.rbegin(); cl != claims_.rend(); ++cl) {
        char& seen = counted[static_cast<std::size_t>(cl->claimant * n + cl->target)];
        if (seen) continue;
        seen = 1;
        const ClaimantView& v = j.claim[cl->claimant];
        // A finding moves its target by the claimant's credence, so two rivals believed at 0.5
        // each shift their targets by half the weight.
        if (v.liar || v.credence <= 0.0) continue;
        if (cl->mafia)
            add(j.of[cl->target], w_.found * v.credence, LineKey::accuse_detective, cl->claimant);
        else
            add(j.of[cl->target], -w_.cleared * v.credence, LineKey::accuse_gut, -1);
    }
    if (inside)
        for (int i = 0; i < n; ++i) {
            const Role role = known_role(i, true);
            if (i == self_ || people_[i].dead_shown) continue;
            // Changes the score directly and not through add(), so the reason stays one of those
            // gathered above and the line spoken does not rest on the private finding.
            if (role == Role::mafia && role_ != Role::mafia) j.of[i].score += CERTAIN;
            if (town_side(role) && role_ != Role::mafia) j.of[i].score -= CERTAIN;
        }
    return j;
}

// A mafia seat answers with the table's judgement, because its inside knowledge would say nothing
// about how suspect a player looks. An unknown player scores 0.
double BotMind::suspicion(const PlayerId& player) const {
    const int i = index_of(player);
    if (i < 0) return 0.0;
    return assess(role_ != Role::mafia).of[i].score;
}

// --- choices -------------------------------------------------------------------------------------------

int BotMind::town_choice() const {
    if (phase_ == Phase::vote && stalled()) {
        // Rounds without a death come round for ever when the town splits its votes (a table that votes
        // at once gives nobody a reason to agree): every town seat settles on the one name it works out
        // alike, a mafia member it found, else the first in seat order it does not know to be town.
        for (int i = 0; i < static_cast<int>(people_.size()); ++i)
            if (living_other(i) && people_[i].checked_mafia) return i;
        for (int i = 0; i < static_cast<int>(people_.size()); ++i)
            if (living_other(i) && !(people_[i].checked && !people_[i].checked_mafia)) return i;
    }
    const Judgement j = assess(true);
    int best = -1;
    for (int i = 0; i < static_cast<int>(people_.size()); ++i)
        if (living_other(i) && (best < 0 || j.of[i].score > j.of[best].score)) best = i;
    // When the seat is only talking, it names its strongest suspect. Joining the others matters
    // once votes are cast.
    if (best < 0 || phase_ != Phase::vote) return best;
    // A split town saves the mafia: among the suspects close to the first, go with the one the most named.
    int choice = best;
    int most = named_today(best);
    for (int i = 0; i < static_cast<int>(people_.size()); ++i) {
        // The margin is measured from the top suspect, not from the current choice. With a margin
        // of 1 and a best score of 5, a player at 4.2 named by three beats a best named by one,
        // but a player at 3.9 is not considered. On equal counts the top suspect stays.
        if (!living_other(i) || i == best || j.of[i].score < j.of[best].score - w_.follow_margin) continue;
        const int named = named_today(i);
        if (named > most) {
            choice = i;
            most = named;
        }
    }
    return choice;
}

// True when the choice hardly stands out from the average of the living others, and vote() then
// abstains. With scores 3, 2 and 1 the lead is 3 - 2 = 1, so any unsure above 1 means doubt. A
// weight of 0 switches this off, and so does a stalled game, where abstaining would only prolong
// the deadlock.
bool BotMind::unsure_of(int choice) const {
    // Only at a big table: among a few players a vote is worth more than the doubt.
    if (w_.unsure <= 0.0 || choice < 0 || stalled() || static_cast<double>(people_.size()) < w_.open_table)
        return false;
    const Judgement j = assess(true);
    double sum = 0.0;
    int living = 0;
    for (int i = 0; i < static_cast<int>(people_.size()); ++i)
        if (living_other(i)) {
            sum += j.of[i].score;
            ++living;
        }
    return j.of[choice].score - sum / living < w_.unsure;
}

// Counts the rounds since the latest recorded death. If nobody has died, last_death stays 0 and
// the count runs from the start of the game.
bool BotMind::stalled() const {
    int last_death = 0;
    for (const Person& p : people_)
        if (!p.alive) last_death = std::max(last_death, p.died_round);
    return round_ - last_death >= STALL_ROUNDS;
}

// Leaves out this seat, so that its own earlier line does not look like support from others.
int BotMind::named_today(int target) const {
    return named_by(target, self_);
}

int BotMind::named_by_others(int target) const {
    return named_by(target, target);
}

// Counts different speakers, not lines: one player who accuses and then announces a vote adds 1.
// Defences do not count.
int BotMind::named_by(int target, int except) const {
    std::vector<int> speakers;
    for (const Stance& st : stances_)
        if (st.round == round_ && st.target == target && st.kind != StanceKind::defend &&
            st.speaker != except && std::find(speakers.begin(), speakers.end(), st.speaker) == speakers.end())
            speakers.push_back(st.speaker);
    return static_cast<int>(speakers.size());
}

// Picks the one team member who should contest a claimant. Each member works it out from the same
// claims and seat order, so they agree without speaking, and the caller acts only if the answer is
// itself.
int BotMind::bluffer_against(int claimant) const {
    // The teammate the claimant named goes first (it has the least to lose), else the first in seat order.
    for (const Claim& cl : claims_)
        if (cl.claimant == claimant && cl.mafia && people_[cl.target].alive &&
            (cl.target == self_ || on_team(cl.target)))
            return cl.target;
    for (int i = 0; i < static_cast<int>(people_.size()); ++i)
        if (people_[i].alive && (i == self_ || on_team(i))) return i;
    return -1;
}

// Looks at the whole game, not just today: one counterclaim against a rival is enough.
bool BotMind::answered(int claimant) const {
    return std::any_of(claims_.begin(), claims_.end(),
                       [&](const Claim& cl) { return cl.claimant == self_ && cl.target == claimant && cl.mafia; });
}

bool BotMind::team_claimed() const {
    for (const Claim& cl : claims_)
        if (cl.claimant == self_ || on_team(cl.claimant)) return true;
    return false;
}

// Finds the living player whose detective claim this seat has to contest, the latest in order of
// claims. Roles other than detective and mafia have nothing to defend and get -1. For the mafia,
// teammates are skipped, as are claimants the table can already see are lying.
int BotMind::rival_claimant() const {
    if (role_ != Role::detective && role_ != Role::mafia) return -1;
    const Judgement j = assess(false);
    int rival = -1;
    for (const Claim& cl : claims_) {
        const int c = cl.claimant;
        if (!living_other(c) || on_team(c)) continue;
        if (role_ == Role::mafia && j.claim[c].liar) continue; // the table already sees through them
        rival = c;
    }
    return rival;
}

// The first push of the day by a teammate wins, so members who look later fall in behind the same
// target. The seat's own push is not found here, since on_team leaves it out.
int BotMind::team_push() const {
    for (const Stance& st : stances_)
        if (st.round == round_ && st.kind != StanceKind::defend && on_team(st.speaker) &&
            living_other(st.target) && !on_team(st.target))
            return st.target;
    return -1;
}

// Chooses whom to push and remembers it for the round, so that speech and vote point at the same
// player although the scoring contains chance. The memory is passed over once its target is dead.
int BotMind::mafia_choice() {
    if (push_ >= 0 && living_other(push_) && !on_team(push_)) return push_;
    // One wagon for the team: a teammate's push of today goes first.
    if (const int team = team_push(); team >= 0) return push_ = team;
    const Judgement j = assess(false);
    const int rival = rival_claimant();
    const bool bluffing = team_claimed();
    int best = -1;
    double best_score = 0.0;
    for (int i = 0; i < static_cast<int>(people_.size()); ++i) {
        if (!living_other(i) || on_team(i)) continue;
        // Joining a push the town started draws less notice than starting one.
        double score = j.of[i].score + noise(w_.gut) + w_.mafia_follow * named_today(i);
        // A real claimant is the team's greatest danger, and more so when a teammate has made a
        // false claim, as only one of the two stories can hold.
        if (i == rival) score += bluffing ? 3.0 : 1.5;
        if (best < 0 || score > best_score) {
            best = i;
            best_score = score;
        }
    }
    push_ = best;
    return best;
}

// Tries its rules in order of precedence: give up a caught teammate, force a tie, vote against the
// rival detective, follow the team's push, join the town's biggest wagon, and last its own push.
// Moving one changes who gets the vote wherever two apply.
int BotMind::mafia_vote() {
    // The die is thrown once per round, so asking again in the same vote cannot reverse the
    // decision.
    if (bus_round_ != round_) {
        bus_round_ = round_;
        // A teammate that a believed detective has named is lost anyway: voting with the table buys trust.
        const Judgement j = assess(false);
        bool caught = false;
        for (const Claim& cl : claims_)
            if (cl.mafia && on_team(cl.target) && people_[cl.target].alive &&
                j.claim[cl.claimant].credence >= 0.8)
                caught = true;
        bus_ = caught && chance(w_.bus);
    }
    // Gives up the living teammate the table suspects most. If none is left, the ordinary rules
    // below go on.
    if (bus_) {
        const Judgement j = assess(false);
        int best = -1;
        for (int i = 0; i < static_cast<int>(people_.size()); ++i)
            if (on_team(i) && people_[i].alive && (best < 0 || j.of[i].score > j.of[best].score)) best = i;
        if (best >= 0) return best;
    }
    if (const int tie = tying_vote(); tie >= 0) return tie;
    // A false detective facing the real one votes against it, as a detective would against a liar.
    if (team_claimed())
        if (const int rival = rival_claimant(); rival >= 0) return rival;
    // The team votes as one, without a word about it: a teammate's push first, else the town's biggest
    // wagon on one of its own (every member sees the same table, so they all land on it), else its own push.
    if (const int team = team_push(); team >= 0) return team;
    int wagon = -1;
    int most = 0;
    for (int i = 0; i < static_cast<int>(people_.size()); ++i) {
        if (!living_other(i) || on_team(i)) continue;
        const int named = named_by_town(i);
        if (named > most) {
            wagon = i;
            most = named;
        }
    }
    return wagon >= 0 ? wagon : mafia_choice();
}

// True once enough others have named this seat today. A weight of 0 turns tie-making off;
// otherwise the test would hold from the start, with nobody having named it.
bool BotMind::waits_to_vote() const {
    return role_ == Role::mafia && w_.tie_from > 0.0 && named_by_others(self_) >= w_.tie_from;
}

int BotMind::tying_vote() const {
    if (!waits_to_vote()) return -1;
    // The votes declared today, each voter's last word.
    const int n = static_cast<int>(people_.size());
    // Later entries overwrite earlier ones, so a voter who changes their mind counts once, for the
    // last target announced.
    std::vector<int> voted(static_cast<std::size_t>(n), -1);
    for (const Stance& st : stances_)
        if (st.round == round_ && st.kind == StanceKind::vote && st.speaker != self_ && people_[st.speaker].alive)
            voted[st.speaker] = st.target;
    std::vector<int> count(static_cast<std::size_t>(n), 0);
    for (const int t : voted)
        if (t >= 0 && people_[t].alive) ++count[t];
    const auto ours = [&](int i) { return i == self_ || on_team(i); };
    int lead = -1;
    int runner = -1;
    for (int i = 0; i < n; ++i) {
        if (count[i] == 0) continue;
        // lead is the team's most threatened member and runner the strongest candidate outside it.
        // At 3 against 2, this seat's vote makes it 3 to 3. If the runner is already ahead, no
        // rescue is needed and the other voting rules decide.
        if (ours(i) && (lead < 0 || count[i] > count[lead])) lead = i;
        if (!ours(i) && (runner < 0 || count[i] > count[runner])) runner = i;
    }
    // Only when the count goes against the team: a vote on the runner-up narrows the gap, or ties it.
    if (lead < 0 || runner < 0 || count[runner] > count[lead]) return -1;
    return runner;
}

// Counts only speakers outside the team, so a push made by the mafia itself is not taken for the
// town's own wagon.
int BotMind::named_by_town(int target) const {
    std::vector<int> speakers;
    for (const Stance& st : stances_)
        if (st.round == round_ && st.target == target && st.kind != StanceKind::defend &&
            st.speaker != self_ && !on_team(st.speaker) &&
            std::find(speakers.begin(), speakers.end(), st.speaker) == speakers.end())
            speakers.push_back(st.speaker);
    return static_cast<int>(speakers.size());
}

std::optional<PlayerId> BotMind::mafia_pick() {
    // The team agrees: follow a teammate who has already chosen.
    for (const auto& [member, pick] : team_targets_) {
        if (member == self_id_) continue;
        // A teammate's choice is followed only while it is a living player outside the team.
        const int t = index_of(pick);
        if (living_other(t) && !on_team(t)) return pick;
    }
    // A proposal from the night chat counts only in the round it was made, and only if no teammate
    // has entered a usable choice.
    if (team_intent_round_ == round_) {
        const int t = index_of(team_intent_);
        if (living_other(t) && !on_team(t)) return team_intent_;
    }
    const Judgement j = assess(false);
    const int n = static_cast<int>(people_.size());
    // Players who attacked the team at any time in the game are a threat. Each attack adds
    // kill_threat, but the total stops at three, so one loud accuser does not outweigh everything
    // else.
    std::vector<double> threat(static_cast<std::size_t>(n), 0.0);
    for (const Stance& st : stances_)
        if (st.kind != StanceKind::defend && (st.target == self_ || on_team(st.target)))
            threat[st.speaker] = std::min(threat[st.speaker] + w_.kill_threat, 3 * w_.kill_threat);
    const bool bluffing = team_claimed();
    int best = -1;
    double best_score = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!living_other(i) || on_team(i)) continue;
        // A pick the doctor saved is likely guarded again: each save makes it less worth the try.
        const int saves = people_[i].saves;
        // The table's suspicion is subtracted: the mafia keeps suspects alive for the town to vote
        // out and prefers to kill those it trusts. The noise decides between near equals.
        double score = threat[i] - w_.kill_trusted * j.of[i].score + noise(1.0) - w_.kill_saved * saves;
        const ClaimantView& c = j.claim[i];
        if (c.claimant && !c.liar) {
            // Killing the detective that a teammate contests would show the table who lied.
            const bool contested =
                bluffing && std::any_of(claims_.begin(), claims_.end(), [&](const Claim& cl) {
                    return cl.target == i && (cl.claimant == self_ || on_team(cl.claimant));
                });
            // One earlier save halves a claimant's value: credence 0.8 counts as 0.4. For a
            // contested claimant the fixed penalty takes the place of the bonus.
            score += contested ? -6.0 : w_.kill_claimant * c.credence / (1 + saves);
        }
        if (best < 0 || score > best_score) {
            best = i;
            best_score = score;
        }
    }
    if (best < 0) return std::nullopt;
    return people_[best].id;
}

// Weighs those likely to be attacked and worth keeping. Unlike the other roles, the doctor may
// choose itself.
std::optional<PlayerId> BotMind::doctor_pick() {
    const Judgement j = assess(true);
    const int n = static_cast<int>(people_.size());
    // Starts with the players cleared by claimants not caught lying, each worth the claimant's
    // credence.
    std::vector<double> score(static_cast<std::size_t>(n), 0.0);
    for (const Claim& cl : claims_)
        if (!cl.mafia && !j.claim[cl.claimant].liar) score[cl.target] += j.claim[cl.claimant].credence;
    int best = -1;
    for (int i = 0; i < n; ++i) {
        if (!people_[i].alive) continue;
        const ClaimantView& c = j.claim[i];
        if (c.claimant && !c.liar) score[i] += w_.protect_claimant * c.credence;
        // The value of its own life depends on the table's size. For others, half of any positive
        // suspicion is taken off; a negative score brings no bonus, so trust alone does not
        // attract the guard.
        if (i == self_)
            score[i] += static_cast<double>(n) < w_.open_table ? w_.protect_self_small : w_.protect_self;
        else
            score[i] -= 0.5 * std::max(0.0, j.of[i].score);
        score[i] += noise(1.0);
        if (best < 0 || score[i] > score[best]) best = i;
    }
    if (best < 0) return std::nullopt;
    return people_[best].id;
}

// Checks the most suspect player not yet checked. The second pass runs only when the first finds
// nobody, and then allows a repeat, so a living other player is always chosen if there is one.
std::optional<PlayerId> BotMind::detective_pick() const {
    const Judgement j = assess(true);
    int best = -1;
    for (int pass = 0; pass < 2 && best < 0; ++pass)
        for (int i = 0; i < static_cast<int>(people_.size()); ++i) {
            if (!living_other(i) || (pass == 0 && people_[i].checked)) continue;
            if (best < 0 || j.of[i].score > j.of[best].score) best = i;
        }
    if (best < 0) return std::nullopt;
    return people_[best].id;
}

std::optional<PlayerId> BotMind::night_pick(const SeatView& view) {
    see(view);
    if (self_ < 0 || !people_[self_].alive) return std::nullopt;
    std::optional<PlayerId> pick;
    if (role_ == Role::mafia) pick = mafia_pick();
    if (role_ == Role::doctor) pick = doctor_pick();
    if (role_ == Role::detective) pick = detective_pick();
    // Remembered so that see() can match a reported save with the pick of that night.
    if (pick) {
        night_pick_ = *pick;
        night_pick_round_ = round_;
    }
    return pick;
}

PlayerId BotMind::vote(const SeatView& view) {
    see(view);
    if (self_ < 0 || !people_[self_].alive) return {};
    int choice = role_ == Role::mafia ? mafia_vote() : town_choice();
    // A coin thrown among players who all look alike only serves the mafia.
    if (role_ != Role::mafia && unsure_of(choice)) choice = -1;
    // The vote is stored as if cast, -1 for an abstention, so that assess() can subtract it from
    // the votes nobody explained. The caller should therefore cast what it gets back.
    own_votes_.emplace_back(round_, choice);
    return choice >= 0 ? people_[choice].id : PlayerId();
}

// --- talk ----------------------------------------------------------------------------------------------

std::optional<Remark> BotMind::named(LineKey key, int who, int about) const {
    // A line that needs a player who is not known is dropped, so no sentence goes out with a hole
    // in it. Indices the key does not use are ignored, which is why react_tie can pass -1.
    if (line_names_who(key) && who < 0) return std::nullopt;
    if (line_names_about(key) && about < 0) return std::nullopt;
    Remark r;
    r.key = key;
    if (line_names_who(key)) r.who = people_[who].id;
    if (line_names_about(key)) r.about = people_[about].id;
    return r;
}

// The second player is ignored in the comparison. After one accusation another against the same
// player counts as a repeat, unless it is a claim: a detective who voiced a hunch may still
// announce the finding, but not the other way round.
bool BotMind::said_today(const Remark& r) const {
    if (said_round_ != round_) return false;
    for (const Remark& s : said_) {
        if (s.key == r.key && s.who == r.who) return true;
        if (is_accusation(s.key) && is_accusation(r.key) && !is_claim(r.key) && s.who == r.who) return true;
    }
    return false;
}

bool BotMind::accused_today(int i) const {
    return first_accuser_today(i) >= 0;
}

// In order of speech, and only the living, because the seat answers or agrees with this player by
// name.
int BotMind::first_accuser_today(int target) const {
    for (const Stance& st : stances_)
        if (st.round == round_ && st.target == target && st.kind != StanceKind::defend &&
            st.speaker != self_ && people_[st.speaker].alive)
            return st.speaker;
    return -1;
}

// Makes the day's decisions once. speak() may run several times in a round, and throwing again
// each time would make a reveal or a false claim more and more likely.
void BotMind::start_day() {
    if (decided_round_ == round_) return;
    decided_round_ = round_;
    push_ = -1;
    reveal_today_ = false;
    claim_first_today_ = role_ == Role::mafia && !revealed_ &&
                         static_cast<double>(people_.size()) < w_.open_table && w_.early_claim > 0.0 &&
                         chance(w_.early_claim);
    if (role_ != Role::detective || revealed_) return;
    bool found = false;
    bool any = false;
    int living = 0;
    // any is true for a check on anyone, while found needs a mafia member who is still alive, as
    // only that finding can guide today's vote.
    for (const Person& p : people_) {
        living += p.alive ? 1 : 0;
        any = any || p.checked;
        found = found || (p.checked_mafia && p.alive);
    }
    // Sooner when a check found mafia; with clean findings only, later and when the table is calm.
    const bool open = static_cast<double>(people_.size()) >= w_.open_table;
    // Evaluated left to right, so the chances are drawn only if the surer grounds fail. With four
    // or fewer alive it reveals in any case.
    reveal_today_ = living <= 4 || (open && any) || (found && chance(w_.reveal_mafia)) ||
                    (round_ >= w_.reveal_calm_from && any && chance(w_.reveal_calm));
}

// Comments only on the night belonging to the current round. With surely set, no chance is drawn.
std::optional<Remark> BotMind::reaction_to_night(bool surely) {
    if (!last_night_ || last_night_->round != round_ || !(surely || chance(w_.react_night)))
        return std::nullopt;
    if (!last_night_->killed.empty()) return named(LineKey::react_killed, index_of(last_night_->killed));
    return named(last_night_->saved ? LineKey::react_saved : LineKey::react_quiet, -1);
}

// If nobody living has accused this seat today, the accuser is -1 and named() returns nothing.
std::optional<Remark> BotMind::defence() const {
    const int accuser = first_accuser_today(self_);
    return named(LineKey::defend_self, accuser);
}

std::optional<Remark> BotMind::accusation(int target, bool inside) {
    if (target < 0) return std::nullopt;
    const Judgement j = assess(inside);
    const Reason& r = j.of[target].reason;
    // These two reasons name no particular deed, so the seat joins the first accuser of the day if
    // there is one, half the time by agreeing with them by name. Otherwise it admits to a mere
    // hunch.
    if (r.key == LineKey::accuse_gut || r.key == LineKey::accuse_table) {
        const int first = first_accuser_today(target);
        if (first >= 0)
            return chance(0.5) ? named(LineKey::agree, target, first) : named(LineKey::accuse_table, target);
        return named(LineKey::accuse_gut, target);
    }
    if (auto remark = named(r.key, target, r.about)) return remark;
    return named(LineKey::accuse_gut, target);
}

// Stands up for a player it clearly trusts, with a score below -2, who was accused today. The
// chance is drawn for each such player in seat order, and the first success ends the search.
std::optional<Remark> BotMind::friend_defence() {
    const Judgement j = assess(true);
    for (int i = 0; i < static_cast<int>(people_.size()); ++i)
        if (living_other(i) && j.of[i].score < -2.0 && accused_today(i) && chance(w_.defend_friend))
            return named(LineKey::defend_other, i);
    return std::nullopt;
}

// Lists what a detective has to tell, most urgent first, because speak() may keep only the first
// few. Findings cut off are not lost: they count as told only after being heard, so they return in
// the next speech.
std::vector<Remark> BotMind::detective_lines() {
    std::vector<Remark> lines;
    // Being accused or facing a rival claimant forces the reveal even if the morning's throw said
    // no.
    reveal_today_ = reveal_today_ || accused_today(self_) || rival_claimant() >= 0;
    if (!reveal_today_ && !revealed_) return lines;
    const auto told = [&](int i) { return std::find(told_.begin(), told_.end(), i) != told_.end(); };
    const int rival = rival_claimant();
    if (rival >= 0)
        if (auto r = named(LineKey::claim_rival, rival); r && !said_today(*r)) lines.push_back(*r);
    for (int i = 0; i < static_cast<int>(people_.size()); ++i)
        if (people_[i].checked_mafia && people_[i].alive && !told(i) && i != rival)
            lines.push_back(*named(LineKey::claim_mafia, i));
    // Clean findings come last, and only for the living, since a dead player's good name no longer
    // helps a vote.
    for (int i = 0; i < static_cast<int>(people_.size()); ++i)
        if (people_[i].checked && !people_[i].checked_mafia && people_[i].alive && !told(i))
            lines.push_back(*named(LineKey::claim_clean, i));
    return lines;
}

std::optional<Remark> BotMind::fake_claim() {
    if (revealed_ || team_claimed()) return std::nullopt;
    for (const Claim& cl : claims_)
        if (living_other(cl.claimant)) return std::nullopt; // a claim stands already: countered elsewhere
    // The detective's role is shown once it died: claiming it then would be a lie the whole table sees.
    for (const Person& p : people_)
        if (p.dead_shown && p.shown == Role::detective) return std::nullopt;
    // At a small table, a claim told before the real detective speaks: the real one's word then comes
    // second, as the answer of a liar would, and the table has two stories to weigh. The finding is a clean
    // one (a teammate, else the player the table trusts most): a false "mafia" would tell the player named,
    // and the real detective, who lied.
    if (claim_first_today_) {
        // A teammate always comes before an outsider; within either group the player the table
        // suspects least is cleared, as that finding sounds most likely.
        const Judgement j = assess(false);
        int cleared = -1;
        for (int i = 0; i < static_cast<int>(people_.size()); ++i) {
            if (!living_other(i)) continue;
            const bool better = cleared < 0 || (on_team(i) && !on_team(cleared)) ||
                                (on_team(i) == on_team(cleared) && j.of[i].score < j.of[cleared].score);
            if (better) cleared = i;
        }
        if (cleared >= 0) return named(LineKey::claim_clean, cleared);
    }
    // Under pressure, a false finding: a teammate cleared, or the loudest accuser named.
    for (int i = 0; i < static_cast<int>(people_.size()); ++i)
        if (on_team(i) && people_[i].alive && named_by_others(i) >= 2 && chance(w_.fake_claim))
            return named(LineKey::claim_clean, i);
    // Answers with a finding only when two others have named this seat and the first accuser is
    // not a teammate, whom it must not expose.
    if (named_by_others(self_) >= 2 && chance(w_.fake_claim)) {
        const int accuser = first_accuser_today(self_);
        if (accuser >= 0 && !on_team(accuser)) return named(LineKey::claim_mafia, accuser);
    }
    return std::nullopt;
}

std::vector<Remark> BotMind::mafia_lines() {
    std::vector<Remark> lines;
    if (auto claim = fake_claim()) lines.push_back(*claim);
    const int rival = rival_claimant();
    const bool weighed =
        std::find(bluff_weighed_.begin(), bluff_weighed_.end(), rival) != bluff_weighed_.end();
    if (rival >= 0 && !revealed_ && !weighed && !team_claimed() && bluffer_against(rival) == self_) {
        // Noted before the throw, so each rival is considered once. Without this, a refused bluff
        // would be thrown again at the next speech and would almost surely come in the end.
        bluff_weighed_.push_back(rival);
        const bool small = static_cast<double>(people_.size()) < w_.open_table;
        if (chance(small ? w_.bluff_small : w_.bluff)) lines.push_back(*named(LineKey::claim_rival, rival));
    } else if (rival >= 0 && revealed_ && !answered(rival)) {
        // Its claim came first and another answered it: a claimant who lets that pass concedes.
        lines.push_back(*named(LineKey::claim_rival, rival));
    }
    if (revealed_) {
        // Keeping up the false role: a new "finding" each day, on the town player this member pushes.
        bool claimed_today = false;
        // At most one new finding a day, as a detective has one check a night.
        for (const Remark& s : said_)
            claimed_today = claimed_today || (said_round_ == round_ && is_claim(s.key));
        // mafia_choice() remembers its target, so the false finding names the same player this
        // seat will push for. The rival is left out because claim_rival already deals with them.
        const int push = claimed_today ? -1 : mafia_choice();
        if (push >= 0 && push != rival) lines.push_back(*named(LineKey::claim_mafia, push));
    }
    return lines;
}

// Builds at most most lines for one speech. Role business comes first, then self-defence; a
// general suspicion is voiced only if neither gave a line, and trust in a friend only if there is
// room.
std::vector<Remark> BotMind::speak(const SeatView& view, int most) {
    see(view);
    std::vector<Remark> out;
    if (self_ < 0 || !people_[self_].alive || most <= 0) return out;
    start_day();
    // The one way into the list for all but the remark on the night. It refuses a line when the
    // speech is full, when it was said today, or when the speech already accuses the same player.
    const auto push = [&](const std::optional<Remark>& r) {
        if (!r || static_cast<int>(out.size()) >= most || said_today(*r)) return;
        for (const Remark& o : out)
            if (o == *r || (o.who == r->who && is_accusation(o.key) && is_accusation(r->key))) return;
        out.push_back(*r);
    };
    if (role_ == Role::detective)
        for (const Remark& r : detective_lines())
            push(r);
    if (role_ == Role::mafia)
        for (const Remark& r : mafia_lines())
            push(r);
    push(defence());
    bool keeps_low = false;
    if (out.empty()) {
        // A town seat speaks from its full knowledge, a mafia member only from what the table
        // could know, so that its reasons do not betray it. The mafia member may also stay quiet:
        // half the time on the team's own push, and usually or not at all by weight when it would
        // be the first to name the target.
        const int target = role_ == Role::mafia ? mafia_choice() : town_choice();
        if (role_ != Role::mafia)
            push(accusation(target, true));
        else if (target == team_push())
            keeps_low = !chance(0.5); // no second voice on the team's own push
        else if (named_today(target) == 0 && !chance(w_.mafia_initiate))
            keeps_low = true; // whoever starts a push on an innocent is remembered for it
        else
            push(accusation(target, false));
    }
    if (role_ != Role::mafia && static_cast<int>(out.size()) < most) push(friend_defence());
    // A word on the night opens the day's first speech, when there is room for it; a mafia member with
    // nothing else to say makes sure to say that much.
    if (said_.empty() || said_round_ != round_)
        if (static_cast<int>(out.size()) < most)
            if (auto r = reaction_to_night(keeps_low)) out.insert(out.begin(), *r);
    return out;
}

// The sentence said along with a vote. An abstention arrives as an empty id, becomes -1 and stays
// unspoken. The counterclaim to a rival is tested before the throw, so it does not depend on luck.
std::optional<Remark> BotMind::vote_line(const SeatView& view, const PlayerId& choice) {
    see(view);
    const int i = index_of(choice);
    // Two mafia members naming the same player out loud would show the table a team.
    const bool with_team = role_ == Role::mafia && team_push() == i;
    // A claimant who has not yet answered a rival's claim does so now, as it votes.
    if ((role_ == Role::detective || (role_ == Role::mafia && revealed_)) && i >= 0 && i == rival_claimant())
        if (auto r = named(LineKey::claim_rival, i); r && !said_today(*r) && !answered(i)) return r;
    if (i < 0 || !chance(with_team ? w_.declare_team_vote : w_.declare_vote)) return std::nullopt;
    auto r = named(LineKey::vote_for, i);
    if (r && said_today(*r)) return std::nullopt;
    return r;
}

// Speaks only about a vote of the current round, so an old result still in view draws no second
// comment.
std::optional<Remark> BotMind::result_line(const SeatView& view) {
    see(view);
    if (self_ < 0 || !last_vote_ || last_vote_->round != round_ || !chance(w_.react_vote))
        return std::nullopt;
    if (last_vote_->out.empty()) return named(LineKey::react_tie, -1);
    const int out = index_of(last_vote_->out);
    if (out < 0) return std::nullopt;
    // The wording follows the role see() stored: mafia gets its own line, and every other value
    // the one for town.
    return named(people_[out].shown == Role::mafia ? LineKey::react_out_mafia : LineKey::react_out_town, out);
}

// Talk within the mafia at night, depending on the teammates' choices: with none yet, it proposes
// its pick in 8 cases of 10; if one matches, it agrees in 4 of 10; if they differ, it argues for
// its own in half the cases.
std::optional<Remark> BotMind::team_line(const SeatView& view, const PlayerId& pick) {
    see(view);
    const int t = index_of(pick);
    if (role_ != Role::mafia || t < 0) return std::nullopt;
    bool other = false;
    bool same = false;
    for (const auto& [member, target] : team_targets_) {
        // Its own entry may already be in the list and must not pass for a teammate's agreement.
        if (member == self_id_) continue;
        other = true;
        same = same || target == pick;
    }
    if (!other) return chance(0.8) ? named(LineKey::team_pick, t) : std::nullopt;
    if (same) return chance(0.4) ? named(LineKey::team_agree, t) : std::nullopt;
    return chance(0.5) ? named(LineKey::team_pick, t) : std::nullopt;
}

} // namespace gt::game
