// Two server processes on one PostgreSQL database, loaded as a community would load them.
//
//  rooms:    for each step, half of ROOMS rooms of 15 on each process (a step of 0 shows the friends
//            alone): one gloamtide_capacity_bench runs against each process at the same time, so the tables
//            are the capacity bench's own (whole games, a talker's voice frame every 60 ms, a chat line a
//            second, all timed on arrival). A step is held when both runs keep chat and voice within 5 ms
//            at the 99th percentile.
//  friends:  meanwhile PAIRS pairs of accounts, one of each pair signed in to either process, made friends
//            through the protocol, keep traffic crossing between the processes: a direct message every
//            second per pair (each account sending one every two seconds, under the server's budget of one a
//            second), stamped with its send time and timed by the receiver on the other process; and every
//            few seconds one of the pair opens a private room or leaves it, and the other times the friend
//            list that shows it "playing" or "available" again. LOCAL_PAIRS pairs do the same with both
//            accounts on one process (half of them on either), for comparison.
//  counters: notices the processes sent each other (their /metrics) and the transactions PostgreSQL
//            committed (pg_stat_database), over each step's measured seconds.
// Each step's row: each process's chat and voice p99 and its busiest thread, each load generator's busiest
// thread, then for the friends across the processes the message latency, the messages delivered (by 3 s
// after the step) of those sent, and the presence latency with its count; the same for the friends on one
// process; notices a second sent and heard over both processes; PostgreSQL's transactions a second.

#include "bench_client.h"
#include "bench_options.h"

#include <boost/beast/http.hpp>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>

namespace {

namespace http = beast::http;
using gt::bench::now_ns;

constexpr int SEATS = 15;
constexpr auto MESSAGE_EVERY = std::chrono::seconds(1); // per pair, the direction alternating
constexpr int PRESENCE_EVERY_TICKS = 4;                 // a room opened or left every fourth message
// The capacity bench plays this long after seating its tables before it measures.
constexpr auto CAPACITY_WARMUP = std::chrono::milliseconds(6000);
// Messages stamped near the end of a step may still be on their way: they count if they come this soon.
constexpr auto IN_FLIGHT_GRACE = std::chrono::seconds(3);
constexpr auto PATIENCE = std::chrono::seconds(60); // for the friends' set-up or a step's seating

std::string str(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

double percentile_ms(std::vector<std::int64_t> values, int percent) {
    if (values.empty()) return 0;
    std::size_t at = values.size() * static_cast<std::size_t>(percent) / 100;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return static_cast<double>(values[at]) / 1000.0;
}

std::string load_average() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// What the friends' clients add to; emptied at the start of each step but for the broken connections.
struct FriendTally {
    gt::bench::Measure messages; // messages stamped inside the window, sent and delivered
    std::atomic<bool> measuring{false};
    std::mutex mutex;
    std::vector<std::int64_t> message_us, presence_us;
    std::map<std::string, std::uint64_t> refusals; // by error code
    std::atomic<std::uint64_t> lost{0};            // connections that broke

    void add(std::vector<std::int64_t>& into, std::int64_t us) {
        std::lock_guard lock(mutex);
        into.push_back(us);
    }
    void refused(std::string code) {
        std::lock_guard lock(mutex);
        ++refusals[std::move(code)];
    }
    void reset(std::int64_t from_ns) {
        std::lock_guard lock(mutex);
        message_us.clear();
        presence_us.clear();
        refusals.clear();
        messages.sent = 0;
        messages.delivered = 0;
        messages.from_ns = from_ns;
        messages.to_ns = INT64_MAX;
        messages.on = true;
        measuring = true;
    }
    std::string refusals_text() {
        std::lock_guard lock(mutex);
        std::string text;
        for (const auto& [code, n] : refusals)
            text += (text.empty() ? "" : ", ") + code + " " + std::to_string(n);
        if (lost > 0) text += (text.empty() ? "" : ", ") + std::string("lost ") + std::to_string(lost.load());
        return text.empty() ? "none" : text;
    }
};

// One account of a pair, whose only friend is signed in to the other process (or, for comparison, to the
// same one).
class Friend : public std::enable_shared_from_this<Friend> {
public:
    Friend(asio::io_context& io, FriendTally& tally, std::string account, std::string partner)
        : ws_(io)
        , tally_(tally)
        , account_(std::move(account))
        , partner_(std::move(partner)) {}

    // Synchronous, before the client's asynchronous life starts.
    void open(int port, const std::string& name) {
        beast::get_lowest_layer(ws_).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
        ws_.handshake("127.0.0.1:" + std::to_string(port), "/ws");
        read_until([](const json::object& m) { return str(m, "t") == "welcome"; });
        write_now({{"t", "auth"},
                   {"account", account_},
                   {"secret", std::string(64, 'f')},
                   {"name", name},
                   {"show_online", true},
                   {"allow_join", true}});
        read_until([](const json::object& m) { return str(m, "t") == "me"; });
    }
    void ask_partner() { write_now({{"t", "friend_request"}, {"to", partner_}}); }
    // The request comes live, or else in the friend list asked for: one made while this sign-in was still
    // on its way to the shared sessions rows is stored but not passed on.
    void accept_partner() {
        for (bool asked = false; !asked;) {
            write_now({{"t", "friends"}});
            read_until([&](const json::object& m) {
                asked = str(m, "t") == "friend_req" || partner_field(m, "status") == "incoming";
                return asked || str(m, "t") == "friends";
            });
            if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        write_now({{"t", "friend_respond"}, {"from", partner_}, {"accept", true}});
    }
    void wait_partner_online() {
        read_until([this](const json::object& m) { return partner_field(m, "state") == "available"; });
    }

    void start() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->read(); });
    }
    asio::any_io_executor executor() { return ws_.get_executor(); }

