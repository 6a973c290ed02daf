/*
 * Checks how finished games and invitations change a player's record, which is a JSON object.
 * Applying a game returns an update with the new record and what it unlocked, and a test plays
 * several games by passing each returned record to the next call. Counting an invitation changes
 * the record in place instead. Some tests write fields by hand to reach a high level or a damaged
 * state without playing up to it.
 */
#include "progression/progress.h"

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace gt::progression;

namespace {

bool has(const json::value& list, std::string_view id) {
    for (const auto& v : list.as_array())
        if (v.as_string() == id) return true;
    return false;
}

// The value must be stored as a signed integer, since as_int64 does not convert from a double.
std::int64_t stat(const json::object& record, std::string_view key) {
    return record.at("stats").as_object().at(key).as_int64();
}

// A game both won and survived brings 60 experience, the figure the level tests below count on.
GameOutcome played(bool won, bool survived) {
    GameOutcome outcome;
    outcome.won = won;
    outcome.survived = survived;
    outcome.role = "citizen";
    outcome.lost_teammate = true;
    return outcome;
}

} // namespace

TEST(Progress, NewRecordStartsAtLevelOne) {
    json::object r = new_record();
    EXPECT_EQ(r.at("level").as_int64(), 1);
    EXPECT_EQ(r.at("xp_in").as_int64(), 0);
    EXPECT_EQ(r.at("xp_need").as_int64(), 100);
    for (std::string_view counter : {"matches", "wins", "losses", "best_streak", "mafia_kills"})
        EXPECT_EQ(stat(r, counter), 0) << counter;
    EXPECT_TRUE(r.at("achievements").as_array().empty());
    EXPECT_TRUE(r.at("frames").as_array().empty()); // the first frame comes at level 2
    EXPECT_TRUE(has(r.at("titles"), "beginner"));
    EXPECT_EQ(r.at("frame").as_string(), "");
    EXPECT_EQ(r.at("title").as_string(), "");
}

TEST(Progress, WinsLossesAndStreaks) {
    json::object r = new_record();
    // The runs of wins are 2 and then 3, so the best streak is 3. The loss at the end sets the
    // current streak back to 0 and must leave the best one alone.
    const bool results[] = {true, true, false, true, true, true, false};
    for (bool won : results)
        r = apply_game(r, played(won, false)).record;
    EXPECT_EQ(stat(r, "matches"), 7);
    EXPECT_EQ(stat(r, "wins"), 5);
    EXPECT_EQ(stat(r, "losses"), 2);
    EXPECT_EQ(stat(r, "best_streak"), 3);
    EXPECT_EQ(stat(r, "streak"), 0);
}

TEST(Progress, ExperienceCarriesOverAndLevelUpUnlocks) {
    json::object r = new_record();
    Update first = apply_game(r, played(true, true)); // 60 xp
    EXPECT_FALSE(first.level_up);
    EXPECT_EQ(first.record.at("xp_in").as_int64(), 60);
    Update second = apply_game(first.record, played(true, true)); // 120 in all: level 2 with 20 over
    EXPECT_TRUE(second.level_up);
    EXPECT_EQ(second.record.at("level").as_int64(), 2);
    EXPECT_EQ(second.record.at("xp_in").as_int64(), 20);
    EXPECT_EQ(second.record.at("xp_need").as_int64(), 125);
    EXPECT_EQ(second.new_frames, std::vector<std::string>{"bronze"});
    EXPECT_TRUE(second.new_titles.empty());
    // The message names the new frame twice, once as news and once in the full record under "p".
    json::object message = progress_message(second);
    EXPECT_EQ(message.at("t").as_string(), "progress");
    EXPECT_TRUE(message.at("level_up").as_bool());
    EXPECT_TRUE(has(message.at("new_frames"), "bronze"));
    EXPECT_TRUE(has(message.at("p").at("frames"), "bronze"));
}

