/*
 * Lets tests drive a `Hub` on one thread, with no sockets or real clock. A test sends JSON with
 * `say`; the hub answers through `FakeConnection`, hands room actions to `FakeEngine`, and the
 * engine answers back through the hub as its `Outbox`. Work the hub gives to its executors waits
 * in `jobs_` until `settle`, so a test decides what happens before and after it. Time stands still
 * unless a test changes `now_`.
 */
#pragma once

// A hub over a real SQLite file, with fake peers and a fake game; storage jobs run when a test settles.

#include "hub/hub.h"

#include "core/log.h"
#include "storage/sqlite_storage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace gt::hub;

namespace hub_test {

// Keeps what the hub sends as parsed JSON, in order of arrival. `json::parse` throws on malformed
// text, so bad JSON from the hub surfaces in the test that caused it.
class FakeConnection : public Connection {
public:
    void send_text(std::string text) override { received.push_back(json::parse(text).as_object()); }
    // Recorded twice: the pointer lets a test check that two peers got the very same buffer, and
    // the parsed copy lets it read the message like one sent with `send_text`.
    void send_shared(std::shared_ptr<const std::string> text) override {
        shared.push_back(text);
        send_text(*text);
    }
    // Only sets a flag. Earlier messages stay readable, and anything sent later would still be
    // recorded, so a test can notice it.
    void close_after_flush() override { closed = true; }
    // A null route replaces the old one, which is how a cleared route shows up here.
    void set_voice_route(std::shared_ptr<const VoiceRoute> r) override { route = std::move(r); }
    void deliver_voice(std::shared_ptr<const std::string>) override {}

    // Needs at least one received message. The reference points into `received`, so the next
    // message may invalidate it; copy the object to keep it across further requests.
    const json::object& last() const { return received.back(); }
    std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const auto& m : received)
            out.emplace_back(m.at("t").as_string());
        return out;
    }
    std::vector<json::object> received;
    std::vector<std::shared_ptr<const std::string>> shared; // what came as shared buffers
    bool closed = false;
    std::shared_ptr<const VoiceRoute> route;
};

// Seats whoever sends `quick`; records what the hub tells it.
class FakeEngine : public EnginePort {
public:
    // The hub is passed in as the outbox and held by reference, so it must outlive any call that
    // sends through this engine.
    explicit FakeEngine(gt::game::Outbox& out)
        : out_(out) {}
    bool handles(std::string_view type) const override {
        // "chat" is claimed although no chat is played: it has to reach `handle`, where it takes
        // the refusal branch.
        return type == "quick" || type == "chat" || type == "join";
    }
    void set_identity(const PlayerId& player, gt::game::Identity identity) override {
        identities[player] = identity;
    }
    void handle(const PlayerId& player, const json::object& message) override {
        handled.emplace_back(player, message);
        auto known = identities.find(player);
        // Notes the account known at the moment of the request, at the same index as the entry in
        // `handled`. This lets a test prove that `set_identity` came before the request, not
        // merely at some point.
        identity_at_request.push_back(known == identities.end() ? "" : known->second.account);
        // A join echoes the requested code, without asking `rooms_open`; a quick request gets
        // "ABCD" whatever it says. `seats` is a set, so asking again does not add a second seat.
        if (message.at("t").as_string() == "join") {
            seats.insert(player);
            out_.send(player, json::serialize(json::object{{"t", "room"}, {"code", message.at("code")}}));
        } else if (message.at("t").as_string() == "quick") {
            seats.insert(player);
            out_.send(player, R"({"t":"room","code":"ABCD"})");
        } else {
            out_.refuse(player, "cant_talk_now"); // as the engine refuses
        }
    }
    // The seat stays: a lost connection is only noted, and `remove` is what frees the seat. A
    // resume depends on this, since `has_seat` must still be true after the drop.
    void disconnected(const PlayerId& player) override { dropped.insert(player); }
    void reconnected(const PlayerId& player) override {
        dropped.erase(player);
        // Sends the room again, so a test sees a "room" message after a successful resume.
        out_.send(player, R"({"t":"room","code":"ABCD"})");
    }
    void remove(const PlayerId& player) override { seats.erase(player); }
    bool has_seat(const PlayerId& player) const override { return seats.contains(player); }
    bool has_room(std::string_view code) const override { return rooms_open.contains(std::string(code)); }
    void watch(const PlayerId& player, std::string_view code, std::string name, bool friend_there) override {
        watches.push_back({player, std::string(code), std::move(name), friend_there});
    }
    std::vector<std::string> room_accounts(std::string_view code) const override {
        // Reads `rooms`, which tests fill by player, and takes the first entry with this code.
        // Taking a seat through `handle` adds nothing here.
        for (const auto& [player, info] : rooms)
            if (info.code == code) return info.accounts;
        return {};
    }
    void advance() override {}
    gt::game::EngineStats stats() const override { return {1, 0, seats.size()}; }
    gt::game::RoomInfo room_info(const PlayerId& player) const override {
        // Counts lookups even for players without a room, so tests can check how often the hub
        // asks. The method is const, hence the mutable map.
        ++looked_at[player];
        auto it = rooms.find(player);
        return it == rooms.end() ? gt::game::RoomInfo{} : it->second;
    }