    void send_message() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            const std::int64_t stamp = now_ns();
            if (self->tally_.messages.counts(stamp)) ++self->tally_.messages.sent;
            self->send({{"t", "msg_send"},
                        {"to", self->partner_},
                        {"body", "at " + std::to_string(stamp)},
                        {"ref", ++self->ref_}});
        });
    }
    // The partner's friend list should show it in `state` from now: the list that does is timed.
    void expect(std::string state) {
        asio::post(ws_.get_executor(),
                   [self = shared_from_this(), state = std::move(state), since = now_ns()] {
                       self->expected_ = state;
                       self->expected_since_ = since;
                   });
    }
    void open_room() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            self->send({{"t", "create"}, {"isPublic", false}, {"name", "friend"}});
        });
    }
    void leave_room() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->send({{"t", "leave"}}); });
    }
    void close() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            self->closing_ = true;
            beast::error_code ignored;
            auto& socket = beast::get_lowest_layer(self->ws_).socket();
            socket.set_option(asio::socket_base::linger(true, 0), ignored); // no TIME_WAIT left behind
            socket.close(ignored);
        });
    }

private:
    // A field of the partner's entry in a friend list, or "" for any other message.
    std::string partner_field(const json::object& message, std::string_view key) const {
        if (str(message, "t") != "friends") return {};
        const json::value* list = message.if_contains("list");
        if (!list || !list->is_array()) return {};
        for (const auto& entry : list->as_array())
            if (entry.is_object() && str(entry.as_object(), "id") == partner_)
                return str(entry.as_object(), key);
        return {};
    }

    template <typename Wanted> void read_until(Wanted wanted) {
        for (;;) {
            buffer_.clear();
            ws_.read(buffer_);
            if (!ws_.got_text()) continue;
            json::value value = json::parse(beast::buffers_to_string(buffer_.data()));
            if (!value.is_object()) continue;
            if (wanted(value.as_object())) return;
            if (str(value.as_object(), "t") == "error")
                throw std::runtime_error(account_ + " refused: " + json::serialize(value));
        }
    }
    void write_now(const json::object& message) {
        ws_.text(true);
        ws_.write(asio::buffer(json::serialize(message)));
    }

    void read() {
        buffer_.clear();
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            const std::int64_t arrived = now_ns(); // before any parsing: the delivery is what is timed
            if (ec) {
                if (!self->closing_) ++self->tally_.lost;
                return;
            }
            if (self->ws_.got_text()) self->received(arrived);
            self->read();
        });
    }
    void received(std::int64_t arrived) {
        json::value value = json::parse(beast::buffers_to_string(buffer_.data()));
        if (!value.is_object()) return;
        const json::object& message = value.as_object();
        const std::string type = str(message, "t");
        if (type == "msg") {
            const json::value* m = message.if_contains("m");
            if (!m || !m->is_object() || str(m->as_object(), "sender") != partner_)
                return; // our own, confirmed
            const std::string body = str(m->as_object(), "body");
            if (body.rfind("at ", 0) != 0) return;
            const std::int64_t stamp = std::stoll(body.substr(3));
            if (!tally_.messages.counts(stamp)) return;
            ++tally_.messages.delivered;
            tally_.add(tally_.message_us, (arrived - stamp) / 1000);
        } else if (type == "friends") {
            if (expected_.empty() || partner_field(message, "state") != expected_) return;
            if (tally_.measuring) tally_.add(tally_.presence_us, (arrived - expected_since_) / 1000);
            expected_.clear();
        } else if (type == "error") {
            tally_.refused(str(message, "code"));
        }
    }

    void send(const json::object& message) {
        if (queue_.size() >= 64) return; // this program is the bottleneck; do not pile up
        queue_.push_back(json::serialize(message));
        if (!writing_) write_next();
    }
    void write_next() {
        writing_ = true;
        ws_.text(true);
        ws_.async_write(asio::buffer(queue_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            self->writing_ = false;
                            self->queue_.pop_front();
                            if (!ec && !self->queue_.empty()) self->write_next();
                        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    FriendTally& tally_;
    std::string account_, partner_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    bool writing_ = false, closing_ = false;
    std::int64_t ref_ = 0;
    std::string expected_;
    std::int64_t expected_since_ = 0;
};

// A pair's own clock, from a moment of its own: a message each tick, the direction alternating, and every
// few ticks one of them (which one alternates between pairs, so both ways cross) opens or leaves a room.
class PairBeat : public std::enable_shared_from_this<PairBeat> {
public:
    PairBeat(std::shared_ptr<Friend> one, std::shared_ptr<Friend> two, bool two_moves)
        : one_(std::move(one))
        , two_(std::move(two))
        , two_moves_(two_moves)
        , timer_(one_->executor()) {}

    void start() {
        std::mt19937 random(std::random_device{}());
        next_ = Clock::now() + std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(
                                   0, std::chrono::microseconds(MESSAGE_EVERY).count())(random));
        asio::post(timer_.get_executor(), [self = shared_from_this()] { self->wait(); });
    }
    void stop() {
        asio::post(timer_.get_executor(), [self = shared_from_this()] {
            self->stopped_ = true;
            self->timer_.cancel();
        });
    }

private:
    void wait() {
        timer_.expires_at(next_);
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || self->stopped_) return;
            self->tick();
            self->next_ += MESSAGE_EVERY;
            self->wait();
        });
    }
    void tick() {
        (ticks_ % 2 == 0 ? one_ : two_)->send_message();
        if (++ticks_ % PRESENCE_EVERY_TICKS != 0) return;
        Friend& mover = two_moves_ ? *two_ : *one_;
        Friend& watcher = two_moves_ ? *one_ : *two_;
        watcher.expect(in_room_ ? "available" : "playing");
        if (in_room_)
            mover.leave_room();
        else
            mover.open_room();
        in_room_ = !in_room_;
    }

    std::shared_ptr<Friend> one_, two_;
    bool two_moves_;
    asio::steady_timer timer_;
    Clock::time_point next_;
    int ticks_ = 0;
    bool in_room_ = false, stopped_ = false;
};

