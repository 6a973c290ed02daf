// The transport against a real server on 127.0.0.1, spoken to byte by byte: what a plain WebSocket client
// library would hide (pings, fragments, the closing handshake, bytes in the same write as the upgrade).

#include "net/server.h"

#include "client_frames.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>

namespace asio = boost::asio;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;
using namespace gt::net::testing;

namespace {

constexpr auto PATIENCE = 5s; // generous: only a broken server waits that long

class RecordingEvents : public gt::net::ConnectionEvents {
public:
    void opened(std::uint64_t, std::shared_ptr<gt::hub::Connection> connection, std::string) override {
        std::lock_guard lock(mutex_);
        connection_ = std::move(connection);
        changed_.notify_all();
    }
    void received(std::uint64_t, json::object message) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(json::serialize(message));
        changed_.notify_all();
    }
    void closed(std::uint64_t) override {
        std::lock_guard lock(mutex_);
        ++closed_;
        changed_.notify_all();
    }

    std::vector<std::string> messages_after(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, PATIENCE, [&] { return messages_.size() >= count; });
        return messages_;
    }
    bool closed_within_patience() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, PATIENCE, [&] { return closed_ > 0; });
    }
    std::shared_ptr<gt::hub::Connection> connection() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, PATIENCE, [&] { return connection_ != nullptr; });
        return connection_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::shared_ptr<gt::hub::Connection> connection_;
    std::vector<std::string> messages_;
    int closed_ = 0;
};

struct ServerFrame {
    int opcode = -1;
    std::string payload;
};

// A client that writes raw bytes and reads the server's (unmasked) frames, every wait with a time-out.
class RawClient {
public:
    explicit RawClient(std::uint16_t port) { socket_.connect({asio::ip::make_address("127.0.0.1"), port}); }

    void send(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }

    // Sends the upgrade request with `after` in the same write; returns the answer's head.
    std::string upgrade(const std::string& version = "13", const std::string& after = "") {
        send("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: " +
             version + "\r\n\r\n" + after);
        return answer_head();
    }

    // The head of the server's next HTTP answer ("" when none came); its body is read and dropped.
    std::string answer_head() {
        if (!fill([this] { return received_.find("\r\n\r\n") != std::string::npos; })) return {};
        std::size_t end = received_.find("\r\n\r\n") + 4;
        std::string head = received_.substr(0, end);
        received_.erase(0, end);
        std::smatch length;
        if (std::regex_search(head, length, std::regex("\r\nContent-Length: ([0-9]+)\r\n"))) {
            std::size_t body = std::stoul(length[1].str());
            fill([&] { return received_.size() >= body; });
            received_.erase(0, std::min(body, received_.size()));
        }
        return head;
    }

    std::optional<ServerFrame> next_frame() {
        std::optional<ServerFrame> frame;
        fill([&] { return frame || (frame = parse()); });
        return frame;
    }

    // True when the server ended the TCP connection (after anything still unread).
    bool ended() {
        fill([] { return false; });
        return ended_;
    }

private:
    std::optional<ServerFrame> parse() {
        if (received_.size() < 2) return std::nullopt;
        auto byte = [this](std::size_t i) { return static_cast<unsigned char>(received_[i]); };
        std::size_t length = byte(1) & 0x7f, at = 2;
        if (length >= 126) {
            std::size_t bytes = length == 126 ? 2 : 8;
            if (received_.size() < 2 + bytes) return std::nullopt;
            length = 0;
            for (std::size_t i = 0; i < bytes; ++i)
                length = length << 8 | byte(2 + i);
            at += bytes;
        }
        if (received_.size() < at + length) return std::nullopt;
        ServerFrame frame{byte(0) & 0x0f, received_.substr(at, length)};
        received_.erase(0, at + length);
        return frame;
    }

    template <typename Done> bool fill(Done done) {
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (!done() && !ended_ && std::chrono::steady_clock::now() < deadline) {
            char chunk[4096];
            bool read = false;
            socket_.async_read_some(asio::buffer(chunk), [&](boost::system::error_code ec, std::size_t size) {
                read = true;
                if (ec == asio::error::operation_aborted) return; // our own time-out, not the server's end
                if (ec)
                    ended_ = true;
                else
                    received_.append(chunk, size);
            });
            io_.restart();
            io_.run_until(deadline);
            if (!read) {
                socket_.cancel();
                io_.restart();
                io_.run();
            }
        }
        return done();
    }

    asio::io_context io_;
    tcp::socket socket_{io_};
    std::string received_;
    bool ended_ = false;
};

