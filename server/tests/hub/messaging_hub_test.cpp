/*
 * Plays a conversation between two friends through the hub and checks messages, pictures, read
 * receipts, reports, profile photos and account deletion. A send may carry a client ref, which
 * comes back with the confirmation and lets a repeated send be matched to the stored message.
 * Results are read from the frames each fake connection received and, where stored state matters,
 * from storage_ directly. Tests move now_ by hand, because the budgets for messages and reports
 * refill with that clock. The last test leaves the hub out and exercises the memory of sent refs
 * alone.
 */
#include "hub_fixture.h"

#include "social/pictures.h"

namespace {
using namespace hub_test;

// The first eight bytes are the PNG signature, and what follows is plain text and no real image
// data. Tests that send it successfully therefore rely on pictures being recognised by how they
// begin, without being decoded.
const std::string PNG = std::string("\x89PNG\r\n\x1A\n", 8) + "rest of a picture";

class MessagingHubTest : public HubTest {
protected:
    void SetUp() override {
        sara_ = connect(1);
        sign_in_as(1, 1, "Sara");
        omar_ = connect(2);
        sign_in_as(2, 2, "Omar");
        befriend();
    }
    void send_text(std::uint64_t from, int to, const std::string& body, const std::string& ref) {
        say(from, R"({"t":"msg_send","to":")" + account_of(to) + R"(","body":")" + body + R"(","ref":")" +
                      ref + R"("})");
        settle();
    }
    // The bytes travel as base64, so unlike a text body they may hold anything, including NUL.
    void send_picture(std::uint64_t from, int to, const std::string& bytes, const std::string& ref) {
        say(from, R"({"t":"img_send","to":")" + account_of(to) + R"(","data":")" +
                      gt::social::base64_encode(bytes) + R"(","ref":")" + ref + R"("})");
        settle();
    }
    std::shared_ptr<FakeConnection> sara_, omar_;
};

TEST_F(MessagingHubTest, MessageIsConfirmedWithItsRefAndDeliveredWithout) {
    send_text(1, 2, "  hello there  ", "r1_1");
    json::object confirmed = sara_->last();
    ASSERT_EQ(confirmed.at("t").as_string(), "msg");
    EXPECT_EQ(confirmed.at("ref").as_string(), "r1_1");
    const json::object& m = confirmed.at("m").as_object();
    EXPECT_GT(m.at("id").as_int64(), 0);
    EXPECT_EQ(m.at("sender").as_string(), account_of(1));
    EXPECT_EQ(m.at("receiver").as_string(), account_of(2));
    EXPECT_EQ(m.at("body").as_string(), "hello there");
    EXPECT_FALSE(m.at("image").as_bool());
    // The time is text of the form 2024-01-01T00:00:00Z: 20 characters, with the T at index 10
    // after the date.
    EXPECT_EQ(m.at("created_at").as_string().size(), 20u);
    EXPECT_EQ(m.at("created_at").as_string()[10], 'T');
    json::object received = omar_->last();
    EXPECT_EQ(received.at("m"), confirmed.at("m"));
    // The ref means something only to the client that chose it, so the receiver gets the same
    // message record without it.
    EXPECT_FALSE(received.contains("ref"));

    // Omar's list counts it as unread until he opens the history.
    say(2, R"({"t":"friends"})");
    settle();
    EXPECT_EQ(entry_for(latest_friends(*omar_), account_of(1))->at("unread").as_int64(), 1);
}

TEST_F(MessagingHubTest, ABodyLosesInvisibleSpacesAndKeepsEmojiSequences) {
    // The zero width space inside the word is dropped. The variation selector after the heart and
    // the joiners between the three people are invisible too, but must stay or the emoji would
    // fall apart.
    send_text(1, 2, "see\u200Byou \u2764\uFE0F \U0001F468\u200D\U0001F469\u200D\U0001F467", "r1");
    EXPECT_EQ(omar_->last().at("m").at("body").as_string(),
              "seeyou \u2764\uFE0F \U0001F468\u200D\U0001F469\u200D\U0001F467");
    send_text(1, 2, "\u200B\u2060", "r2"); // nothing visible: not a message
    EXPECT_EQ(sara_->last().at("code").as_string(), "bad_value");
}

