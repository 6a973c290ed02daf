#include "server_fixture.h"

#include <thread>
#include <vector>

namespace json = boost::json;
using namespace gt::testing;

namespace {

using SessionTest = ServerFixture;

TEST_F(SessionTest, HttpPagesHealthAndMetrics) {
    EXPECT_EQ(http_request(port_, "GET", "/healthz").body, "ok\n");
    HttpResult rules = http_request(port_, "GET", "/rules.html");
    EXPECT_EQ(rules.status, 200);
    EXPECT_EQ(rules.content_type.rfind("text/html", 0), 0u);
    EXPECT_NE(rules.body.find("Detective"), std::string::npos);
    for (const char* page : {"/privacy.html", "/terms.html", "/support.html"})
        EXPECT_EQ(http_request(port_, "GET", page).status, 200) << page;
    EXPECT_EQ(http_request(port_, "GET", "/nothing").status, 404);
    EXPECT_EQ(http_request(port_, "DELETE", "/rules.html").status, 405);
    auto client = connect();
    EXPECT_EQ(http_request(port_, "GET", "/metrics").status, 404); // the game port keeps them for itself
    std::uint16_t operator_port = app_->metrics_port();
    ASSERT_NE(operator_port, 0);
    HttpResult metrics = http_request(operator_port, "GET", "/metrics");
    EXPECT_NE(metrics.body.find("gloamtide_connections 1\n"), std::string::npos) << metrics.body;
    EXPECT_NE(metrics.body.find("gloamtide_voice_frames_in_total"), std::string::npos);
    EXPECT_EQ(http_request(operator_port, "GET", "/healthz").body, "ok\n");
    EXPECT_ANY_THROW(WsClient{operator_port}); // no game on the operator's port
}

class MetricsTokenTest : public ServerFixture {
    void adjust(gt::config::Options& options) override {
        options.metrics_listener = false;
        options.metrics_token = "operator-token-0123456789";
    }
};

TEST_F(MetricsTokenTest, TheTokenOpensMetricsOnTheGamePort) {
    EXPECT_EQ(app_->metrics_port(), 0);
    EXPECT_EQ(http_request(port_, "GET", "/metrics").status, 404);
    EXPECT_EQ(
        http_request(port_, "GET", "/metrics", {{"Authorization", "Bearer wrong-token-0123456789"}}).status,
        404);
    HttpResult metrics =
        http_request(port_, "GET", "/metrics", {{"Authorization", "Bearer operator-token-0123456789"}});
    EXPECT_EQ(metrics.status, 200);
    EXPECT_NE(metrics.body.find("gloamtide_connections"), std::string::npos);
}

TEST_F(SessionTest, WelcomeThenSignInAnswersMe) {
    json::object welcome;
    auto client = connect(&welcome);
    EXPECT_EQ(welcome.at("id").as_string().size(), 8u);
    EXPECT_GE(welcome.at("token").as_string().size(), 32u);
    EXPECT_FALSE(welcome.at("resumed").as_bool());
    client->send(auth_message(ACCOUNT_A, SECRET_A, "Nour"));
    auto me = client->wait_for("me");
    ASSERT_TRUE(me);
    EXPECT_EQ(me->at("name").as_string(), "Nour");
    EXPECT_EQ(me->at("progress").at("level").as_int64(), 1);
    EXPECT_GE(me->at("tag").as_int64(), 1000);

    auto other = connect();
    other->send(auth_message(ACCOUNT_A, SECRET_B, "Nour"));
    auto refused = other->next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->at("code").as_string(), "auth_failed");
}

// Messages of every length around the connection's first read, and long ones that arrive in many frames,
// are read whole, one answer each, and the connection goes on with short ones after them.
TEST_F(SessionTest, MessagesOfAnyLengthAreReadWhole) {
    auto client = connect();
    for (std::size_t pad : {0, 738, 739, 740, 5000, 300000, 3}) { // 739: exactly the first read
        client->send({{"t", "no_such_type"}, {"pad", std::string(pad, 'x')}});
        auto answer = client->next();
        ASSERT_TRUE(answer) << pad;
        EXPECT_EQ(answer->at("code").as_string(), "bad_value") << pad;
    }
    client->send(auth_message(ACCOUNT_A, SECRET_A, "Nour"));
    EXPECT_TRUE(client->wait_for("me"));
}

TEST_F(SessionTest, SecondSignInClosesTheFirst) {
    auto first = connect();
    first->send(auth_message(ACCOUNT_A, SECRET_A, "Nour"));
    ASSERT_TRUE(first->wait_for("me"));
    auto second = connect();
    second->send(auth_message(ACCOUNT_A, SECRET_A, "Nour"));
    ASSERT_TRUE(second->wait_for("me"));
    auto notice = first->next();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->at("code").as_string(), "signed_in_elsewhere");
    EXPECT_TRUE(first->closed_within(3000ms));
    EXPECT_FALSE(second->closed_within(100ms));
}