    std::set<PlayerId> seats, dropped;
    std::set<std::string> rooms_open{"ABCD"}; // codes that `has_room` knows
    std::map<PlayerId, gt::game::Identity> identities;
    std::map<PlayerId, gt::game::RoomInfo> rooms;           // set by tests
    std::vector<std::pair<PlayerId, json::object>> handled; // every message given to the game
    std::vector<std::string> identity_at_request;           // the account it knew for each, "" for none
    mutable std::map<PlayerId, int> looked_at;              // room_info calls, by player
    struct Watch {
        PlayerId player;
        // Held as strings of its own, because the code arrives as a view that may not outlive the
        // call.
        std::string code, name;
        bool friend_there = false;
        bool operator==(const Watch&) const = default;
    };
    std::vector<Watch> watches;

private:
    gt::game::Outbox& out_;
};

// The account `sign_in` uses on every connection, so two such sign-ins meet on one account. Use
// `sign_in_as` for separate players.
constexpr const char* ACCOUNT = "0123abcd-4567-89ef-0123-456789abcdef";
const std::string SECRET(64, 'a');

// The account id of test player `n`.
inline std::string account_of(int n) {
    char text[40];
    // The number is written as eight hex digits: 2 gives 00000002-0000-4000-8000-000000000000 and
    // 10 starts with 0000000a. That is 36 characters and a terminator, which fits the 40.
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-000000000000", n);
    return text;
}

// What `peer` received of this type, oldest first.
inline std::vector<json::object> of_type(const FakeConnection& peer, std::string_view type) {
    // Copies the messages, so the result survives later messages and a cleared `received`. It is
    // empty when none match.
    std::vector<json::object> out;
    for (const auto& m : peer.received)
        if (m.at("t").as_string() == type) out.push_back(m);
    return out;
}