TEST_F(MessagingHubTest, ARepeatedRefIsAnsweredWithTheStoredRecord) {
    send_text(1, 2, "first", "r7");
    json::object first = sara_->last();
    std::size_t omar_had = omar_->received.size();
    send_text(1, 2, "first", "r7"); // the answer was lost and the client sends again
    json::object again = sara_->last();
    EXPECT_EQ(again.at("t").as_string(), "msg");
    EXPECT_EQ(again.at("ref").as_string(), "r7");
    EXPECT_EQ(again.at("m"), first.at("m"));
    EXPECT_EQ(omar_->received.size(), omar_had); // delivered once
    // Pictures follow the same rule as texts: the second send with r8 is answered with the id of
    // the first.
    send_picture(1, 2, PNG, "r8");
    std::int64_t picture = sara_->last().at("m").at("id").as_int64();
    send_picture(1, 2, PNG, "r8");
    EXPECT_EQ(sara_->last().at("m").at("id").as_int64(), picture);

    // Another ref, another sender with the same ref, or a send without a ref: each stored anew.
    send_text(1, 2, "first", "r9");
    EXPECT_NE(sara_->last().at("m").at("id"), first.at("m").at("id"));
    send_text(2, 1, "first", "r7");
    EXPECT_NE(omar_->last().at("m").at("id"), first.at("m").at("id"));
    for (int n = 0; n < 2; ++n) {
        say(1, R"({"t":"msg_send","to":")" + account_of(2) + R"(","body":"no ref"})");
        settle();
    }
    bool more = false;
    // Six records remain: the text under r7, the picture under r8, the text under r9, Omar's own
    // r7 and the two sends without a ref. The repeated r7 and r8 added nothing.
    EXPECT_EQ(storage_->history(account_of(1), account_of(2), 0, 50, more).size(), 6u);
}

TEST_F(MessagingHubTest, BodiesKeepTheirLineBreaksButNoOtherControls) {
    // JSON escapes, as a client would send them: NUL, ESC, CR LF, NEL and an unclosed override.
    send_text(1, 2, R"(one\u0000\u001b[31m\r\ntwo\u0085\u202E)", "r1");
    ASSERT_EQ(sara_->last().at("t").as_string(), "msg");
    // NUL and ESC are removed, which leaves the harmless rest of the colour code, [31m, as
    // ordinary text. CR LF becomes a single line feed, and NEL and the direction override at the
    // end disappear.
    EXPECT_EQ(sara_->last().at("m").at("body").as_string(), "one[31m\ntwo");
}

TEST_F(MessagingHubTest, RefusalsOfTextAndPictures) {
    send_text(1, 2, "   ", "r1");
    EXPECT_EQ(sara_->last().at("code").as_string(), "bad_value");
    // The limit lies between these two bodies: 501 characters are refused and 500 are accepted.
    send_text(1, 2, std::string(501, 'x'), "r2");
    EXPECT_EQ(sara_->last().at("code").as_string(), "bad_value");
    send_text(1, 2, std::string(500, 'x'), "r3");
    EXPECT_EQ(sara_->last().at("t").as_string(), "msg");

    send_picture(1, 2, "GIF89a not allowed here", "p1");
    // A refused picture draws two frames, the error with its code and then img_failed with the
    // ref, so the error has to be looked up by type and is not the last frame.
    EXPECT_EQ(of_type(*sara_, "error").back().at("code").as_string(), "bad_image");
    EXPECT_EQ(sara_->last().at("t").as_string(), "img_failed");
    EXPECT_EQ(sara_->last().at("ref").as_string(), "p1");
    // The padding alone is 2 MiB, so together with the 25 bytes of PNG the picture is just over
    // that size. It starts with a valid signature, which leaves size as the reason for
    // upload_failed.
    send_picture(1, 2, PNG + std::string(2 * 1024 * 1024, '\0'), "p2");
    EXPECT_EQ(of_type(*sara_, "error").back().at("code").as_string(), "upload_failed");
    // The data is not base64 at all, yet the ref still comes back so that the client can tell
    // which upload failed.
    say(1, R"({"t":"img_send","to":")" + account_of(2) + R"(","data":"***","ref":"p3"})");
    settle();
    EXPECT_EQ(sara_->last().at("ref").as_string(), "p3");

    auto stranger = connect(3);
    sign_in_as(3, 3, "Lina");
    send_text(3, 1, "hi", "s1");
    EXPECT_EQ(stranger->last().at("code").as_string(), "not_friends");
    send_picture(3, 1, PNG, "s2");
    EXPECT_EQ(stranger->last().at("t").as_string(), "img_failed");
    say(3, R"({"t":"msg_history","with":")" + account_of(1) + R"("})");
    settle();
    EXPECT_EQ(stranger->last().at("code").as_string(), "not_friends");

    say(1, R"({"t":"block","id":")" + account_of(2) + R"("})");
    settle();
    send_text(2, 1, "still there?", "b1");
    EXPECT_EQ(omar_->last().at("code").as_string(), "blocked");
}