TEST(Progress, ExactlyTheExperienceALevelNeedsLevelsUpWithNothingOver) {
    for (int level : {1, 2, 7}) {
        json::object r = new_record();
        r["level"] = level;
        // At level 1 this is 100 - 60 = 40, so the game brings the total to exactly 100. Reaching
        // the need is enough to level up; a test for more than the need would leave the player at
        // level 1 with a full bar.
        r["xp_in"] = xp_need(level) - 60; // the next game brings 60
        r = normalised(r);
        Update update = apply_game(r, played(true, true));
        EXPECT_TRUE(update.level_up) << level;
        EXPECT_EQ(update.record.at("level").as_int64(), level + 1);
        EXPECT_EQ(update.record.at("xp_in").as_int64(), 0) << level;
        EXPECT_EQ(update.record.at("xp_need").as_int64(), xp_need(level + 1));
    }
}

TEST(Progress, SeveralLevelsAtOnceUnlockEverythingBetween) {
    json::object r = new_record();
    // Level 1 takes 100 of this, level 2 another 125, and so on. The rewards of the levels passed
    // on the way must be given too, not just those of the level reached.
    r["xp_in"] = 1000; // enough for several levels after the next game
    Update update = apply_game(r, played(false, false));
    EXPECT_TRUE(update.level_up);
    EXPECT_GE(update.record.at("level").as_int64(), 5);
    EXPECT_TRUE(has(update.record.at("frames"), "silver"));
    EXPECT_TRUE(has(update.record.at("titles"), "street_suspect"));
}

TEST(Progress, DamagedRecordIsRepaired) {
    // Each field is wrong in its own way: text for a number, a number for an object, text for a
    // list, and a number below zero. The repair must replace them with the starting values instead
    // of failing.
    json::object broken{{"level", "ten"}, {"stats", 5}, {"frames", "x"}, {"xp_in", -40}};
    json::object r = normalised(broken);
    EXPECT_EQ(r.at("level").as_int64(), 1);
    EXPECT_EQ(r.at("xp_in").as_int64(), 0);
    EXPECT_EQ(stat(r, "wins"), 0);
    EXPECT_TRUE(r.at("frames").is_array());
}

TEST(Progress, LevelStopsAtTheTop) {
    json::object r = new_record();
    r["level"] = 100;
    // One point short of the need, so the 60 of the next game would lift any lower level. At the
    // top the experience has to stay below the need instead.
    r["xp_in"] = xp_need(100) - 1;
    Update update = apply_game(r, played(true, true));
    EXPECT_EQ(update.record.at("level").as_int64(), 100);
    EXPECT_LT(update.record.at("xp_in").as_int64(), update.record.at("xp_need").as_int64());
    EXPECT_FALSE(update.level_up);
}

TEST(Progress, InvitationsCountDistinctFriendsAndAnOlderCountStays) {
    json::object r = new_record();
    EXPECT_TRUE(r.at("invited").as_array().empty());
    // The result says whether the friend was added to the list, so a repeated account gives false.
    EXPECT_TRUE(count_invitation(r, "friend-1"));
    EXPECT_FALSE(count_invitation(r, "friend-1"));
    EXPECT_EQ(stat(r, "invites"), 1);
    // An older record counted invitations by room and has no list: its count is the least it shows.
    json::object older = normalised(json::parse(R"({"stats":{"invites":3}})").as_object());
    struct Step {
        const char* friend_account;
        bool changed;
        std::int64_t invites;
    };
    // The count shown is the larger of the old count and the length of the list. With 3 to begin
    // with, a, b and c fill the list up to 3 without changing it, d makes it 4 and e makes it 5.
    // The steps share one record, so their order matters.
    const Step steps[] = {{"a", true, 3}, {"b", true, 3}, {"a", false, 3}, {"c", true, 3},
                          {"d", true, 4}, {"e", true, 5}, {"f", false, 5}}; // the list stops at the target
    for (const Step& step : steps) {
        EXPECT_EQ(count_invitation(older, step.friend_account), step.changed) << step.friend_account;
        EXPECT_EQ(stat(older, "invites"), step.invites) << step.friend_account;
    }
    // The repeated a and the refused f left no entry: the list holds a, b, c, d and e.
    EXPECT_EQ(older.at("invited").as_array().size(), 5u);
}