std::uint16_t close_code_of(const ServerFrame& frame) {
    if (frame.payload.size() < 2) return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(frame.payload[0]) << 8 |
                                      static_cast<unsigned char>(frame.payload[1]));
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gt::net::NetLimits limits;
        adjust(limits);
        server_ = std::make_unique<gt::net::Server>(std::vector<asio::io_context*>{&io_}, events_, metrics_,
                                                    site_, limits);
        port_ = server_->listen("127.0.0.1", 0);
        thread_ = std::thread([this] { io_.run(); });
    }
    void TearDown() override {
        server_->stop();
        guard_.reset();
        io_.stop();
        thread_.join();
    }
    virtual void adjust(gt::net::NetLimits&) {}

    asio::io_context io_{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard_{io_.get_executor()};
    std::thread thread_;
    RecordingEvents events_;
    gt::core::Metrics metrics_;
    gt::web::SiteInfo site_;
    std::unique_ptr<gt::net::Server> server_;
    std::uint16_t port_ = 0;
};

TEST_F(ServerTest, AnswersTheUpgradeWithTheAcceptKeyAndItsName) {
    RawClient client(port_);
    std::string head = client.upgrade();
    EXPECT_EQ(head.rfind("HTTP/1.1 101 ", 0), 0u) << head;
    EXPECT_NE(head.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("Server: gloamtide-server/"), std::string::npos) << head;
}

TEST_F(ServerTest, RefusesAnotherProtocolVersion) {
    RawClient client(port_);
    std::string head = client.upgrade("8");
    EXPECT_EQ(head.rfind("HTTP/1.1 426 ", 0), 0u) << head;
    EXPECT_NE(head.find("Sec-WebSocket-Version: 13"), std::string::npos) << head;
}

TEST_F(ServerTest, ReadsBytesSentInTheSameWriteAsTheUpgrade) {
    RawClient client(port_);
    ASSERT_FALSE(
        client.upgrade("13", text_frame(R"({"t":"first"})") + text_frame(R"({"t":"second"})")).empty());
    EXPECT_EQ(events_.messages_after(2), (std::vector<std::string>{R"({"t":"first"})", R"({"t":"second"})"}));
}

TEST_F(ServerTest, AnswersAPingAndReadsAFragmentedMessageWhole) {
    RawClient client(port_);
    ASSERT_FALSE(client.upgrade().empty());
    client.send(client_frame(1, R"({"t":)") + client_frame(FIN | 9, "are you there") +
                client_frame(FIN, R"("pieces"})"));
    auto pong = client.next_frame();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, 10);
    EXPECT_EQ(pong->payload, "are you there");
    EXPECT_EQ(events_.messages_after(1), std::vector<std::string>{R"({"t":"pieces"})"});
}

TEST_F(ServerTest, EchoesTheClientsCloseAndEnds) {
    RawClient client(port_);
    ASSERT_FALSE(client.upgrade().empty());
    client.send(close_frame(1000, "bye") + text_frame(R"({"t":"after the close"})"));
    auto echo = client.next_frame();
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->opcode, 8);
    EXPECT_EQ(close_code_of(*echo), 1000);
    EXPECT_TRUE(client.ended());
    EXPECT_TRUE(events_.closed_within_patience());
    EXPECT_TRUE(events_.messages_after(0).empty());
}

TEST_F(ServerTest, ClosesWithTheCodeOfAProtocolFault) {
    const std::vector<std::pair<std::string, std::uint16_t>> faults = {
        {client_frame(FIN | 1, R"({"t":"x"})", 0, false), 1002},
        {text_frame("\xff"), 1007},
        {std::string("\x82\xff\0\0\0\0\x01\0\0\0\1\2\3\4", 14), 1009}, // 16 MiB announced, none sent
    };
    for (const auto& [bytes, code] : faults) {
        RawClient client(port_);
        ASSERT_FALSE(client.upgrade().empty());
        client.send(bytes);
        auto close = client.next_frame();
        ASSERT_TRUE(close) << code;
        EXPECT_EQ(close->opcode, 8);
        EXPECT_EQ(close_code_of(*close), code);
        EXPECT_TRUE(client.ended()) << code; // nothing more is read or written
    }
    EXPECT_TRUE(events_.messages_after(0).empty());
}

TEST_F(ServerTest, WritesManyQueuedMessagesInOrder) {
    RawClient client(port_);
    ASSERT_FALSE(client.upgrade().empty());
    auto connection = events_.connection();
    ASSERT_TRUE(connection);
    for (int i = 0; i < 100; ++i)
        connection->send_text(std::to_string(i));
    for (int i = 0; i < 100; ++i) {
        auto frame = client.next_frame();
        ASSERT_TRUE(frame) << i;
        EXPECT_EQ(frame->opcode, 1);
        EXPECT_EQ(frame->payload, std::to_string(i));
    }
}