TEST_F(MessagingHubTest, HistoryPagesOldestFirstAndMarksRead) {
    // Messages with an even number come from Omar and those with an odd number from Sara, so the
    // conversation holds unread messages in both directions.
    for (int i = 0; i < 65; ++i, now_ += 1000) // keeps within the rate limit
        send_text(i % 2 ? 1 : 2, i % 2 ? 2 : 1, "m" + std::to_string(i), "r" + std::to_string(i));
    say(2, R"({"t":"msg_history","with":")" + account_of(1) + R"("})");
    settle();
    json::object page = of_type(*omar_, "history").back();
    const auto& newest = page.at("messages").as_array();
    ASSERT_EQ(newest.size(), 30u);
    // A page holds the newest 30 messages in the order they were sent, so out of m0 to m64 the
    // first page runs from m35 to m64.
    EXPECT_EQ(newest.front().at("body").as_string(), "m35");
    EXPECT_EQ(newest.back().at("body").as_string(), "m64");
    EXPECT_TRUE(page.at("more").as_bool());
    EXPECT_EQ(page.at("with").as_string(), account_of(1));
    EXPECT_EQ(page.at("before").as_int64(), 0);
    EXPECT_EQ(sara_->last().at("t").as_string(), "msg_read");
    EXPECT_EQ(sara_->last().at("by").as_string(), account_of(2));

    // The oldest id on a page is the cursor for the next one, and that message itself is not
    // repeated. The two further pages are m5 to m34, 30 messages, and m0 to m4, the 5 that are
    // left.
    std::int64_t oldest = newest.front().at("id").as_int64();
    for (int pages = 0; pages < 2; ++pages) {
        say(2, R"({"t":"msg_history","with":")" + account_of(1) + R"(","before":)" + std::to_string(oldest) +
                   "}");
        settle();
        page = of_type(*omar_, "history").back();
        oldest = page.at("messages").as_array().front().at("id").as_int64();
    }
    EXPECT_EQ(page.at("messages").as_array().size(), 5u);
    EXPECT_EQ(page.at("messages").as_array().front().at("body").as_string(), "m0");
    EXPECT_FALSE(page.at("more").as_bool());
    EXPECT_GT(page.at("before").as_int64(), 0);

    // Sara's own messages to Omar are now read in her history; nothing new to tell Omar.
    std::size_t reads = of_type(*omar_, "msg_read").size();
    say(1, R"({"t":"msg_history","with":")" + account_of(2) + R"("})");
    settle();
    json::object sara_page = of_type(*sara_, "history").back();
    EXPECT_TRUE(sara_page.at("messages").as_array().back().at("read").as_bool());
    EXPECT_EQ(of_type(*omar_, "msg_read").size(), reads + 1); // Sara read Omar's messages
}

