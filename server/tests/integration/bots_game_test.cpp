// One person plays a whole quick game with practice players through the real server: the bots write table
// chat in the room's language through the same messages as people, and take their time over it.

#include "scripted_game.h"
#include "server_fixture.h"

#include "game/bot_lines.h"
#include "game/bot_pace.h"

#include <chrono>
#include <map>

namespace json = boost::json;
using namespace gt::testing;

namespace {

// One client signs in, asks for a quick game in Russian and plays it by reacting to the room
// messages, until a progress message comes or about 90 seconds pass. The latest room message
// serves as the state of the table: it dates a chat line to a phase, supplies the names the line
// may carry and tells what the person must do next. After the game the collected chat lines and
// the server's own clock are checked. The scale speeds up the server and shortens the expected
// duration by the same factor.
constexpr double TIMESCALE = 0.02;

class BotsGameTest : public ServerFixture {
    void adjust(gt::config::Options& options) override {
        options.bots = true;
        options.timescale = TIMESCALE;
    }
};

std::string str(const json::value* v) {
    return ScriptedGame::str(v);
}

// Works backwards by building the possible Russian lines and comparing each with the text. With
// five players one variant is tried with 25 pairs of names; an empty player list matches nothing,
// not even a line without names.
bool russian_line(const std::string& text, const json::array& players) {
    std::vector<std::string> names;
    for (const auto& p : players)
        names.push_back(str(p.as_object().if_contains("name")));
    for (std::size_t k = 0; k < gt::game::LINE_KEYS; ++k) {
        const auto key = static_cast<gt::game::LineKey>(k);
        for (std::size_t v = 0; v < gt::game::line_variants("ru", key); ++v)
            for (const auto& who : names)
                for (const auto& about : names)
                    if (gt::game::bot_line("ru", key, v, gt::game::line_names_who(key) ? who : "",
                                           gt::game::line_names_about(key) ? about : "") == text)
                        return true;
    }
    return false;
}

TEST_F(BotsGameTest, OnePersonAndPracticePlayersPlayAWholeGameTalkingInTheRoomsLanguage) {
    json::object welcome;
    auto client = connect(&welcome);
    const std::string me = str(welcome.if_contains("id"));
    client->send(auth_message(ACCOUNT_A, SECRET_A, "Vera"));
    ASSERT_TRUE(client->wait_for("me"));
    client->send({{"t", "quick"}, {"name", "Vera"}, {"lang", "ru"}});

    json::object room;
    bool started = false;
    std::int64_t first_day = 0;
    std::int64_t ended_at = 0;
    int bots = 0;
    int day_lines = 0;
    std::vector<std::string> not_russian;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    bool progress = false;
    while (!progress && std::chrono::steady_clock::now() < until) {
        auto m = client->next(std::chrono::milliseconds(5'000));
        if (!m) continue;
        const std::string type = str(m->if_contains("t"));
        if (type == "progress") progress = true;
        if (type == "chat") {
            const std::string from = str(m->if_contains("from"));
            const std::string phase = str(room.if_contains("phase"));
            // The phase comes from the last room message, so a line is judged by the table as this
            // client last saw it. Only senders whose id starts with '~' count.
            if (!from.empty() && from.front() == '~' && (phase == "day" || phase == "vote")) {
                ++day_lines;
                if (!russian_line(str(m->if_contains("text")), ScriptedGame::players(room)))
                    not_russian.push_back(str(m->if_contains("text")));
            }
        }
        if (type != "room") continue;
        room = *m;
        const std::string phase = str(room.if_contains("phase"));
        const auto& players = ScriptedGame::players(room);
        const auto& you = room.at("you").as_object();
        // Five seats are this person and four bots; the flag keeps further lobby messages from
        // sending a second start.
        if (phase == "lobby" && !started && players.size() == 5) {
            bots = 4;
            client->send({{"t", "start"}});
            started = true;
        }
        // Zero means not seen yet, so later messages of the same phase don't move the time.
        if (phase == "day" && first_day == 0) first_day = room.at("now").as_int64();
        if (phase == "ended" && ended_at == 0) ended_at = room.at("now").as_int64();
        // The dead have no moves left, but the loop reads on; the end time is taken above so that
        // it is recorded for them too.
        if (!you.at("alive").as_bool()) continue;
        const std::string role = str(you.if_contains("role"));
        // Takes the first living player other than oneself, and as mafia passes over known
        // partners: from me, a partner and a citizen, the citizen is chosen.
        if (phase == "night" && role != "citizen" && you.at("target").is_null())
            for (const auto& p : players) {
                const auto& e = p.as_object();
                if (str(e.if_contains("id")) != me && ScriptedGame::alive(p) &&
                    !(role == "mafia" && str(e.if_contains("role")) == "mafia")) {
                    client->send({{"t", "act"}, {"target", e.at("id")}});
                    break;
                }
            }
        const auto& turn = room.at("turn").as_object();
        if (phase == "day" && str(turn.if_contains("speaker")) == me)
            client->send({{"t", "turn"}, {"action", "pass"}});
        if (phase == "vote" && you.at("vote").is_null()) client->send({{"t", "vote"}, {"target", nullptr}});
    }
    ASSERT_TRUE(started) << "no practice players came";
    ASSERT_TRUE(progress) << "the game did not finish";
    // Without this, a game with silent bots would pass the language check below.
    EXPECT_GT(day_lines, 0);
    // The message is built only on failure, when the list has a first element.
    EXPECT_TRUE(not_russian.empty()) << not_russian.front();
    // Longer than one speaking turn per bot on the game's clock: they did not rush.
    ASSERT_GT(ended_at, first_day);
    EXPECT_GT(static_cast<double>(ended_at - first_day),
              bots * static_cast<double>(gt::game::bot_pace::TURN_MIN_MS) * TIMESCALE);
}

} // namespace