// Ends the program when a set-up step makes no progress: its threads are stuck in reads nothing will end.
class Watchdog {
public:
    explicit Watchdog(std::string what)
        : thread_([this, what = std::move(what)] {
            std::unique_lock lock(mutex_);
            if (!done_changed_.wait_for(lock, PATIENCE, [this] { return done_; })) {
                std::fprintf(stderr, "benchmark failed: %s took over %lld s\n", what.c_str(),
                             static_cast<long long>(PATIENCE.count()));
                std::fflush(stdout);
                std::_Exit(1);
            }
        }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    std::thread thread_;
};

struct Server {
    int port = 0, pid = 0, metrics_port = 0;
};

std::string http_get(int port, const std::string& target) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    http::request<http::empty_body> request{http::verb::get, target, 11};
    request.set(http::field::host, "127.0.0.1");
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return response.body();
}

// The value of an unlabelled metric in a Prometheus text page; 0 when absent.
double metric(const std::string& page, const std::string& name) {
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ' ')
            return std::stod(line.substr(name.size() + 1));
    return 0;
}

struct Counters {
    double notices_sent = 0, notices_received = 0, transactions = 0;
};

// Standard output of a shell command.
std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe))
            out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}

Counters read_counters(const std::vector<Server>& servers, const std::string& psql) {
    Counters counters;
    for (const auto& server : servers) {
        const std::string page = http_get(server.metrics_port, "/metrics");
        counters.notices_sent += metric(page, "gloamtide_cluster_notices_sent_total");
        counters.notices_received += metric(page, "gloamtide_cluster_notices_received_total");
    }
    const std::string committed = output_of(psql + " -Atc 'select sum(xact_commit) from pg_stat_database'");
    counters.transactions = committed.empty() ? 0 : std::stod(committed);
    return counters;
}