// A message that arrives in a chat the friend has open is read there and then.
TEST_F(MessagingHubTest, ASeenChatReadsTheFriendsMessagesAndTellsThemOnce) {
    send_text(1, 2, "are you there?", "r1");
    send_text(1, 2, "hello?", "r2");
    EXPECT_TRUE(of_type(*sara_, "msg_read").empty());
    say(2, R"({"t":"msg_seen","with":")" + account_of(1) + R"("})");
    settle();
    // Two messages were waiting, but one receipt covers both and names the reader, not the
    // messages.
    ASSERT_EQ(of_type(*sara_, "msg_read").size(), 1u);
    EXPECT_EQ(of_type(*sara_, "msg_read").back().at("by").as_string(), account_of(2));
    std::size_t omar_heard = omar_->received.size();
    say(2, R"({"t":"msg_seen","with":")" + account_of(1) + R"("})");
    settle();
    EXPECT_EQ(of_type(*sara_, "msg_read").size(), 1u); // nothing new was read
    EXPECT_EQ(omar_->received.size(), omar_heard);   // and a receipt is never answered
    say(2, R"({"t":"friends"})");
    settle();
    EXPECT_EQ(entry_for(latest_friends(*omar_), account_of(1))->at("unread").as_int64(), 0);
    say(1, R"({"t":"msg_history","with":")" + account_of(2) + R"("})");
    settle();
    EXPECT_TRUE(of_type(*sara_, "history").back().at("messages").as_array().back().at("read").as_bool());

    // A stranger's receipt reads nothing and draws no refusal; one without `with` is refused.
    auto stranger = connect(3);
    sign_in_as(3, 3, "Lina");
    std::size_t heard = stranger->received.size();
    say(3, R"({"t":"msg_seen","with":")" + account_of(1) + R"("})");
    settle();
    EXPECT_EQ(stranger->received.size(), heard);
    EXPECT_EQ(of_type(*sara_, "msg_read").size(), 1u);
    say(3, R"({"t":"msg_seen"})");
    settle();
    EXPECT_EQ(stranger->last().at("code").as_string(), "bad_value");
}

TEST_F(MessagingHubTest, AConversationOfExactlyOnePageHasNoMore) {
    for (int i = 0; i < 30; ++i, now_ += 1000)
        send_text(1, 2, "m" + std::to_string(i), "r" + std::to_string(i));
    say(2, R"({"t":"msg_history","with":")" + account_of(1) + R"("})");
    settle();
    json::object page = of_type(*omar_, "history").back();
    // A full page does not by itself mean that more follows: with 30 messages more is false, and
    // only the 31st makes it true.
    EXPECT_EQ(page.at("messages").as_array().size(), 30u);
    EXPECT_FALSE(page.at("more").as_bool());
    send_text(1, 2, "one more", "r30");
    say(2, R"({"t":"msg_history","with":")" + account_of(1) + R"("})");
    settle();
    EXPECT_TRUE(of_type(*omar_, "history").back().at("more").as_bool());
}

TEST_F(MessagingHubTest, PicturesAreServedToTheTwoAndReportsHideThem) {
    send_picture(1, 2, PNG, "p1");
    json::object m = omar_->last().at("m").as_object();
    EXPECT_TRUE(m.at("image").as_bool());
    std::int64_t id = m.at("id").as_int64();
    say(2, R"({"t":"img_get","id":)" + std::to_string(id) + "}");
    settle();
    ASSERT_EQ(omar_->last().at("t").as_string(), "img");
    EXPECT_EQ(*gt::social::base64_decode(omar_->last().at("data").as_string()), PNG);

    auto stranger = connect(3);
    sign_in_as(3, 3, "Lina");
    // Someone outside the conversation gets the same bad_value that the receiver gets further down
    // for a hidden picture.
    say(3, R"({"t":"img_get","id":)" + std::to_string(id) + "}");
    settle();
    EXPECT_EQ(stranger->last().at("code").as_string(), "bad_value");

    // Only the receiver may report; the message is then hidden for both.
    say(1, R"({"t":"report_msg","id":)" + std::to_string(id) + R"(,"reason":"image"})");
    settle();
    EXPECT_EQ(sara_->last().at("code").as_string(), "bad_value");
    say(2, R"({"t":"report_msg","id":)" + std::to_string(id) + R"(,"reason":"image"})");
    settle();
    EXPECT_EQ(omar_->last().at("t").as_string(), "reported");
    EXPECT_EQ(omar_->last().at("message").as_int64(), id);
    EXPECT_EQ(of_type(*omar_, "msg_hidden").back().at("id").as_int64(), id);
    EXPECT_EQ(of_type(*sara_, "msg_hidden").back().at("id").as_int64(), id);
    say(2, R"({"t":"img_get","id":)" + std::to_string(id) + "}");
    settle();
    EXPECT_EQ(omar_->last().at("code").as_string(), "bad_value");
    say(2, R"({"t":"msg_history","with":")" + account_of(1) + R"("})");
    settle();
    // Hiding does not take the message out of the history; its entry stays and is marked hidden.
    EXPECT_TRUE(of_type(*omar_, "history").back().at("messages").as_array()[0].at("hidden").as_bool());
}