class HubTest : public ::testing::Test {
protected:
    HubTest()
        : dir_(fs::temp_directory_path() /
               ("gt_hub_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
        gt::core::set_log_enabled(false);
        // Clears what an interrupted earlier run may have left, so the test starts with an empty
        // database.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        storage_ = gt::storage::open_sqlite(dir_ / "server.db");
        HubOptions options;
        // Three failed sign-ins use up what one address is allowed; the rate limit test counts on
        // this 3.
        options.failed_auth = {3, 0.001};
        make_hub(options);
    }
    // A hub with other options, before anyone connects.
    void make_hub(const HubOptions& options) {
        // The engine refers to the hub and the hub points at the engine, so both go before new
        // ones are made. Storage is kept, and accounts already stored remain.
        game_.reset();
        hub_.reset();
        // Both executors feed one queue, so jobs and their completions run in the order they were
        // queued, on the test's own thread.
        Executors executors{[this](Job job) { jobs_.push_back(std::move(job)); },
                            [this](Job job) { jobs_.push_back(std::move(job)); }};
        hub_ = std::make_unique<Hub>(
            *storage_, executors, metrics_, [this] { return now_; }, options);
        // The engine needs the hub to be built and the hub needs the engine to work, so the hub is
        // made first and told of the engine afterwards.
        game_ = std::make_unique<FakeEngine>(*hub_);
        hub_->set_engine(game_.get());
    }
    ~HubTest() override {
        // The hub uses the storage, so it goes first; the storage then closes its database before
        // the directory is deleted.
        hub_.reset();
        storage_.reset();
        fs::remove_all(dir_);
    }

    // Runs storage jobs and their completions until nothing is left, as the two threads would.
    void settle() {
        while (!jobs_.empty()) {
            // Taken off the queue before it runs, because a job may queue its completion or
            // further jobs. Those land at the back and the loop picks them up.
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            job();
        }
    }

    // `id` is the connection number the test picks. The player id is a different thing: the hub
    // makes it up and sends it in the welcome, where `id_of` finds it.
    std::shared_ptr<FakeConnection> connect(std::uint64_t id, std::string address = "127.0.0.1") {
        auto peer = std::make_shared<FakeConnection>();
        hub_->open(id, peer, std::move(address));
        return peer;
    }
    // Does not settle. An answer that needs storage appears only after `settle`, while a refusal
    // made on the spot can be checked at once.
    void say(std::uint64_t id, const std::string& text) { hub_->message(id, json::parse(text).as_object()); }
    void sign_in(std::uint64_t id, const std::string& secret = SECRET, const std::string& name = "Nour") {
        say(id, R"({"t":"auth","account":")" + std::string(ACCOUNT) + R"(","secret":")" + secret +
                    R"(","name":")" + name + R"(","gender":"f","country":"TR","avatar":2})");
        settle();
    }
    // Signs connection `id` in to its own account ("<n>0000000-0000-0000-0000-000000000000" style ids).
    void sign_in_as(std::uint64_t id, int n, const std::string& name, const std::string& privacy = "") {
        // `privacy` is spliced in as raw JSON after the avatar, so it must be empty or begin with
        // its own comma.
        say(id, R"({"t":"auth","account":")" + account_of(n) + R"(","secret":")" + SECRET + R"(","name":")" +
                    name + R"(","gender":"m","country":"DE","avatar":1)" + privacy + "}");
        settle();
    }
    // Connections 1 "Sara" and 2 "Omar", each signed in to its own account.
    std::pair<std::shared_ptr<FakeConnection>, std::shared_ptr<FakeConnection>> sara_and_omar() {
        auto sara = connect(1);
        sign_in_as(1, 1, "Sara");
        auto omar = connect(2);
        sign_in_as(2, 2, "Omar");
        return {sara, omar};
    }
    // Connections 1 and 2, signed in, 1 "Sara" and 2 "Omar", made friends.
    void befriend() {
        say(1, R"({"t":"friend_request","to":")" + account_of(2) + R"("})");
        // The request has to be stored before the other side can accept it, hence a settle after
        // each step.
        settle();
        say(2, R"({"t":"friend_respond","from":")" + account_of(1) + R"(","accept":true})");
        settle();
    }
    static std::optional<json::object> entry_for(const json::object& friends, const std::string& account) {
        for (const auto& e : friends.at("list").as_array())
            if (e.at("id").as_string() == account) return e.as_object();
        return std::nullopt;
    }
    json::object latest_friends(const FakeConnection& peer) {
        auto lists = of_type(peer, "friends");
        return lists.empty() ? json::object() : lists.back();
    }
    void tick_past_gap() {
        // The clock moves first, so that `tick` already sees the later time.
        now_ += 1000;
        hub_->tick();
        settle();
    }
    // Reads the first welcome. After a resume the connection acts for another player id, which
    // this does not return.
    static std::string id_of(const FakeConnection& peer) {
        return std::string(peer.received.front().at("id").as_string());
    }
    static std::string token_of(const FakeConnection& peer) {
        return std::string(peer.received.front().at("token").as_string());
    }

    fs::path dir_;
    std::unique_ptr<gt::storage::Storage> storage_;
    std::deque<Job> jobs_;
    gt::core::Metrics metrics_;
    std::int64_t now_ = 1000;
    std::unique_ptr<Hub> hub_;
    std::unique_ptr<FakeEngine> game_;
};

} // namespace hub_test