// A request too large to read is answered with the status that says why, counted, and its connection
// closed; it used to be cut without a word.
TEST_F(ServerTest, OversizedRequestsAreAnsweredAndClosed) {
    std::string many_headers;
    for (int i = 0; i < 400; ++i)
        many_headers += "X-Field-" + std::to_string(i) + ": " + std::string(20, 'f') + "\r\n";
    struct Case {
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"GET /rules.html HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(9000, 'p') + "\r\n\r\n",
         431},
        {"GET /rules.html HTTP/1.1\r\nHost: 127.0.0.1\r\n" + many_headers + "\r\n", 431},
        {"GET /" + std::string(100'000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 414},
        // The start of a body the server will never read: the answer must still reach the client.
        {"POST /signin HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: 10000000\r\n\r\n" +
             std::string(64u << 10, 'b'),
         413},
        {"GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nX-Padding: " +
             std::string(9000, 'p') + "\r\n\r\n",
         431},
    };
    for (const Case& c : cases) {
        RawClient client(port_);
        client.send(c.request);
        std::string head = client.answer_head();
        EXPECT_EQ(head.rfind("HTTP/1.1 " + std::to_string(c.status) + " ", 0), 0u)
            << c.status << ": " << head;
        EXPECT_NE(head.find("Connection: close\r\n"), std::string::npos) << head;
        EXPECT_TRUE(client.ended()) << c.status;
    }
    std::string text = metrics_.prometheus();
    EXPECT_NE(text.find("gloamtide_http_refused_total{status=\"431\"} 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("gloamtide_http_refused_total{status=\"414\"} 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("gloamtide_http_refused_total{status=\"413\"} 1\n"), std::string::npos) << text;
    EXPECT_EQ(metrics_.http_requests.load(), 0u); // none of them was served
    // The listener goes on answering requests of a sensible size.
    RawClient after(port_);
    after.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(6000, 'p') +
               "\r\n\r\n");
    EXPECT_EQ(after.answer_head().rfind("HTTP/1.1 200 ", 0), 0u);
}

// A page answers in the reader's language: the browser's Accept-Language reaches the page, and the game's
// lang parameter outranks it.
TEST_F(ServerTest, PagesAnswerInTheLanguageTheRequestAsksFor) {
    struct Case {
        std::string target;
        std::string accept_language;
        std::string lang;
    };
    const Case cases[] = {
        {"/rules.html", "ar-EG,ar;q=0.9,en;q=0.8", "ar"},
        {"/privacy.html", "fr, de;q=0.5", "de"},
        {"/terms.html?lang=tr", "ru", "tr"},
        {"/support.html", "", "en"},
    };
    for (const Case& c : cases) {
        RawClient client(port_);
        std::string header =
            c.accept_language.empty() ? "" : "Accept-Language: " + c.accept_language + "\r\n";
        client.send("GET " + c.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + header + "\r\n");
        std::string head = client.answer_head();
        EXPECT_EQ(head.rfind("HTTP/1.1 200 ", 0), 0u) << head;
        EXPECT_NE(head.find("Content-Language: " + c.lang + "\r\n"), std::string::npos) << c.target << "\n"
                                                                                        << head;
    }
}

// Under the sanitizers, a server whose listen failed must leave nothing behind when it is destroyed.
TEST_F(ServerTest, AServerThatCouldNotListenStopsCleanly) {
    gt::net::Server second({&io_}, events_, metrics_, gt::web::SiteInfo{}, {});
    EXPECT_THROW(second.listen("127.0.0.1", port_), std::system_error);
    second.stop();
    RawClient client(port_); // the first server is not disturbed
    EXPECT_FALSE(client.upgrade().empty());
}

class SmallBacklogTest : public ServerTest {
    void adjust(gt::net::NetLimits& limits) override {
        limits.text_backlog = 64u << 10;
        limits.voice_backlog = 16u << 10;
    }
};

// True once `done()` holds, false after the patience ran out.
template <typename Done> bool eventually(Done done) {
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (!done())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::yield();
    return true;
}

// The client never reads: once the kernel's buffers are full, the server's queue grows. Frames go in
// batches that each reach the queue before the next, so that only the backlog can drop them.
TEST_F(SmallBacklogTest, AReaderThatDoesNotReadLosesVoiceFirstAndIsCutForText) {
    RawClient client(port_);
    ASSERT_FALSE(client.upgrade().empty());
    auto connection = events_.connection();
    ASSERT_TRUE(connection);
    auto frame = std::make_shared<const std::string>(728, 'v');
    std::uint64_t delivered = 0;
    while (metrics_.voice_dropped.load() == 0 && delivered < 100'000) {
        for (int i = 0; i < 100; ++i)
            connection->deliver_voice(frame);
        delivered += 100;
        ASSERT_TRUE(eventually(
            [&] { return metrics_.voice_out.load() + metrics_.voice_dropped.load() == delivered; }));
    }
    EXPECT_GT(metrics_.voice_dropped.load(), 0u);
    EXPECT_EQ(metrics_.slow_disconnects.load(), 0u); // voice alone never closes a connection
    const std::string text(16u << 10, 't');
    std::uint64_t sent = metrics_.messages_out.load();
    while (metrics_.slow_disconnects.load() == 0 && sent < 4000) { // 64 MiB at most
        for (int i = 0; i < 10; ++i)
            connection->send_text(text);
        sent += 10;
        ASSERT_TRUE(eventually(
            [&] { return metrics_.messages_out.load() == sent || metrics_.slow_disconnects.load() > 0; }));
    }
    EXPECT_TRUE(events_.closed_within_patience());
    EXPECT_EQ(metrics_.slow_disconnects.load(), 1u);
}

class MetricsTokenTest : public ServerTest {
protected:
    static constexpr int FAILURES = 3;
    void adjust(gt::net::NetLimits& limits) override {
        site_.metrics_token = TOKEN;
        limits.token_failures = {FAILURES, 1.0 / 3600}; // no refill while the test runs
    }
    static std::string metrics_request(const std::string& authorization) {
        return "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + authorization + "\r\n\r\n";
    }
    static std::string status_of(const std::string& head) { return head.substr(0, head.find("\r\n")); }
    const std::string TOKEN = "operator-token-0123456789";
};

// Wrong tokens used to be answered as fast as they came, 2,000 in 3 s on one connection. Now an address
// has a few failures, then is answered 429 until its budget refills, even with the right token.
TEST_F(MetricsTokenTest, GuessingTheTokenIsCutShort) {
    RawClient scraper(port_);
    scraper.send(metrics_request("bearer " + TOKEN)); // the scheme in any case
    EXPECT_EQ(status_of(scraper.answer_head()), "HTTP/1.1 200 OK");

    RawClient guesser(port_);
    std::vector<std::string> answers;
    for (int i = 0; i < 50; ++i) {
        guesser.send(metrics_request("Bearer guess-" + std::to_string(i) + "-0123456789"));
        std::string head = guesser.answer_head();
        if (head.empty()) break;
        answers.push_back(head);
    }
    ASSERT_EQ(answers.size(), FAILURES + 1u);
    for (int i = 0; i < FAILURES; ++i)
        EXPECT_EQ(status_of(answers[i]), "HTTP/1.1 404 Not Found") << i;
    const std::string& refused = answers.back();
    EXPECT_EQ(status_of(refused), "HTTP/1.1 429 Too Many Requests");
    std::smatch retry;
    ASSERT_TRUE(std::regex_search(refused, retry, std::regex("\r\nRetry-After: ([0-9]+)\r\n"))) << refused;
    EXPECT_GT(std::stoi(retry[1].str()), 60); // about an hour at this rate
    EXPECT_NE(refused.find("Connection: close\r\n"), std::string::npos);
    EXPECT_TRUE(guesser.ended());

    RawClient late(port_);
    late.send(metrics_request("Bearer " + TOKEN));
    EXPECT_EQ(status_of(late.answer_head()), "HTTP/1.1 429 Too Many Requests");
    RawClient page(port_); // the rest of the site is not closed to the address
    page.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(status_of(page.answer_head()), "HTTP/1.1 200 OK");
    std::string text = metrics_.prometheus();
    EXPECT_NE(text.find("gloamtide_metrics_token_failures_total 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("gloamtide_http_refused_total{status=\"429\"} 2\n"), std::string::npos) << text;
}

class QuickIdleTest : public ServerTest {
    void adjust(gt::net::NetLimits& limits) override {
        limits.idle = 100ms;
        limits.close_answer = 100ms;
    }
};

TEST_F(QuickIdleTest, ASilentPeerIsClosedAndCutWhenItDoesNotAnswer) {
    RawClient client(port_);
    ASSERT_FALSE(client.upgrade().empty());
    auto close = client.next_frame(); // the idle rule
    ASSERT_TRUE(close);
    EXPECT_EQ(close->opcode, 8);
    // The client neither answers nor closes its side: the server gives up on it.
    EXPECT_TRUE(events_.closed_within_patience());
    EXPECT_EQ(metrics_.connections.load(), 0);
}

} // namespace