TEST_F(MessagingHubTest, AMessageReportedAgainIsAnsweredAsDoneAndReportsAreRateLimited) {
    // Default options give the burst and the refill rate, so the expected counts below follow
    // those defaults instead of repeating their numbers.
    const HubOptions bounds;
    send_text(2, 1, "rude", "r1");
    const std::string report = R"({"t":"report_msg","id":)" +
                               std::to_string(sara_->last().at("m").at("id").as_int64()) +
                               R"(,"reason":"message"})";
    for (int i = 0; i < 3; ++i) {
        say(1, report);
        settle();
        EXPECT_EQ(sara_->last().at("t").as_string(), "reported") << i;
    }
    EXPECT_EQ(of_type(*omar_, "msg_hidden").size(), 1u); // the sender hears of it once
    // Reports of messages and of players share one budget per reporter.
    const int burst = static_cast<int>(bounds.reports.burst);
    // Three reports are already spent, and this loop sends burst - 1 more, which is two beyond the
    // budget. If the burst were 10, i would run from 3 to 11: twelve reports sent in all, ten
    // answered and two refused.
    for (int i = 3; i < burst + 2; ++i) {
        say(1, R"({"t":"report","id":")" + account_of(2) + R"(","reason":"spam"})");
        settle();
    }
    EXPECT_EQ(of_type(*sara_, "reported").size(), static_cast<std::size_t>(burst));
    EXPECT_EQ(sara_->last().at("code").as_string(), "not_allowed");
    // The time in which one report is earned back, in milliseconds. The first report after it
    // therefore passes and the next one is refused again.
    now_ += static_cast<std::int64_t>(1000 / bounds.reports.per_second);
    say(1, report);
    settle();
    EXPECT_EQ(of_type(*sara_, "reported").size(), static_cast<std::size_t>(burst) + 1);
    say(1, report);
    EXPECT_EQ(sara_->last().at("code").as_string(), "not_allowed");
}

TEST_F(MessagingHubTest, PhotosGetAFreshVersionEachTime) {
    say(1, R"({"t":"quick"})"); // the game knows the player from then on
    say(1, R"({"t":"photo_set","data":")" + gt::social::base64_encode(PNG) + R"("})");
    settle();
    ASSERT_EQ(sara_->last().at("t").as_string(), "me_photo");
    std::string first(sara_->last().at("photo").as_string());
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(game_->identities[id_of(*sara_)].photo, first);
    // The bytes are the same as before, so a changed version shows that it does not depend on the
    // picture alone. A client that compares versions will fetch the photo again.
    say(1, R"({"t":"photo_set","data":")" + gt::social::base64_encode(PNG) + R"("})");
    settle();
    EXPECT_NE(std::string(sara_->last().at("photo").as_string()), first);

    say(2, R"({"t":"photo_get","account":")" + account_of(1) + R"("})");
    settle();
    EXPECT_EQ(omar_->last().at("ver"), sara_->last().at("photo"));
    EXPECT_EQ(*gt::social::base64_decode(omar_->last().at("data").as_string()), PNG);

    // 512 KiB of padding plus the 25 bytes of PNG. A chat picture of this size would be under the
    // 2 MiB tried above, so profile photos have a tighter limit of their own.
    say(1, R"({"t":"photo_set","data":")" + gt::social::base64_encode(PNG + std::string(512 * 1024, 'x')) +
               R"("})");
    settle();
    EXPECT_EQ(sara_->last().at("code").as_string(), "upload_failed");
    say(1, R"({"t":"photo_remove"})");
    settle();
    EXPECT_EQ(sara_->last().at("photo").as_string(), "");
    EXPECT_EQ(storage_->photo_bytes(account_of(1)), "");
}