TEST_F(SessionTest, AccountRequestsBeforeSignInAndBadInputGetErrors) {
    auto client = connect();
    client->send({{"t", "friends"}});                // waits for the sign-in
    client->send({{"t", "join"}, {"code", "ABCD"}}); // rooms too: codes are guessed by accounts only
    client->send_raw_text("{not json");
    EXPECT_EQ(client->next()->at("code").as_string(), "bad_value");
    client->send_raw_text("[1,2]");
    EXPECT_EQ(client->next()->at("code").as_string(), "bad_value");
    client->send_binary(std::string(100, 'x')); // not a voice frame: dropped without an answer
    client->send({{"t", "ping"}});
    client->send({{"t", "search"}, {"q", "ab"}});
    client->send({{"t", "auth"}, {"account", "nobody"}, {"secret", "x"}});
    std::vector<std::string> codes;
    for (int n = 0; n < 4; ++n)
        if (auto answer = client->next()) codes.emplace_back(answer->at("code").as_string());
    // The ping had no answer; what waited for the sign-in is refused when it fails.
    EXPECT_EQ(codes,
              (std::vector<std::string>{"auth_failed", "not_signed_in", "not_signed_in", "not_signed_in"}));
    EXPECT_GE(app_->metrics().voice_dropped.load(), 1u);
}

TEST_F(SessionTest, FloodsAreRefusedWithoutClosing) {
    auto client = connect();
    for (int i = 0; i < 14; ++i)
        client->send({{"t", "react"}, {"e", 1}});
    bool refused = false;
    for (int i = 0; i < 14 && !refused; ++i) {
        auto message = client->next(1000ms);
        if (!message) break;
        refused = message->at("code").as_string() == "not_allowed";
    }
    EXPECT_TRUE(refused);
    EXPECT_FALSE(client->closed_within(50ms));
}

TEST_F(SessionTest, AConnectionFloodingFarBeyondItsBudgetsIsClosed) {
    auto texter = connect();
    auto voice = connect();
    auto bystander = connect();
    // The server may close them before the last message is written.
    try {
        for (int i = 0; i < 3000; ++i) // twenty a second are allowed; this is thousands at once
            texter->send({{"t", "ping"}});
    } catch (const std::exception&) {
    }
    try {
        for (int i = 0; i < 3000; ++i)
            voice->send_binary(std::string(10, 'v')); // never a voice frame
    } catch (const std::exception&) {
    }
    EXPECT_TRUE(texter->closed_within(5000ms));
    EXPECT_TRUE(voice->closed_within(5000ms));
    EXPECT_EQ(app_->metrics().flood_disconnects.load(), 2u);
    bystander->send({{"t", "no_such_type"}});
    auto answer = bystander->next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->at("code").as_string(), "bad_value");
}

TEST_F(SessionTest, OversizedMessageClosesWith1009) {
    auto client = connect();
    auto bystander = connect();
    client->send_raw_text("\"" + std::string((2u << 20) + 1, 'x') + "\"");
    int code = 0;
    EXPECT_TRUE(client->closed_within(3000ms, &code));
    EXPECT_EQ(code, 1009);
    bystander->send({{"t", "no_such_type"}});
    auto answer = bystander->next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->at("code").as_string(), "bad_value"); // nobody else is affected
}

TEST_F(SessionTest, AccountsSurviveARestart) {
    std::int64_t tag = 0;
    {
        auto client = connect();
        client->send(auth_message(ACCOUNT_B, SECRET_B, "Lina"));
        auto me = client->wait_for("me");
        ASSERT_TRUE(me);
        tag = me->at("tag").as_int64();
    }
    stop_server();
    start_server();
    auto client = connect();
    client->send(auth_message(ACCOUNT_B, SECRET_B, "Lina"));
    auto me = client->wait_for("me");
    ASSERT_TRUE(me);
    EXPECT_EQ(me->at("tag").as_int64(), tag);
}

TEST_F(SessionTest, PortInUseIsReported) {
    gt::config::Options taken = options();
    taken.port = port_;
    taken.data = data_ / "second"; // one server per data folder
    gt::app::ServerApp second(taken);
    EXPECT_THROW(second.start(), std::system_error);
}

class IdleTest : public ServerFixture {
    void adjust(gt::config::Options& options) override { options.idle_seconds = 1; }
};

TEST_F(IdleTest, SilentConnectionIsClosed) {
    auto silent = connect();
    EXPECT_TRUE(silent->closed_within(4000ms));
}

} // namespace

class AddressCapTest : public ServerFixture {
    void adjust(gt::config::Options& options) override {
        options.per_address = 3;
        options.handshakes_per_second = 1000;
    }
};

TEST_F(AddressCapTest, OneAddressCannotHoldMoreThanItsShareOfConnections) {
    std::vector<std::unique_ptr<WsClient>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(connect());
    EXPECT_ANY_THROW(WsClient refused(port_)); // cut before the handshake
    EXPECT_GE(app_->metrics().connections_refused.load(), 1u);
    // The held ones are served as before, and a closed one frees its slot.
    held[0]->send({{"t", "no_such_type"}});
    auto answer = held[0]->next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->at("code").as_string(), "bad_value");
    held.pop_back();
    std::unique_ptr<WsClient> again;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!again && std::chrono::steady_clock::now() < deadline) {
        try {
            again = std::make_unique<WsClient>(port_);
        } catch (const std::exception&) {
            std::this_thread::yield();
        }
    }
    ASSERT_TRUE(again);
    EXPECT_EQ(again->next()->at("t").as_string(), "welcome");
}

class HandshakeRateTest : public ServerFixture {
    void adjust(gt::config::Options& options) override { options.handshakes_per_second = 1; }
};

TEST_F(HandshakeRateTest, AnAddressOpeningConnectionsTooFastIsCut) {
    int opened = 0, cut = 0;
    for (int i = 0; i < 30; ++i) {
        try {
            WsClient client(port_);
            ++opened;
        } catch (const std::exception&) {
            ++cut;
        }
    }
    EXPECT_LE(opened, 22); // twenty at once, and one a second after
    EXPECT_GE(cut, 8);
}