// Waits until each server's count of signed-in connections satisfies `wanted`: more will do while tables
// are seated, fewer while the last step's players go. False when `give_up` says so first, or when the
// counts stay as they are for PATIENCE.
template <typename Wanted, typename GiveUp>
bool wait_signed_in(const std::vector<Server>& servers, Wanted wanted, GiveUp give_up) {
    auto changed = Clock::now();
    std::vector<double> last;
    while (Clock::now() - changed < PATIENCE && !give_up()) {
        std::vector<double> counts;
        for (const auto& server : servers)
            counts.push_back(metric(http_get(server.metrics_port, "/metrics"), "gloamtide_signed_in"));
        if (std::all_of(counts.begin(), counts.end(), wanted)) return true;
        if (counts != last) changed = Clock::now();
        last = std::move(counts);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// One gloamtide_capacity_bench run against one server, its output gathered as it comes.
class CapacityRun {
public:
    explicit CapacityRun(const std::string& command)
        : thread_([this, command] {
            std::string out = output_of(command + " 2>&1");
            std::lock_guard lock(mutex_);
            output_ = std::move(out);
            done_ = true;
        }) {}
    ~CapacityRun() {
        if (thread_.joinable()) thread_.join();
    }
    bool done() {
        std::lock_guard lock(mutex_);
        return done_;
    }
    // Waits for the run to end.
    std::string output() {
        if (thread_.joinable()) thread_.join();
        return output_;
    }

private:
    std::mutex mutex_;
    std::string output_;
    bool done_ = false;
    std::thread thread_;
};

// What a capacity run said of its one step.
struct CapacityResult {
    bool held = false;
    std::string chat_p99 = "-", voice_p99 = "-", busiest = "-", generator = "-", failure;
};

CapacityResult parse_capacity(const std::string& output, int rooms) {
    CapacityResult result;
    std::istringstream lines(output);
    const std::string held = "rooms of 15 held with p99 within 5 ms: ";
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        // rooms, players, chat p50, p99, voice p50, p99, busiest server thread %, game threads %, busiest
        // generator thread %, ...
        if (w.size() >= 9 && w[0] == std::to_string(rooms)) {
            result.chat_p99 = w[3];
            result.voice_p99 = w[5];
            result.busiest = w[6];
            result.generator = w[8];
        }
        if (line.rfind(held, 0) == 0) result.held = std::stoi(line.substr(held.size())) == rooms;
        if (line.rfind("benchmark failed: ", 0) == 0) result.failure = line.substr(18);
    }
    return result;
}

struct Settings {
    std::vector<Server> servers{2};
    std::vector<int> steps = {0, 40, 80, 160, 240, 320, 480, 640, 960, 1280, 1920}; // 0: the friends alone
    int pairs = 100, local_pairs = 20;
    double seconds = 10;
    int client_threads = 4;
    std::string capacity_bench, psql;
};

struct Pairs {
    std::vector<std::shared_ptr<Friend>> friends;
    std::vector<std::shared_ptr<PairBeat>> beats;
};

// Signs in `count` pairs of accounts, pair n's on the servers `ports(n)` names, and makes them friends
// through the protocol.
template <typename Ports> Pairs befriend(int count, Ports ports, gt::bench::Pool& pool, FriendTally& tally) {
    const std::uint64_t run = gt::bench::fresh_run();
    Pairs out;
    out.friends.resize(static_cast<std::size_t>(count) * 2);
    std::atomic<bool> failed{false};
    std::string failure;
    std::mutex failure_mutex;
    {
        Watchdog watchdog("making " + std::to_string(count) + " pairs of friends");
        gt::bench::parallel(count, 8, [&](int pair) {
            if (failed) return;
            try {
                const std::string one = gt::bench::account_id(run, 2 * static_cast<std::uint64_t>(pair));
                const std::string two = gt::bench::account_id(run, 2 * static_cast<std::uint64_t>(pair) + 1);
                auto a = std::make_shared<Friend>(pool.next(), tally, one, two);
                auto b = std::make_shared<Friend>(pool.next(), tally, two, one);
                const auto [port_one, port_two] = ports(pair);
                a->open(port_one, "one" + std::to_string(pair));
                b->open(port_two, "two" + std::to_string(pair));
                a->ask_partner();
                b->accept_partner();
                a->wait_partner_online();
                b->wait_partner_online();
                out.friends[2 * static_cast<std::size_t>(pair)] = a;
                out.friends[2 * static_cast<std::size_t>(pair) + 1] = b;
            } catch (const std::exception& e) {
                std::lock_guard lock(failure_mutex);
                if (!failed.exchange(true)) failure = "pair " + std::to_string(pair) + ": " + e.what();
            }
        });
    }
    if (failed) throw std::runtime_error("making friends: " + failure);
    for (std::size_t pair = 0; pair < static_cast<std::size_t>(count); ++pair) {
        out.friends[2 * pair]->start();
        out.friends[2 * pair + 1]->start();
        out.beats.push_back(
            std::make_shared<PairBeat>(out.friends[2 * pair], out.friends[2 * pair + 1], pair % 2 == 1));
        out.beats.back()->start();
    }
    return out;
}

// A tally's figures for the table: message latency p50 / p99, messages delivered / sent, presence latency.
struct FriendFigures {
    std::string messages, counts, presence;
};

FriendFigures figures_of(FriendTally& tally) {
    std::vector<std::int64_t> message_us, presence_us;
    {
        std::lock_guard lock(tally.mutex);
        message_us = tally.message_us;
        presence_us = tally.presence_us;
    }
    char messages[32], counts[32], presence[40];
    std::snprintf(messages, sizeof messages, "%.2f / %.2f", percentile_ms(message_us, 50),
                  percentile_ms(message_us, 99));
    std::snprintf(counts, sizeof counts, "%llu/%llu",
                  static_cast<unsigned long long>(tally.messages.delivered),
                  static_cast<unsigned long long>(tally.messages.sent));
    std::snprintf(presence, sizeof presence, "%.0f / %.0f (%zu)", percentile_ms(presence_us, 50),
                  percentile_ms(presence_us, 99), presence_us.size());
    return {messages, counts, presence};
}

int run(const Settings& settings) {
    std::printf("load average at the start: %s\n", load_average().c_str());
    gt::bench::Pool pool(settings.client_threads);
    // Friends across the processes, and for comparison friends on the same one, half on either.
    FriendTally tally, local_tally;
    const int port_one = settings.servers[0].port, port_two = settings.servers[1].port;
    Pairs pairs = befriend(
        settings.pairs, [&](int) { return std::pair(port_one, port_two); }, pool, tally);
    Pairs local_pairs = befriend(
        settings.local_pairs,
        [&](int pair) {
            return pair % 2 == 0 ? std::pair(port_one, port_one) : std::pair(port_two, port_two);
        },
        pool, local_tally);
    // Each server's signed-in connections between steps.
    const double idle = settings.pairs + settings.local_pairs;

    std::printf("%6s %7s %15s %15s %13s %15s %15s %11s %19s %15s %19s %16s %8s  %s\n", "rooms", "players",
                "chat p99 ms 1/2", "voice p99 1/2", "busiest % 1/2", "generator % 1/2", "msg p50/p99 ms",
                "msgs", "presence p50/p99 ms", "same: msg", "same: presence", "notices/s out/in", "xact/s",
                "refused (across / same)");
    int best = 0;
    for (int rooms : settings.steps) {
        const int half = rooms / 2;
        // The last step's players are gone, so that the seating below is this step's.
        wait_signed_in(
            settings.servers, [&](double n) { return n <= idle; }, [] { return false; });
        std::vector<std::unique_ptr<CapacityRun>> runs;
        for (const auto& server : settings.servers)
            runs.push_back(std::make_unique<CapacityRun>(
                settings.capacity_bench + " --port " + std::to_string(server.port) + " --pid " +
                std::to_string(server.pid) + " --steps " + std::to_string(half) + " --seconds " +
                std::to_string(settings.seconds) + " --client-threads " +
                std::to_string(settings.client_threads)));
        const bool seated = wait_signed_in(
            settings.servers, [&](double n) { return n >= idle + half * SEATS; },
            [&] { return runs[0]->done() || runs[1]->done(); });
        if (seated) {
            std::this_thread::sleep_for(CAPACITY_WARMUP);
            const Counters before = read_counters(settings.servers, settings.psql);
            const auto begin = Clock::now();
            tally.reset(now_ns());
            local_tally.reset(now_ns());
            std::this_thread::sleep_for(std::chrono::duration<double>(settings.seconds));
            tally.messages.to_ns = now_ns();
            local_tally.messages.to_ns = now_ns();
            const Counters after = read_counters(settings.servers, settings.psql);
            const double measured = std::chrono::duration<double>(Clock::now() - begin).count();
            std::this_thread::sleep_for(IN_FLIGHT_GRACE);
            tally.measuring = false;
            local_tally.measuring = false;
            const CapacityResult one = parse_capacity(runs[0]->output(), half);
            const CapacityResult two = parse_capacity(runs[1]->output(), half);
            const FriendFigures across = figures_of(tally), same = figures_of(local_tally);
            std::string refused = tally.refusals_text() + " / " + local_tally.refusals_text();
            for (const auto* result : {&one, &two})
                if (!result->failure.empty()) refused += "; " + result->failure;
            char notices[32];
            std::snprintf(notices, sizeof notices, "%.0f/%.0f",
                          (after.notices_sent - before.notices_sent) / measured,
                          (after.notices_received - before.notices_received) / measured);
            std::printf(
                "%6d %7d %15s %15s %13s %15s %15s %11s %19s %15s %19s %16s %8.0f  %s\n", rooms,
                rooms * SEATS + 2 * (settings.pairs + settings.local_pairs),
                (one.chat_p99 + " / " + two.chat_p99).c_str(),
                (one.voice_p99 + " / " + two.voice_p99).c_str(), (one.busiest + " / " + two.busiest).c_str(),
                (one.generator + " / " + two.generator).c_str(), across.messages.c_str(),
                across.counts.c_str(), across.presence.c_str(), same.messages.c_str(), same.presence.c_str(),
                notices, (after.transactions - before.transactions) / measured, refused.c_str());
            std::fflush(stdout);
            if (!one.held || !two.held) break;
            best = rooms;
        } else {
            std::printf("%6d: the tables were not seated:\n%s%s", rooms, runs[0]->output().c_str(),
                        runs[1]->output().c_str());
            break;
        }
    }
    for (auto* group : {&pairs, &local_pairs}) {
        for (auto& beat : group->beats)
            beat->stop();
        for (auto& one : group->friends)
            one->close();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::printf(
        "rooms of 15 held over two processes with p99 within 5 ms: %d (load average at the end: %s)\n", best,
        load_average().c_str());
    return 0;
}

gt::bench::OptionReader text_into(std::string& target) {
    return [&target](const std::string& text) { target = text; };
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    using gt::bench::into;
    if (!gt::bench::read_options(argc, argv,
                                 {{"--port1", into(settings.servers[0].port)},
                                  {"--port2", into(settings.servers[1].port)},
                                  {"--pid1", into(settings.servers[0].pid)},
                                  {"--pid2", into(settings.servers[1].pid)},
                                  {"--metrics1", into(settings.servers[0].metrics_port)},
                                  {"--metrics2", into(settings.servers[1].metrics_port)},
                                  {"--steps", gt::bench::list_into(settings.steps)},
                                  {"--pairs", into(settings.pairs)},
                                  {"--local-pairs", into(settings.local_pairs)},
                                  {"--seconds", into(settings.seconds)},
                                  {"--client-threads", into(settings.client_threads)},
                                  {"--capacity-bench", text_into(settings.capacity_bench)},
                                  {"--psql", text_into(settings.psql)}}))
        return 2;
    settings.local_pairs += settings.local_pairs % 2; // as many on either process
    for (const auto& server : settings.servers)
        if (server.port == 0 || server.metrics_port == 0 || settings.capacity_bench.empty() ||
            settings.psql.empty()) {
            std::fprintf(
                stderr,
                "usage: gloamtide_cluster_bench --port1 PORT --metrics1 PORT [--pid1 PID] --port2 PORT "
                "--metrics2 PORT [--pid2 PID] --capacity-bench PATH --psql 'psql -h SOCKET ...' "
                "[--steps 40,80,160 (rooms over both)] [--pairs 100] [--local-pairs 20] [--seconds 10] "
                "[--client-threads 4]\n");
            return 2;
        }
    try {
        return run(settings);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