TEST_F(MessagingHubTest, APlayerWhoWasBlockedCannotFetchTheBlockersPhoto) {
    for (std::uint64_t id : {1, 2})
        say(id, R"({"t":"photo_set","data":")" + gt::social::base64_encode(PNG) + R"("})");
    say(1, R"({"t":"block","id":")" + account_of(2) + R"("})");
    settle();
    auto ask = [&](std::uint64_t id, int whose) {
        say(id, R"({"t":"photo_get","account":")" + account_of(whose) + R"("})");
        settle();
    };
    // Answered as if there were no photo: no picture, no version, and no refusal for the client to show.
    ask(2, 1);
    ASSERT_EQ(omar_->last().at("t").as_string(), "photo");
    EXPECT_EQ(omar_->last().at("ver").as_string(), "");
    EXPECT_EQ(omar_->last().at("data").as_string(), "");
    // The blocker still sees whom she blocked: her list of blocked players shows their portraits.
    ask(1, 2);
    ASSERT_EQ(sara_->last().at("t").as_string(), "photo");
    EXPECT_EQ(*gt::social::base64_decode(sara_->last().at("data").as_string()), PNG);
    // Once unblocked, the photo is served again.
    say(1, R"({"t":"unblock","id":")" + account_of(2) + R"("})");
    ask(2, 1);
    ASSERT_EQ(omar_->last().at("t").as_string(), "photo");
    EXPECT_EQ(*gt::social::base64_decode(omar_->last().at("data").as_string()), PNG);
}

TEST_F(MessagingHubTest, DeletedAccountLeavesNothingBehind) {
    send_text(1, 2, "bye", "r1");
    send_picture(1, 2, PNG, "r2");
    // The id is noted now, because after the deletion it is needed to ask for a picture that can
    // no longer be found.
    std::int64_t picture = omar_->last().at("m").at("id").as_int64();
    say(1, R"({"t":"photo_set","data":")" + gt::social::base64_encode(PNG) + R"("})");
    say(1, R"({"t":"report","id":")" + account_of(2) + R"(","reason":"spam"})");
    auto lina = connect(3);
    sign_in_as(3, 3, "Lina");
    // This block points at the account about to be deleted, so it checks that what others have
    // stored about Sara goes as well.
    say(3, R"({"t":"block","id":")" + account_of(1) + R"("})");
    settle();
    say(1, R"({"t":"account_delete"})");
    settle();
    EXPECT_EQ(sara_->last().at("t").as_string(), "account_deleted");
    // The connection outlives the account but is no longer signed in, so ordinary requests on it
    // are refused.
    say(1, R"({"t":"friends"})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "not_signed_in");

    EXPECT_FALSE(storage_->find_account(account_of(1)));
    EXPECT_EQ(storage_->load_progress(account_of(1)), "");
    EXPECT_EQ(storage_->photo_bytes(account_of(1)), "");
    EXPECT_FALSE(storage_->message(picture));
    EXPECT_TRUE(storage_->blocked_by(account_of(3)).empty());
    tick_past_gap();
    EXPECT_FALSE(entry_for(latest_friends(*omar_), account_of(1)));
    EXPECT_TRUE(latest_friends(*lina).at("blocked").as_array().empty()); // no longer listed as blocked
    say(2, R"({"t":"search","q":"Sara"})");
    settle();
    EXPECT_TRUE(omar_->last().at("results").as_array().empty());
    // A deleted account is answered with an error, unlike a photo withheld because of a block,
    // which is answered with empty fields.
    say(2, R"({"t":"photo_get","account":")" + account_of(1) + R"("})");
    settle();
    EXPECT_EQ(omar_->last().at("code").as_string(), "bad_value");
    say(2, R"({"t":"img_get","id":)" + std::to_string(picture) + "}");
    settle();
    EXPECT_EQ(omar_->last().at("code").as_string(), "bad_value");
    bool more = true;
    EXPECT_TRUE(storage_->history(account_of(1), account_of(2), 0, 30, more).empty());

    // The same identity may sign in again and starts from nothing.
    auto back = connect(4);
    // A new connection, 4, signs in with the identity of account 1 used before, and finds neither
    // the old progress nor the photo.
    sign_in_as(4, 1, "Sara");
    EXPECT_EQ(back->last().at("progress").at("stats").at("matches").as_int64(), 0);
    EXPECT_EQ(back->last().at("photo").as_string(), "");
}

TEST_F(MessagingHubTest, DirectMessagesAreRateLimited) {
    // Ten messages at one instant use up the budget and the eleventh is refused; one second later
    // there is room for at least one more.
    for (int i = 0; i < 10; ++i)
        send_text(1, 2, "x", "r" + std::to_string(i));
    EXPECT_EQ(sara_->last().at("t").as_string(), "msg");
    send_text(1, 2, "x", "over");
    EXPECT_EQ(sara_->last().at("code").as_string(), "not_allowed");
    now_ += 1000;
    send_text(1, 2, "x", "later");
    EXPECT_EQ(of_type(*sara_, "msg").back().at("ref").as_string(), "later");
}

} // namespace

