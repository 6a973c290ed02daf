/*
 * Checks the decisions behind the rooms screens as plain function calls, with no window, server or
 * clock. They cover which lobby controls are offered, the friend button's state, the room code
 * field, the room list's search and info line, the side column's layout and the card's tag line.
 * Where a rule has many cases they sit in a table, and the input is streamed into the failure
 * message to show which row broke. The tests share no state; only the room list ones need setup, a
 * string table set to English.
 */
#include "loc/strings.h"
#include "rooms/home_parts.h"
#include "rooms/lobby_rules.h"
#include "rooms/room_lists.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Minus needs max above both 4 and the number seated: 5 with 3 seated may drop to 4, but 6 with 6
// seated may not drop. Plus looks only at the host flag and the top of 15, so it takes no seated
// count.
TEST(LobbyRules, SeatStepperKeepsBetweenSeatedOrFourAndFifteen) {
    struct Case {
        bool host;
        int max, seated;
        bool minus, plus;
    };
    const Case cases[] = {
        {true, 6, 6, false, true},   // full: never below the players seated
        {true, 4, 3, false, true},   // never below 4
        {true, 5, 3, true, true},
        {true, 15, 2, true, false},  // top
        {false, 8, 3, false, false}, // guests change nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lobby_rules::minus_enabled(c.host, c.max, c.seated), c.minus) << c.max << " " << c.seated;
        EXPECT_EQ(lobby_rules::plus_enabled(c.host, c.max), c.plus) << c.max;
    }
}

// The arguments are host, whether this is the current choice, its value and the cap. The cap beats
// even the current choice: 4 under a cap of 2 is off for the host although it is selected.
TEST(LobbyRules, ChoicesAboveTheCapAreOffEvenForTheHostAndGuestsKeepOnlyTheCurrent) {
    EXPECT_TRUE(lobby_rules::choice_enabled(true, false, 2, 2));
    EXPECT_FALSE(lobby_rules::choice_enabled(true, false, 3, 2));
    EXPECT_FALSE(lobby_rules::choice_enabled(true, true, 4, 2));
    EXPECT_TRUE(lobby_rules::choice_enabled(true, false, 0, 2)); // "Auto" stays
    EXPECT_TRUE(lobby_rules::choice_enabled(false, true, -1, lobby_rules::NO_CAP));
    EXPECT_FALSE(lobby_rules::choice_enabled(false, false, -1, lobby_rules::NO_CAP));
}

// The checks run by priority: waiting for the next round wins over a running countdown, and a
// countdown wins over the ready line. An empty key means there is nothing to say.
TEST(LobbyRules, StatusLineAndButtons) {
    EXPECT_EQ(lobby_rules::status_key(true, 5, true), "waiting_next_round");
    EXPECT_EQ(lobby_rules::status_key(false, 1, false), "auto_start");
    EXPECT_EQ(lobby_rules::status_key(false, 0, true), "waiting_ready");
    EXPECT_EQ(lobby_rules::status_key(false, 0, false), "");
    // Waiting hides both, even for the host; outside the lobby phase neither shows.
    EXPECT_FALSE(lobby_rules::shows_start(true, true, true));
    EXPECT_FALSE(lobby_rules::shows_ready(true, true, false));
    EXPECT_TRUE(lobby_rules::shows_start(true, false, true));
    EXPECT_FALSE(lobby_rules::shows_ready(true, false, true));
    EXPECT_TRUE(lobby_rules::shows_ready(true, false, false));
    EXPECT_FALSE(lobby_rules::shows_ready(false, false, false));
}

TEST(LobbyRules, PracticePlayersAreTheHostsOfAPrivateLobby) {
    struct Case {
        bool host, is_public, in_lobby, waiting, offered;
    };
    // Each refused row differs from the first in exactly one flag, so each of the four conditions
    // is shown to matter by itself.
    const Case cases[] = {
        {true, false, true, false, true},   // the host of a private lobby
        {false, false, true, false, false}, // a guest
        {true, true, true, false, false},   // a public room: quick play brings its own
        {true, false, false, false, false}, // a game is on
        {true, false, true, true, false},   // waiting for the next game
    };
    for (const Case& c : cases)
        EXPECT_EQ(lobby_rules::changes_bots(c.host, c.is_public, c.in_lobby, c.waiting), c.offered)
            << c.host << c.is_public << c.in_lobby << c.waiting;
    // One free seat is enough. The test has to be seats greater than seated, not merely different,
    // or the last line with 4 seats and 5 seated would pass.
    EXPECT_TRUE(lobby_rules::add_bot_enabled(7, 6));
    EXPECT_FALSE(lobby_rules::add_bot_enabled(7, 7));
    EXPECT_FALSE(lobby_rules::add_bot_enabled(4, 5)); // more seated than seats: nothing free
}

TEST(FriendButton, StateFollowsTheFriendList) {
    const QJsonArray friends = {QJsonObject{{"id", "a-friend"}, {"status", "friend"}},
                                QJsonObject{{"id", "a-out"}, {"status", "outgoing"}},
                                QJsonObject{{"id", "a-in"}, {"status", "incoming"}}};
    struct Case {
        const char* account;
        FriendButtonState state;
        const char* key;
        bool enabled;
    };
    // The player's own account and an empty one are settled without a matching list entry, and an
    // unlisted account may be added. Only Accept and Add leave the button enabled, as the other
    // states have nothing to send.
    const Case cases[] = {
        {"me", FriendButtonState::Own, "you", false},
        {"", FriendButtonState::Hidden, "", false},
        {"a-friend", FriendButtonState::Friends, "friends_already", false},
        {"a-out", FriendButtonState::Sent, "request_sent", false},
        {"a-in", FriendButtonState::Accept, "accept", true},
        {"stranger", FriendButtonState::Add, "add_friend", true},
    };
    for (const Case& c : cases) {
        const FriendButtonState s = friend_button::state(c.account, "me", friends);
        EXPECT_EQ(s, c.state) << c.account;
        EXPECT_EQ(friend_button::text_key(s), c.key) << c.account;
        EXPECT_EQ(friend_button::enabled(s), c.enabled) << c.account;
    }
}

