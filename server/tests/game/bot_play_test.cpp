// Practice players in whole games: they see only what their seat may see, write in the room's language
// within their limits, and take their time as people do.

#include "table.h"

#include "game/bot_lines.h"
#include "game/bot_pace.h"
#include "game/bot_table.h"
#include "game/rules.h"
#include "game/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

namespace gt::game::testing {
namespace {

bool is_bot(const PlayerId& id) {
    return !id.empty() && id.front() == BOT_ID_PREFIX;
}

std::string str(const json::value& v) {
    return v.is_string() ? std::string(v.as_string()) : std::string();
}

// Is `text` one of the language's templates with the names of this table filled in?
bool line_of(std::string_view lang, const std::string& text, const std::vector<std::string>& names) {
    for (std::size_t k = 0; k < LINE_KEYS; ++k) {
        const auto key = static_cast<LineKey>(k);
        for (std::size_t v = 0; v < line_variants(lang, key); ++v)
            for (const auto& who : names)
                for (const auto& about : names)
                    if (bot_line(lang, key, v, line_names_who(key) ? who : "",
                                 line_names_about(key) ? about : "") == text)
                        return true;
    }
    return false;
}

std::vector<std::string> names_in(const json::object& room) {
    std::vector<std::string> names;
    for (const auto& p : room.at("players").as_array())
        names.push_back(str(p.as_object().at("name")));
    return names;
}

// One human in a quick room with four practice players, making the plainest moves: a night choice on the
// first living other player, passing the floor at once, abstaining.
class SoloGame {
public:
    SoloGame(std::string lang, double timescale, std::uint64_t seed, bool open_talk = false)
        : t_({true, timescale, seed}) {
        t_.send(pid(1), json::object{{"t", "quick"}, {"name", "Solo"}, {"lang", lang}});
        if (open_talk) t_.send(pid(1), json::object{{"t", "settings"}, {"openTalk", true}});
        t_.wait(static_cast<std::int64_t>(10'000 * timescale) + 1);
        t_.send(pid(1), "start");
    }

    // Plays until the game ends; false if it never does.
    bool play(std::int64_t step_ms) {
        for (int i = 0; i < 40'000 && t_.out.results.empty(); ++i) {
            t_.wait(step_ms);
            move();
        }
        return !t_.out.results.empty();
    }

    Table& table() { return t_; }

private:
    void move() {
        const auto room = t_.room(pid(1));
        if (room.empty()) return;
        const std::string phase = str(room.at("phase"));
        const auto& you = room.at("you").as_object();
        const bool alive = you.at("alive").as_bool();
        if (!alive) return;
        if (phase == "night" && you.at("target").is_null()) {
            const std::string role = str(you.at("role"));
            if (role == "citizen") return;
            for (const auto& p : room.at("players").as_array()) {
                const auto& e = p.as_object();
                if (str(e.at("id")) != pid(1) && e.at("alive").as_bool() &&
                    !(role == "mafia" && str(e.contains("role") ? e.at("role") : json::value()) == "mafia")) {
                    t_.send(pid(1), json::object{{"t", "act"}, {"target", e.at("id")}});
                    break;
                }
            }
        }
        if (phase == "day" &&
            str(room.at("turn").as_object().contains("speaker") ? room.at("turn").at("speaker")
                                                                : json::value()) == pid(1))
            t_.send(pid(1), json::object{{"t", "turn"}, {"action", "pass"}});
        if (phase == "vote" && you.at("vote").is_null())
            t_.send(pid(1), json::object{{"t", "vote"}, {"target", nullptr}});
    }

    Table t_;
};

// What the human heard, each message with the phase and round of the record before it.
struct Heard {
    std::string phase;
    int round = 0;
    std::int64_t now = 0;
    json::object message;
};

std::vector<Heard> heard(const Table& t, const PlayerId& player) {
    std::vector<Heard> out;
    std::string phase = "lobby";
    int round = 0;
    std::int64_t now = 0;
    const auto it = t.out.inbox.find(player);
    if (it == t.out.inbox.end()) return out;
    for (const auto& m : it->second) {
        if (str(m.at("t")) == "room") {
            phase = str(m.at("phase"));
            round = static_cast<int>(m.at("round").as_int64());
            now = m.at("now").as_int64();
        }
        out.push_back({phase, round, now, m});
    }
    return out;
}

TEST(BotPlay, WriteInTheRoomsLanguageAtMostThreeLinesADayAndNothingAtNightButToTheirTeam) {
    for (const std::string lang : {"de", "ar", "tr"}) {
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(lang + " seed " + std::to_string(seed));
            SoloGame game(lang, 1.0, seed);
            ASSERT_TRUE(game.play(100));
            auto& t = game.table();
            const bool mafia = t.role_of(pid(1)) == "mafia";
            const auto names = names_in(t.room(pid(1)));
            std::map<std::pair<PlayerId, int>, int> per_day;
            int day_lines = 0;
            for (const auto& h : heard(t, pid(1))) {
                if (str(h.message.at("t")) != "chat") continue;
                const PlayerId from = str(h.message.at("from"));
                if (!is_bot(from)) continue;
                const std::string text = str(h.message.at("text"));
                EXPECT_TRUE(line_of(lang, text, names)) << text;
                if (h.phase == "night") {
                    // Only a mafia human hears the night, and only the team's own lines.
                    EXPECT_TRUE(mafia) << text;
                    EXPECT_TRUE(h.message.at("team").as_bool()) << text;
                    continue;
                }
                EXPECT_FALSE(h.message.at("team").as_bool()) << text;
                if (h.phase == "day" || h.phase == "vote") ++day_lines;
                const int said = ++per_day[std::make_pair(from, h.round)];
                EXPECT_LE(said, 3) << from << " in round " << h.round;
            }
            EXPECT_GT(day_lines, 0);
        }
    }
}

TEST(BotPlay, TakeFourToTwelveSecondsOnTheFloorAndSpreadTheirVotes) {
    for (const double scale : {1.0, 0.1}) {
        SCOPED_TRACE("timescale " + std::to_string(scale));
        SoloGame game("en", scale, 21);
        const std::int64_t step = static_cast<std::int64_t>(50 * scale) + 1;
        const double slack =
            static_cast<double>(step) / scale + 1; // moves run at the first step after they are due
        ASSERT_TRUE(game.play(step));
        PlayerId speaker;
        std::int64_t since = 0;
        std::int64_t vote_began = 0;
        std::int64_t voted = 0;
        int turns = 0;
        std::vector<std::int64_t> vote_times;
        for (const auto& h : heard(game.table(), pid(1))) {
            const auto& m = h.message;
            if (str(m.at("t")) != "room") continue;
            const auto& turn = m.at("turn").as_object();
            const PlayerId now_speaker =
                h.phase == "day" && turn.contains("speaker") ? str(turn.at("speaker")) : "";
            if (now_speaker != speaker) {
                if (is_bot(speaker)) {
                    const double held = static_cast<double>(h.now - since) / scale;
                    EXPECT_GE(held, static_cast<double>(bot_pace::TURN_MIN_MS) - slack);
                    EXPECT_LE(held, static_cast<double>(bot_pace::TURN_MAX_MS) + slack);
                    ++turns;
                }
                speaker = now_speaker;
                since = h.now;
            }
            if (h.phase == "vote") {
                if (vote_began == 0) {
                    vote_began = h.now;
                    voted = 0;
                }
                if (m.at("voted").as_int64() > voted) {
                    voted = m.at("voted").as_int64();
                    vote_times.push_back(h.now - vote_began);
                }
            } else {
                vote_began = 0;
            }
        }
        EXPECT_GT(turns, 0);
        ASSERT_FALSE(vote_times.empty());
        // The human abstains at once; the bots come in over the phase, none in its first seconds.
        std::sort(vote_times.begin(), vote_times.end());
        const auto vote_ms = static_cast<double>(Timings::vote_ms(Pace::medium));
        int late = 0;
        for (const auto at : vote_times)
            if (at >= 0.15 * vote_ms * scale - 1) ++late;
        EXPECT_GE(late, static_cast<int>(vote_times.size()) / 2);
        EXPECT_LE(static_cast<double>(vote_times.back()), 0.9 * vote_ms * scale);
    }
}

TEST(BotPlay, EndAnOpenDiscussionOnlyAfterRealTalk) {
    SoloGame game("en", 1.0, 5, true);
    ASSERT_TRUE(game.play(100));
    std::int64_t day_began = 0;
    int lines_in_day = 0;
    int days = 0;
    for (const auto& h : heard(game.table(), pid(1))) {
        const auto& m = h.message;
        if (h.phase == "day" && day_began == 0 && str(m.at("t")) == "room") {
            day_began = h.now;
            lines_in_day = 0;
        }
        if (h.phase == "day" && str(m.at("t")) == "chat" && is_bot(str(m.at("from")))) ++lines_in_day;
        if (h.phase == "vote" && day_began != 0) {
            ++days;
            EXPECT_GE(h.now - day_began, bot_pace::OPEN_TALK_MIN_MS);
            EXPECT_GT(lines_in_day, 0);
            day_began = 0;
        }
    }
    EXPECT_GT(days, 0);
}

TEST(BotPlay, TheSameSeedPlaysTheSameGame) {
    struct Log : BotWatch {
        void moving(const RoomState&, const Seat& bot, const BotMove& move) override {
            moves.push_back(bot.id + " " + std::to_string(static_cast<int>(move.kind)) + " " + move.target +
                            " " + move.text);
        }
        std::vector<std::string> moves;
    };
    Log a, b;
    BotTableSetup setup;
    setup.seats = 10;
    setup.seed = 77;
    setup.watch = &a;
    const auto first = play_bot_table(setup);
    setup.watch = &b;
    const auto second = play_bot_table(setup);
    EXPECT_FALSE(first.winner.empty());
    EXPECT_EQ(first.winner, second.winner);
    EXPECT_EQ(a.moves, b.moves);
}

// Every room state a bot acted in, over whole games: its seat's view is the same whatever the seat may not
// see (the roles of other seats it does not see, their night picks, checks and votes).
TEST(BotPlay, ASeatsViewIgnoresEverythingHiddenFromIt) {
    struct Shuffler : BotWatch {
        void moving(const RoomState& room, const Seat& bot, const BotMove&) override {
            RoomState other = room;
            Seat* viewer = other.find(bot.id);
            std::vector<Seat*> hidden;
            for (auto& s : other.seats)
                if (!role_visible(room, bot, *room.find(s.id))) hidden.push_back(&s);
            // Roles swapped around among the hidden seats.
            for (std::size_t i = 1; i < hidden.size(); ++i)
                std::swap(hidden[i - 1]->role, hidden[i]->role);
            for (auto& s : other.seats) {
                if (shares_night(*viewer, s)) continue;
                s.target = s.in_game() ? std::optional<PlayerId>(viewer->id) : std::nullopt;
                s.vote = viewer->id;
                s.checks = {Check{room.round, viewer->id, true}};
            }
            EXPECT_EQ(seat_view(room, bot), seat_view(other, *viewer))
                << bot.id << " in round " << room.round;
            ++views;
        }
        int views = 0;
    };
    Shuffler shuffler;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        BotTableSetup setup;
        setup.seats = seed % 2 ? 8 : 12;
        setup.seed = seed;
        setup.watch = &shuffler;
        play_bot_table(setup);
    }
    EXPECT_GT(shuffler.views, 1'000);
}

// A whole game from a bot's seat, twice: the other seats (all human) are dealt differently and make other
// night choices, and the bot still does exactly the same until the first role is shown.
class OneBotGame {
public:
    explicit OneBotGame(std::uint64_t deal)
        : t_({true, 1.0, 3}, [rng = std::mt19937_64(deal)]() mutable { return rng(); }) {
        for (int i = 1; i <= 4; ++i)
            t_.send(pid(i), json::object{{"t", "quick"}, {"name", "H" + std::to_string(i)}, {"lang", "en"}});
        for (int i = 2; i <= 4; ++i)
            t_.send(pid(i), json::object{{"t", "ready"}, {"value", true}});
        t_.wait(10'001);
        t_.send(pid(1), "start");
    }

    std::string role(int human) const { return t_.role_of(pid(human)); }
    std::string bot_role() const {
        const RoomState* room = t_.engine.room_state(pid(1));
        for (const auto& s : room->seats)
            if (s.bot) return std::string(role_name(s.role));
        return {};
    }

    // The bot's lines and the first vote's tally (the humans abstain: only the bot's vote counts). The first
    // human writes `line` as the day begins, when there is one.
    std::vector<std::string> play_first_day(const std::string& line = {}) {
        std::vector<std::string> seen;
        bool said = line.empty();
        for (int step = 0; step < 5'000; ++step) {
            t_.wait(100);
            const auto room = t_.room(pid(1));
            const auto& last_vote = room.at("lastVote").as_object();
            if (!last_vote.empty()) {
                seen.push_back("tally " + json::serialize(last_vote.at("tally")));
                break;
            }
            if (!said && str(room.at("phase")) == "day") {
                t_.send(pid(1), json::object{{"t", "chat"}, {"text", line}});
                said = true;
            }
            for (int i = 1; i <= 4; ++i)
                move(pid(i));
        }
        for (const auto& h : heard(t_, pid(1)))
            if (str(h.message.at("t")) == "chat")
                seen.push_back(std::to_string(h.now) + " " + str(h.message.at("text")));
        return seen;
    }

private:
    void move(const PlayerId& p) {
        const auto room = t_.room(p);
        const std::string phase = str(room.at("phase"));
        const auto& you = room.at("you").as_object();
        const std::string role = str(you.at("role"));
        // Doctor and detective choose their own seat's neighbour, whoever they are; the mafia chooses nobody,
        // so that nobody dies and no role is shown.
        if (phase == "night" && (role == "doctor" || role == "detective") && you.at("target").is_null()) {
            const PlayerId next = p == pid(4) ? pid(1) : pid(p.back() - '0' + 1);
            t_.send(p, json::object{{"t", "act"}, {"target", next}});
        }
        if (phase == "day" && room.at("turn").as_object().contains("speaker") &&
            str(room.at("turn").at("speaker")) == p)
            t_.send(p, json::object{{"t", "turn"}, {"action", "pass"}});
        if (phase == "vote" && you.at("vote").is_null())
            t_.send(p, json::object{{"t", "vote"}, {"target", nullptr}});
    }

    Table t_;
};

TEST(BotPlay, ABotDoesTheSameWhateverItsSeatCannotSee) {
    // Two deals in which the bot is a citizen and the humans' roles differ.
    std::vector<std::uint64_t> deals;
    std::set<std::string> mafia_seats;
    for (std::uint64_t deal = 1; deal < 200 && deals.size() < 2; ++deal) {
        OneBotGame g(deal);
        if (g.bot_role() != "citizen") continue;
        std::string mafia;
        for (int i = 1; i <= 4; ++i)
            if (g.role(i) == "mafia") mafia = pid(i);
        if (mafia_seats.insert(mafia).second) deals.push_back(deal);
    }
    ASSERT_EQ(deals.size(), 2u);
    OneBotGame first(deals[0]);
    OneBotGame second(deals[1]);
    const auto a = first.play_first_day();
    const auto b = second.play_first_day();
    ASSERT_GE(a.size(), 2u); // something said, and the vote
    EXPECT_EQ(a, b);
}

// The bot's vote of the first day, as the tally shows it ("" when it abstained).
std::string bots_vote(const std::vector<std::string>& seen) {
    const std::string tally = seen.empty() ? std::string() : seen.front();
    const auto quote = tally.find('"');
    return quote == std::string::npos ? std::string()
                                      : tally.substr(quote + 1, tally.find('"', quote + 1) - quote - 1);
}

TEST(BotPlay, APersonsClaimInChatMovesABotsVoteAsABotsClaimWould) {
    std::uint64_t deal = 1;
    while (deal < 200 && OneBotGame(deal).bot_role() != "citizen")
        ++deal;
    ASSERT_LT(deal, 200u);
    const std::string unswayed = bots_vote(OneBotGame(deal).play_first_day());
    // A human the bot did not vote for, named by another human claiming a check, in Russian and in English.
    for (const char* form : {"Я проверил %s: мафия!", "I checked %s last night: mafia!"}) {
        for (int named = 2; named <= 4; ++named) {
            if (pid(named) == unswayed) continue;
            SCOPED_TRACE(form);
            char line[80];
            std::snprintf(line, sizeof line, form, ("H" + std::to_string(named)).c_str());
            EXPECT_EQ(bots_vote(OneBotGame(deal).play_first_day(line)), pid(named));
        }
    }
    // Small talk names nobody's role and leaves the vote as it was.
    EXPECT_EQ(bots_vote(OneBotGame(deal).play_first_day("Good luck everyone, H2!")), unswayed);
}

} // namespace
} // namespace gt::game::testing