namespace {
using namespace hub_test;

TEST_F(MessagingHubTest, MalformedHistoryAndReportRequestsAreRefused) {
    send_text(1, 2, "hello", "r1");
    std::int64_t id = omar_->last().at("m").at("id").as_int64();
    std::size_t pages = of_type(*omar_, "history").size();
    // A text, a negative number, zero and a boolean. Zero is refused when sent, although a first
    // page reports its own before as 0; a client wanting the newest page must leave the field out.
    for (const char* before : {R"("5")", R"(-3)", R"(0)", R"(true)"}) {
        say(2, R"({"t":"msg_history","with":")" + account_of(1) + R"(","before":)" + before + "}");
        settle();
        EXPECT_EQ(omar_->last().at("code").as_string(), "bad_value") << before;
    }
    EXPECT_EQ(of_type(*omar_, "history").size(), pages);
    EXPECT_TRUE(of_type(*sara_, "msg_read").empty()); // nothing was marked read

    say(2, R"({"t":"report_msg","id":)" + std::to_string(id) + R"(,"reason":"boring"})");
    settle();
    EXPECT_EQ(omar_->last().at("code").as_string(), "bad_value");
    EXPECT_FALSE(storage_->message(id)->hidden);
}

} // namespace

namespace {

// Refs are kept per sender along with the message id and the time of the send. find() returns that
// id, or 0 when there is nothing to match, so 0 can never be a real message id here.
TEST(SentRefs, RefsAreKeptTenMinutesPerSender) {
    gt::social::SentRefs refs;
    refs.remember("a", json::value("r1"), 5, 1000);
    refs.remember("a", json::value(42), 6, 1000);
    EXPECT_EQ(refs.find("a", json::value("r1"), 2000), 5);
    EXPECT_EQ(refs.find("a", json::value(42), 2000), 6);
    EXPECT_EQ(refs.find("a", json::value("42"), 2000), 0); // a number and a text are different refs
    EXPECT_EQ(refs.find("b", json::value("r1"), 2000), 0);
    // The end of the period is exclusive: a ref remembered at 1000 is still found one millisecond
    // before 1000 + KEEP_MS and is gone at exactly that time.
    EXPECT_EQ(refs.find("a", json::value("r1"), 1000 + gt::social::SentRefs::KEEP_MS - 1), 5);
    EXPECT_EQ(refs.find("a", json::value("r1"), 1000 + gt::social::SentRefs::KEEP_MS), 0);
    // Refs that cannot tell sends apart are never remembered.
    for (const json::value& ref :
         {json::value(""), json::value(nullptr), json::value(true), json::value(json::array{}),
          json::value(std::string(gt::social::SentRefs::REF_MAX + 1, 'x'))}) {
        // The lookup uses the same instant as the call to remember(), so a result of 0 means that
        // the ref was not kept, not that it expired.
        refs.remember("a", ref, 7, 5000);
        EXPECT_EQ(refs.find("a", ref, 5000), 0) << json::serialize(ref);
    }
}

} // namespace