TEST(RoomCode, TypingKeepsOnlyTheCodeAlphabetInUpperCase) {
    struct Case {
        QString typed, shown;
    };
    // Characters are dropped one by one and the rest closed up, then cut at four: "a1-b c" loses
    // the 1, the dash and the space and leaves "ABC". Filtering has to come before upper-casing,
    // or one typed letter could turn into two.
    const Case cases[] = {
        {"abc", "ABC"},
        {"abcde", "ABCD"},
        {QStringLiteral("\u00dfab"), "AB"},        // "ß" would grow into "SS"
        {QStringLiteral("\u0645\u0646ab"), "AB"},  // other scripts
        {QStringLiteral("\uff21b"), "B"},          // a full-width A is not ASCII
        {"a1-b c", "ABC"},
        {"io", ""},                                // not in the alphabet
    };
    for (const Case& c : cases)
        EXPECT_EQ(room_code::filter(c.typed), c.shown) << c.typed.toStdString();
}

TEST(RoomCode, OnlyAWholeCodeJoins) {
    // Only the spaces around the code are forgiven. Unlike the typing filter, this neither cuts
    // "ABCDE" to four letters nor drops the 1 from "AB1D"; anything but a whole valid code gives
    // an empty string.
    EXPECT_EQ(room_code::to_join(" abcd "), "ABCD");
    EXPECT_EQ(room_code::to_join("ABC"), "");
    EXPECT_EQ(room_code::to_join("ABCDE"), "");
    EXPECT_EQ(room_code::to_join("AB1D"), "");
}

class RoomListTest : public ::testing::Test {
protected:
    // The expected texts below are English, so the language is set before each test.
    void SetUp() override { loc.set_lang_silently("en"); }
    Loc loc;
};

TEST_F(RoomListTest, SearchIgnoresCaseAndKeepsTheOrder) {
    const QJsonArray rooms = {QJsonObject{{"name", "night owls"}}, QJsonObject{{"name", "Day"}},
                              QJsonObject{{"name", "the OWL house"}}};
    // The search text is trimmed as well, so "  OWL " finds "night owls". An empty search filters
    // nothing out.
    const QJsonArray shown = room_list::shown(rooms, "  OWL ");
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].toObject().value("name"), "night owls");
    EXPECT_EQ(shown[1].toObject().value("name"), "the OWL house");
    EXPECT_EQ(room_list::shown(rooms, "").size(), 3);
}

TEST_F(RoomListTest, InfoLineNamesOnlyTheInterfaceLanguages) {
    EXPECT_EQ(room_list::info_line({{"pace", "short"}, {"openTalk", true}, {"lang", "de"}}),
              QStringLiteral("Short  \u00b7  Open  \u00b7  Deutsch"));
    // A record without a pace reads as Medium, and a language outside the interface's own adds
    // neither a name nor a separator.
    EXPECT_EQ(room_list::info_line({{"lang", "fr"}}), "Medium");
}

TEST(SideColumn, PlacesCardAndPhotographs) {
    const auto l = SideColumnLayout::compute(300, 540);
    EXPECT_EQ(l.card, QRectF(20, 22, 260, 176));
    // Here area is 540 - 212 - 4 = 324 and sw is the smaller of 120 and 136.08, so the width
    // decides: 120. The right photograph therefore starts at 180.
    const double top = 212, area = 540 - top - 4, sw = std::min(0.4 * 300, 0.42 * area);
    EXPECT_DOUBLE_EQ(l.left.width(), sw);
    EXPECT_DOUBLE_EQ(l.left.bottom(), top + area);
    EXPECT_DOUBLE_EQ(l.right.left(), 300 - sw);
    EXPECT_DOUBLE_EQ(l.right.top(), l.left.top() + 4);
    EXPECT_DOUBLE_EQ(l.big.top(), top);
    EXPECT_DOUBLE_EQ(l.big.center().x(), 150);
}

TEST(SideColumn, ShortColumnNeverGivesNegativeSizes) {
    // With the 212 and 4 of the test above, a height of 215 leaves -1 for the photographs and 216
    // leaves exactly 0, so the heights lie on both sides of the point where clamping starts.
    for (double h : {0.0, 100.0, 215.0, 216.0}) {
        const auto l = SideColumnLayout::compute(250, h);
        for (const QRectF& r : {l.big, l.left, l.right}) {
            EXPECT_GE(r.width(), 0) << h;
            EXPECT_GE(r.height(), 0) << h;
        }
    }
}

// Zero means absent for both numbers. The level part brings its own three leading spaces, which
// stay even when there is no tag before it.
TEST(IdCardLine, TagAndLevel) {
    EXPECT_EQ(IdCard::tag_line(0, 0), "");
    EXPECT_EQ(IdCard::tag_line(0, 5), "   LV 5");
    EXPECT_EQ(IdCard::tag_line(1234, 7), "#1234   LV 7");
    EXPECT_EQ(IdCard::tag_line(1234, 0), "#1234");
}

} // namespace
