/*
 * Checks the hub's rules for connections, sign-in, resuming, voice routes, refusals and progress.
 * Requests enter with `say` or straight through the hub's own methods, and the outcome is read
 * from the fake peers, the fake engine, the metrics or the stored account. Where a check comes
 * before `settle`, the answer is expected without storage; where it comes after, the queued work
 * is part of what is tested. `sign_in` uses one shared account, so signing in a second connection
 * also displaces the first.
 */
#include "hub_fixture.h"

namespace {
using namespace hub_test;

TEST_F(HubTest, WelcomeComesFirstWithAFreshIdAndToken) {
    // No `settle` follows: the welcome must arrive as part of opening the connection, without
    // waiting for storage.
    auto a = connect(1);
    auto b = connect(2);
    ASSERT_EQ(a->types(), std::vector<std::string>{"welcome"});
    EXPECT_EQ(id_of(*a).size(), 8u);
    EXPECT_EQ(token_of(*a).size(), 32u);
    EXPECT_FALSE(a->last().at("resumed").as_bool());
    EXPECT_NE(id_of(*a), id_of(*b));
    EXPECT_NE(token_of(*a), token_of(*b));
}

TEST_F(HubTest, FirstAuthCreatesTheAccountAndAnswersMe) {
    auto a = connect(1);
    sign_in(1);
    ASSERT_EQ(a->types().back(), "me");
    // A copy, because the "quick" request below adds to `received` and could leave a reference
    // dangling.
    const json::object me = a->last();
    EXPECT_GE(me.at("tag").as_int64(), 1000);
    EXPECT_EQ(me.at("name").as_string(), "Nour");
    EXPECT_EQ(me.at("gender").as_string(), "f");
    // Sent as "TR" and returned in lower case.
    EXPECT_EQ(me.at("country").as_string(), "tr");
    EXPECT_EQ(me.at("photo").as_string(), "");
    EXPECT_FALSE(me.at("google").as_bool());
    EXPECT_EQ(me.at("progress").at("level").as_int64(), 1);
    auto stored = storage_->find_account(ACCOUNT);
    ASSERT_TRUE(stored);
    // The stored hash must not contain the secret as plain text.
    EXPECT_EQ(stored->secret_hash.find(SECRET), std::string::npos);
    // The game hears who plays when the player first turns to it, and before it hears the request.
    EXPECT_FALSE(game_->identities.contains(id_of(*a)));
    say(1, R"({"t":"quick"})");
    EXPECT_EQ(game_->identities[id_of(*a)].account, ACCOUNT);
    EXPECT_EQ(game_->identity_at_request.back(), ACCOUNT);
    EXPECT_EQ(metrics_.signed_in.load(), 1);

    // The same account again keeps its tag.
    auto b = connect(2);
    sign_in(2, SECRET, "Nour");
    EXPECT_EQ(b->last().at("tag").as_int64(), me.at("tag").as_int64());
}

TEST_F(HubTest, WrongOrMalformedCredentialsAreRefused) {
    auto a = connect(1);
    sign_in(1);
    auto b = connect(2);
    // Same account, other secret: the account exists by now, so this is a failed sign-in and not a
    // new account.
    sign_in(2, std::string(64, 'b'));
    EXPECT_EQ(b->last().at("t").as_string(), "error");
    EXPECT_EQ(b->last().at("code").as_string(), "auth_failed");
    say(2, R"({"t":"auth","account":"not-an-id","secret":"x"})");
    settle();
    EXPECT_EQ(b->last().at("code").as_string(), "auth_failed");
    // Refused without a `settle`, so the missing sign-in is noticed before any storage work.
    say(2, R"({"t":"privacy","show_online":false})");
    EXPECT_EQ(b->last().at("code").as_string(), "not_signed_in");
    // Somebody else's failed attempt must not throw out the player who is properly signed in.
    EXPECT_FALSE(a->closed);
}

TEST_F(HubTest, FailedSignInsAreLimitedPerAddress) {
    connect(1);
    sign_in(1); // the account exists
    auto b = connect(2, "10.0.0.9");
    // The fixture allows three failures, so these use up the budget of 10.0.0.9.
    for (int i = 0; i < 3; ++i)
        sign_in(2, std::string(64, 'b'));
    sign_in(2); // right secret, but the address is out of attempts
    EXPECT_EQ(b->last().at("code").as_string(), "auth_failed");
    // Another address has a budget of its own and can sign in to the same account at the same
    // moment.
    auto c = connect(3, "10.0.0.10");
    sign_in(3);
    EXPECT_EQ(c->last().at("t").as_string(), "me");
    // Only the clock moves. The same connection and secret that were refused above now succeed, so
    // the limit is not a lasting ban.
    now_ += 1'000'000; // the budget refills
    sign_in(2);
    EXPECT_EQ(b->last().at("t").as_string(), "me");
}

TEST_F(HubTest, SecondSignInWinsAndTheOlderConnectionIsClosed) {
    auto a = connect(1);
    sign_in(1);
    auto b = connect(2);
    sign_in(2);
    EXPECT_EQ(a->last().at("code").as_string(), "signed_in_elsewhere");
    EXPECT_TRUE(a->closed);
    EXPECT_EQ(b->last().at("t").as_string(), "me");
    EXPECT_FALSE(b->closed);
    // One account counts once: the older session is taken off the gauge when the newer one is
    // added.
    EXPECT_EQ(metrics_.signed_in.load(), 1);
    // If the hub still served connection 1, an answer to this would become its last message; the
    // check below shows that none came.
    say(1, R"({"t":"quick"})"); // the closed session is gone
    EXPECT_EQ(a->last().at("code").as_string(), "signed_in_elsewhere");
}

TEST_F(HubTest, MessagesDuringSignInWaitForIt) {
    auto a = connect(1);
    // Sent with `say` because `sign_in` would settle. The sign-in is thus still pending when the
    // privacy request arrives.
    say(1, R"({"t":"auth","account":")" + std::string(ACCOUNT) + R"(","secret":")" + SECRET + R"("})");
    say(1, R"({"t":"privacy","show_online":false,"allow_join":false})");
    settle();
    EXPECT_EQ(a->types(), (std::vector<std::string>{"welcome", "me"})); // no not_signed_in
    // The waiting request was carried out for the account, not just silently dropped.
    EXPECT_FALSE(storage_->find_account(ACCOUNT)->privacy.show_online);
}

TEST_F(HubTest, RoomsAndAccountRequestsNeedASignIn) {
    auto a = connect(1);
    // Sent before the sign-in, room actions and account requests wait for it.
    for (const char* request :
         {R"({"t":"quick","name":"Guest"})", R"({"t":"join","code":"ABCD"})", R"({"t":"friends"})"})
        say(1, request);
    // A ping is neither answered nor refused here, so the welcome stays the only message.
    say(1, R"({"t":"ping"})");
    EXPECT_EQ(a->types(), (std::vector<std::string>{"welcome"}));
    EXPECT_TRUE(game_->handled.empty());
    // An unknown type is refused at once, without waiting for the sign-in that holds back the
    // requests above.
    say(1, R"({"t":"no_such_type"})");
    EXPECT_EQ(a->last().at("code").as_string(), "bad_value");
    // The sign-in releases the waiting requests. Only "quick" and "join" reach the engine, which
    // does not claim "friends"; the hub answers that one itself.
    sign_in(1);
    // Then they run, in order, for the account.
    ASSERT_EQ(game_->handled.size(), 2u);
    EXPECT_EQ(game_->handled[0].second.at("t").as_string(), "quick");
    EXPECT_EQ(game_->handled[1].second.at("t").as_string(), "join");
    auto types = a->types();
    // Looks at the last four, because the welcome and the `bad_value` error come before them. "me"
    // must precede the held requests' answers, which keep the order in which they were sent.
    EXPECT_EQ(std::vector<std::string>(types.end() - 4, types.end()),
              (std::vector<std::string>{"me", "room", "room", "friends"}));
    // Where the sign-in failed, room actions are refused and the game never sees them.
    auto b = connect(2);
    sign_in(2, std::string(64, 'b'));
    EXPECT_EQ(b->last().at("code").as_string(), "auth_failed");
    for (const char* room_action : {R"({"t":"quick","name":"Guest"})", R"({"t":"join","code":"ABCD"})"}) {
        say(2, room_action);
        EXPECT_EQ(b->last().at("code").as_string(), "not_signed_in") << room_action;
    }
    // Still the two from connection 1, so neither refused action reached the engine.
    EXPECT_EQ(game_->handled.size(), 2u);
    // Without a Google client id the link fails at once.
    say(1, R"({"t":"link_start","nonce":"0123456789abcdef0123456789abcdef"})");
    settle();
    EXPECT_EQ(a->last().at("t").as_string(), "link_failed");
    EXPECT_EQ(a->last().at("code").as_string(), "google_failed");
    // Connection 1 is still signed in, so the chat passes the hub and the fake engine refuses it.
    // That refusal goes through the hub, which counts it under its code's index.
    say(1, R"({"t":"chat","text":"hi"})");
    EXPECT_EQ(metrics_.errors[11].load(), 1u); // cant_talk_now, counted by code
}

TEST_F(HubTest, OneTextForManyPlayersIsOneBuffer) {
    auto a = connect(1), b = connect(2), c = connect(3);
    // Nobody is signed in: `send_all` goes by player id alone. The id without a connection is
    // skipped and does not disturb the others.
    hub_->send_all({id_of(*a), id_of(*b), "gone0000"}, R"({"t":"chat","text":"hi"})");
    ASSERT_EQ(a->shared.size(), 1u);
    ASSERT_EQ(b->shared.size(), 1u);
    // Compares addresses, not contents: equal text in two buffers would fail.
    EXPECT_EQ(a->shared[0].get(), b->shared[0].get());
    EXPECT_TRUE(c->shared.empty());
    EXPECT_EQ(b->last().at("text").as_string(), "hi");
}

TEST_F(HubTest, RefusalsAreCountedWhereTheyAreMadeAndNothingElseIs) {
    auto a = connect(1);
    hub_->refuse(id_of(*a), "room_full");
    EXPECT_EQ(a->last().at("code").as_string(), "room_full");
    hub_->refuse("gone0000", "room_full"); // counted, though nobody hears it
    // Text that merely mentions "error" (a player of that name) is not a refusal.
    hub_->send(id_of(*a), R"({"t":"room","code":"AB12","players":[{"name":"error"}],"t2":"error"})");
    // Looks exactly like a refusal but goes through `send`, so it must not be counted. Only the
    // two `refuse` calls add up to the total of 2.
    hub_->send(id_of(*a), R"({"t":"error","code":"room_full"})");
    std::uint64_t total = 0;
    for (const auto& count : metrics_.errors)
        total += count.load();
    EXPECT_EQ(total, 2u);
    EXPECT_NE(metrics_.prometheus().find("gloamtide_errors_total{code=\"room_full\"} 2\n"),
              std::string::npos);
}

TEST_F(HubTest, ResumeRebindsTheSeatWithItsOriginalId) {
    auto a = connect(1);
    // Taken from the first welcome, since the second connection gets an id and a token of its own
    // before it resumes.
    std::string seat = id_of(*a), token = token_of(*a);
    sign_in(1);
    say(1, R"({"t":"quick"})");
    // The connection ends but the seat does not: the engine is told of a disconnect and keeps the
    // player seated.
    hub_->closed(1);
    EXPECT_TRUE(game_->dropped.contains(seat));

    auto b = connect(2);
    // A resume only works for the account that holds the seat, so the same account signs in first.
    sign_in(2);
    say(2, R"({"t":"resume","token":")" + token + R"("})");
    ASSERT_GE(b->received.size(), 4u);
    // Index 2, because the peer already has its own welcome and "me". The resumed welcome comes
    // next and the engine's "room" last, which makes the four messages required above.
    const json::object& again = b->received[2];
    EXPECT_EQ(again.at("t").as_string(), "welcome");
    EXPECT_TRUE(again.at("resumed").as_bool());
    EXPECT_EQ(again.at("id").as_string(), seat);
    EXPECT_EQ(again.at("token").as_string(), token);
    EXPECT_EQ(b->last().at("t").as_string(), "room");
    EXPECT_FALSE(game_->dropped.contains(seat));

    // Messages now act for the original seat.
    hub_->set_voice_route(seat, {seat});
    ASSERT_TRUE(b->route);
    EXPECT_EQ(b->route->speaker, seat);
}

TEST_F(HubTest, ResumeFailsWithoutASeatOrWithAnotherAccount) {
    auto c = connect(3);
    // A token of the usual length that was never handed out.
    say(3, R"({"t":"resume","token":"0123456789abcdef0123456789abcdef"})");
    EXPECT_EQ(c->last().at("t").as_string(), "resume_failed");

    auto a = connect(1);
    std::string token = token_of(*a);
    hub_->closed(1); // no seat: the token dies with the connection
    say(3, R"({"t":"resume","token":")" + token + R"("})");
    EXPECT_EQ(c->last().at("t").as_string(), "resume_failed");

    auto d = connect(4);
    sign_in(4);
    std::string seated = token_of(*d);
    say(4, R"({"t":"quick"})");
    hub_->closed(4);
    auto e = connect(5);
    // A valid sign-in to a different account. The seat still exists, so only the account can be
    // the reason for the failure.
    say(5, R"({"t":"auth","account":"ffffffff-4567-89ef-0123-456789abcdef","secret":")" + SECRET + R"("})");
    settle();
    say(5, R"({"t":"resume","token":")" + seated + R"("})");
    EXPECT_EQ(e->last().at("t").as_string(), "resume_failed");

    // Empties the fake engine's seats, so `has_seat` turns false. Connection 6 has the right
    // account and token, which leaves the missing seat as the only reason to fail.
    game_->seats.clear(); // the grace time ran out
    auto f = connect(6);
    sign_in(6);
    say(6, R"({"t":"resume","token":")" + seated + R"("})");
    EXPECT_EQ(f->last().at("t").as_string(), "resume_failed");
}

TEST_F(HubTest, VoiceRoutesPointAtLiveListenersOnly) {
    auto a = connect(1);
    auto b = connect(2);
    auto c = connect(3);
    // Three listeners are named but only two are connected, so the route must hold two.
    hub_->set_voice_route(id_of(*a), {id_of(*b), id_of(*c), "nobody00"});
    ASSERT_TRUE(a->route);
    EXPECT_EQ(a->route->speaker, id_of(*a));
    ASSERT_EQ(a->route->listeners.size(), 2u);
    // Listeners are weak references, so a route does not keep a closed connection alive; `lock`
    // gives the peer back while it exists.
    EXPECT_EQ(a->route->listeners[0].lock().get(), b.get());
    // An empty listener list takes the route away: the peer gets null, not a route with nobody in
    // it.
    hub_->set_voice_route(id_of(*a), {});
    EXPECT_FALSE(a->route);
}

TEST_F(HubTest, FinishedGameUpdatesAndSendsProgress) {
    auto a = connect(1);
    sign_in(1);
    // No story is attached here, and progress must be recorded all the same.
    gt::game::GameResult result;
    result.room_code = "ABCD";
    result.winner = "town";
    result.seats.push_back({id_of(*a), ACCOUNT, "doctor", true, true});
    result.seats.push_back({"bot00001", "", "mafia", false, false}); // no account, nothing to record
    hub_->game_finished(result);
    settle();
    ASSERT_EQ(a->last().at("t").as_string(), "progress");
    // Points into the peer's latest message, so it is good only until connection 1 receives
    // another one. The second sign-in below sends it one.
    const json::object& p = a->last().at("p").as_object();
    EXPECT_EQ(p.at("stats").at("matches").as_int64(), 1);
    EXPECT_EQ(p.at("stats").at("wins").as_int64(), 1);
    // What this first game, survived and won, brings a new account; it is not enough for a new
    // level.
    EXPECT_EQ(p.at("xp_in").as_int64(), 60);
    EXPECT_FALSE(a->last().at("level_up").as_bool());
    // Stored, so the next sign-in shows it.
    auto b = connect(2);
    sign_in(2);
    EXPECT_EQ(b->last().at("progress").at("stats").at("wins").as_int64(), 1);
}

} // namespace
