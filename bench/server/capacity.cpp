// Capacity of one server: whole games through the real protocol, every seat played by this program.
//
//  rooms:  for each step, ROOMS rooms of 15 signed-in players play at the server's pace; one player per room
//          talks (a voice frame every 60 ms) and the table chats (a line a second per room), each table on a
//          beat of its own and each player answering after a moment's thought, as real tables do. Every chat
//          line and voice frame carries its send time; the receivers time it on arrival and report the p99
//          delivery latency. The answer is the most rooms whose p99 stays within 5 ms. Run against a server
//          at --timescale 1 whose per-address caps are lifted: every client comes from one address.
//  games:  GAMES rooms of 15 play game after game for SECONDS; reports whole games finished per second, and
//          how many of their progress records came back (each written to storage before it is sent). Run
//          against a server at a small --timescale, so that the engine and the storage are what is measured.
//
// Both report refusals by error code and, given the server's --pid, how busy its busiest thread was.

#include "bench_client.h"
#include "bench_options.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int SEATS = 15;
constexpr double LATENCY_LIMIT_MS = 5.0;
constexpr auto VOICE_EVERY = std::chrono::milliseconds(60);
constexpr int CHAT_EVERY_BEATS = 16;                      // about a line a second
constexpr auto SETUP_PATIENCE = std::chrono::seconds(30); // for one more player to be seated
int START_SPREAD_MS = 5000; // hosts start within this long of their table being ready
int THINK_MS = 1500;        // a player answers a new record within this long

std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

std::string str(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

// Latencies one player timed; the player's own, so that the generator's threads share no lock per frame.
struct Latencies {
    std::mutex mutex;
    std::vector<std::int64_t> chat_us, voice_us;
};

// What every client adds to; read after a step. Latencies stay with the players until gathered.
struct Tally {
    std::mutex mutex;
    std::vector<std::int64_t> chat_us, voice_us;
    std::map<std::string, std::uint64_t> refusals; // by error code
    std::atomic<bool> measuring{false};
    std::atomic<std::uint64_t> games{0}, progress{0}, lost{0};
    void gather(Latencies& from) {
        std::scoped_lock lock(mutex, from.mutex);
        chat_us.insert(chat_us.end(), from.chat_us.begin(), from.chat_us.end());
        voice_us.insert(voice_us.end(), from.voice_us.begin(), from.voice_us.end());
        from.chat_us.clear();
        from.voice_us.clear();
    }
    void refused(std::string code) {
        std::lock_guard lock(mutex);
        ++refusals[std::move(code)];
    }
    // "none", or each code with its count; connections the server dropped count as "lost".
    std::string refusals_text() {
        std::lock_guard lock(mutex);
        std::string text;
        for (const auto& [code, n] : refusals)
            text += (text.empty() ? "" : ", ") + code + " " + std::to_string(n);
        if (lost > 0) text += (text.empty() ? "" : ", ") + std::string("lost ") + std::to_string(lost.load());
        return text.empty() ? "none" : text;
    }
};

// CPU time (user and system, in clock ticks) of each thread of process `pid`, by thread id, and each
// thread's name.
struct ThreadTicks {
    std::map<int, long> ticks;
    std::map<int, std::string> names;
};

ThreadTicks thread_ticks(int pid) {
    ThreadTicks out;
    auto& ticks = out.ticks;
    if (pid <= 0) return out;
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The fields after the name, which is in parentheses and may hold spaces: utime and stime are the
        // 12th and 13th of them.
        const auto open = line.find('('), close = line.rfind(')');
        const int tid = std::stoi(task.path().filename().string());
        if (open != std::string::npos && close > open)
            out.names[tid] = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 1; i <= 13 && rest >> field; ++i) {
            if (i == 12) utime = std::stol(field);
            if (i == 13) stime = std::stol(field);
        }
        ticks[tid] = utime + stime;
    }
    return out;
}

double percent_of_core(long ticks, double seconds) {
    return 100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
}

// How busy the server's busiest thread was between two readings, in percent
// of one core; -1 without a server process to read.
double busiest_thread_percent(const ThreadTicks& before, const ThreadTicks& after, double seconds) {
    if (after.ticks.empty()) return -1;
    long most = 0;
    for (const auto& [tid, ticks] : after.ticks) {
        const auto was = before.ticks.find(tid);
        most = std::max(most, ticks - (was == before.ticks.end() ? 0 : was->second));
    }
    return percent_of_core(most, seconds);
}

// How busy each game thread (named gt-game-N) was, in percent of one core, as "12/9/11"; "-" when the
// server names none.
std::string game_thread_percents(const ThreadTicks& before, const ThreadTicks& after, double seconds) {
    std::map<std::string, long> by_name;
    for (const auto& [tid, name] : after.names) {
        if (name.rfind("gt-game-", 0) != 0) continue;
        const auto was = before.ticks.find(tid);
        by_name[name] = after.ticks.at(tid) - (was == before.ticks.end() ? 0 : was->second);
    }
    std::vector<std::pair<int, long>> ordered;
    for (const auto& [name, ticks] : by_name)
        ordered.emplace_back(std::stoi(name.substr(8)), ticks);
    std::sort(ordered.begin(), ordered.end());
    std::string text;
    for (const auto& [n, ticks] : ordered)
        text += (text.empty() ? "" : "/") +
                std::to_string(static_cast<int>(percent_of_core(ticks, seconds) + 0.5));
    return text.empty() ? "-" : text;
}

double percentile_ms(std::vector<std::int64_t> values, int percent) {
    if (values.empty()) return 0;
    std::size_t at = values.size() * static_cast<std::size_t>(percent) / 100;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return static_cast<double>(values[at]) / 1000.0;
}

// One seat: plays the plain moves that carry a game to its end, as every player of a room does.
class Player : public std::enable_shared_from_this<Player> {
public:
    Player(asio::io_context& io, Tally& tally, bool host)
        : ws_(io)
        , start_timer_(io)
        , think_timer_(io)
        , random_(std::random_device{}())
        , tally_(tally)
        , host_(host) {}

    void open(int port, const std::string& account, const std::string& name) {
        beast::get_lowest_layer(ws_).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
        websocket::response_type response;
        beast::error_code ec;
        ws_.handshake(response, "127.0.0.1:" + std::to_string(port), "/ws", ec);
        // A connection over the server's caps is closed before any answer.
        if (ec)
            throw std::runtime_error("no WebSocket: " + ec.message() +
                                     (response.result_int()
                                          ? " (HTTP " + std::to_string(response.result_int()) + ")"
                                          : " (over the server's connection caps?)"));
        id_ = str(read_until("welcome"), "id");
        write_now({{"t", "auth"}, {"account", account}, {"secret", std::string(64, 'c')}, {"name", name}});
        read_until("me");
    }
    std::string create() {
        write_now({{"t", "create"}, {"isPublic", false}, {"name", "host"}});
        keep(read_until("room"));
        return str(*room_, "code");
    }
    void join(const std::string& code) {
        write_now({{"t", "join"}, {"code", code}, {"name", "guest"}});
        keep(read_until("room"));
    }
    void start() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            self->think();
            self->read();
        });
    }
    asio::any_io_executor executor() { return ws_.get_executor(); }
    Latencies& latencies() { return latencies_; }
    void say() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            self->send(
                json::serialize(json::object{{"t", "chat"}, {"text", "at " + std::to_string(now_us())}}),
                false);
        });
    }
    void talk() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            std::string frame(720, '\0');
            std::int64_t stamp = now_us();
            std::memcpy(frame.data(), &stamp, sizeof stamp);
            self->send(std::move(frame), true);
        });
    }
    void close() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            self->closing_ = true;
            self->start_timer_.cancel();
            self->think_timer_.cancel();
            beast::error_code ignored;
            auto& socket = beast::get_lowest_layer(self->ws_).socket();
            // A reset, not a closing handshake: thousands of sockets left in TIME_WAIT would use up the
            // machine's ephemeral ports, and the next server could not even bind port 0.
            socket.set_option(asio::socket_base::linger(true, 0), ignored);
            socket.close(ignored);
        });
    }

private:
    void keep(json::object record) {
        record_.emplace(std::move(record));
        room_ = &record_->get_object();
    }
    json::object read_until(std::string_view type) {
        for (;;) {
            buffer_.clear();
            ws_.read(buffer_);
            if (!ws_.got_text()) continue;
            json::value value = json::parse(beast::buffers_to_string(buffer_.data()));
            if (str(value.as_object(), "t") == type) return value.as_object();
            if (str(value.as_object(), "t") == "error")
                throw std::runtime_error("refused: " + json::serialize(value));
        }
    }
    void write_now(const json::object& message) {
        ws_.text(true);
        ws_.write(asio::buffer(json::serialize(message)));
    }

    void read() {
        buffer_.clear();
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            const std::int64_t arrived = now_us(); // before any parsing: the delivery is what is timed
            if (ec) {
                if (ec != asio::error::operation_aborted && !self->closing_) ++self->tally_.lost;
                return;
            }
            self->received(arrived);
            self->read();
        });
    }

    void latency(std::vector<std::int64_t>& into, std::int64_t us) {
        if (!tally_.measuring) return;
        std::lock_guard lock(latencies_.mutex);
        into.push_back(us);
    }

    void received(std::int64_t arrived) {
        std::string_view data(static_cast<const char*>(buffer_.data().data()), buffer_.size());
        if (!ws_.got_text()) {
            std::int64_t stamp = 0;
            if (data.size() >= 8 + sizeof stamp) std::memcpy(&stamp, data.data() + 8, sizeof stamp);
            latency(latencies_.voice_us, arrived - stamp);
            return;
        }
        // Each text is parsed into the arena the current record does not use, made afresh (its release()
        // would keep doubling the size of its next block): building and freeing the records' trees node by
        // node was most of this program's work.
        auto& arena = arenas_[1 - record_arena_];
        arena.emplace(ARENA_BLOCK);
        json::value parsed = json::parse(data, &*arena);
        if (!parsed.is_object()) return;
        const json::object& message = parsed.get_object();
        std::string type = str(message, "t");
        if (type == "room") {
            record_.emplace(std::move(parsed));
            room_ = &record_->get_object();
            record_arena_ = 1 - record_arena_;
            think();
        } else if (type == "chat") {
            std::string text = str(message, "text");
            if (text.rfind("at ", 0) == 0) latency(latencies_.chat_us, arrived - std::stoll(text.substr(3)));
        } else if (type == "progress") {
            ++tally_.progress;
        } else if (type == "error") {
            tally_.refused(str(message, "code"));
        }
    }

    // Moves on the newest record after a moment of the player's own, so that a table's players do not all
    // answer in the same instant.
    void think() {
        if (THINK_MS == 0) return move();
        if (thinking_) return;
        thinking_ = true;
        think_timer_.expires_after(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, THINK_MS)(random_)));
        think_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            self->thinking_ = false;
            if (!ec) self->move();
        });
    }

    const json::array& seats() const {
        static const json::array none;
        const json::value* list = room_->if_contains("players");
        return list && list->is_array() ? list->as_array() : none;
    }
    static bool alive(const json::value& seat) {
        const json::value* a = seat.as_object().if_contains("alive");
        return !a || !a->is_bool() || a->as_bool();
    }
    // The first living seat that `pick` accepts.
    template <typename Pick> std::string target(Pick pick) const {
        for (const auto& seat : seats())
            if (alive(seat) && pick(seat.as_object())) return str(seat.as_object(), "id");
        return {};
    }

    void move() {
        std::string phase = str(*room_, "phase");
        std::int64_t round = room_->contains("round") ? room_->at("round").to_number<std::int64_t>() : 0;
        const json::value* you = room_->if_contains("you");
        std::string role = you && you->is_object() ? str(you->as_object(), "role") : "";
        bool me_alive = !you || !you->is_object() || !you->as_object().contains("alive") ||
                        you->as_object().at("alive").as_bool();
        if (phase != phase_) {
            if (phase == "ended" && host_) ++tally_.games;
            if (phase == "lobby") {
                readied_ = started_ = false;
                acted_.clear(); // rounds count from 1 again in the next game
            }
            phase_ = phase;
        }
        if (phase == "lobby") {
            if (!readied_ && !host_) {
                readied_ = true;
                send(json::serialize(json::object{{"t", "ready"}, {"value", true}}), false);
            }
            if (host_ && !started_ && seats().size() == SEATS) {
                bool everyone = true;
                for (const auto& seat : seats())
                    everyone =
                        everyone && (str(seat.as_object(), "id") == id_ ||
                                     (seat.as_object().contains("ready") && seat.at("ready").as_bool()));
                if (everyone) {
                    // Tables start at scattered moments, as real ones do, so that their phases do not
                    // all change in the same instant.
                    started_ = true;
                    start_timer_.expires_after(std::chrono::milliseconds(
                        std::uniform_int_distribution<int>(0, START_SPREAD_MS)(random_)));
                    start_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
                        if (!ec) self->send(json::serialize(json::object{{"t", "start"}}), false);
                    });
                }
            }
            return;
        }
        if (!me_alive || acted_ == phase + std::to_string(round)) return;
        std::string pick;
        if (phase == "night" && role == "mafia")
            pick = target([](const json::object& s) { return str(s, "role") != "mafia"; });
        else if (phase == "night" && (role == "doctor" || role == "detective"))
            pick = target([this](const json::object& s) { return str(s, "id") != id_; });
        else if (phase == "vote")
            pick = target([this](const json::object& s) { return str(s, "id") != id_; });
        if (phase == "day") {
            acted_ = phase + std::to_string(round);
            send(json::serialize(host_ ? json::object{{"t", "turn"}, {"action", "vote"}}
                                       : json::object{{"t", "skip"}}),
                 false);
        } else if (!pick.empty()) {
            acted_ = phase + std::to_string(round);
            send(json::serialize(json::object{{"t", phase == "night" ? "act" : "vote"}, {"target", pick}}),
                 false);
        }
    }

    void send(std::string bytes, bool binary) {
        if (queue_.size() >= 256) return; // this program is the bottleneck; do not pile up
        queue_.push_back({std::move(bytes), binary});
        if (!writing_) write_next();
    }
    void write_next() {
        writing_ = true;
        ws_.binary(queue_.front().second);
        ws_.async_write(asio::buffer(queue_.front().first),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            self->writing_ = false;
                            self->queue_.erase(self->queue_.begin());
                            if (!ec && !self->queue_.empty()) self->write_next();
                        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    asio::steady_timer start_timer_, think_timer_;
    std::mt19937 random_;
    Tally& tally_;
    bool host_;
    std::string id_;
    beast::flat_buffer buffer_;
    // The newest room record, in arenas_[record_arena_] once the play has begun.
    static constexpr std::size_t ARENA_BLOCK = 8192; // a room record of 15 seats fits in one
    std::optional<json::monotonic_resource> arenas_[2];
    int record_arena_ = 0;
    std::optional<json::value> record_;
    const json::object* room_ = nullptr;
    Latencies latencies_;
    std::string phase_, acted_;
    bool readied_ = false, started_ = false, thinking_ = false, closing_ = false;
    std::vector<std::pair<std::string, bool>> queue_;
    bool writing_ = false;
};

using Table = std::vector<std::shared_ptr<Player>>;

// One table's own clock: its talker's voice frame every 60 ms and a chat line about a second, from a moment
// of its own, so that the tables do not all speak in the same instant.
class Beat : public std::enable_shared_from_this<Beat> {
public:
    explicit Beat(Table table)
        : table_(std::move(table))
        , timer_(table_.front()->executor()) {}

    void start() {
        std::mt19937 random(std::random_device{}());
        next_ = Clock::now() + std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(
                                   0, std::chrono::microseconds(VOICE_EVERY).count())(random));
        beats_ = static_cast<int>(random() % CHAT_EVERY_BEATS);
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
            self->table_.front()->talk();
            if (++self->beats_ % CHAT_EVERY_BEATS == 0)
                self->table_[static_cast<std::size_t>(self->beats_ / CHAT_EVERY_BEATS) % self->table_.size()]
                    ->say();
            self->next_ += VOICE_EVERY;
            self->wait();
        });
    }

    Table table_;
    asio::steady_timer timer_;
    Clock::time_point next_;
    int beats_ = 0;
    bool stopped_ = false;
};

// The set-up threads' common state: the first refusal ends the seating, and its reason is kept.
struct Seating {
    std::mutex mutex;
    std::condition_variable changed;
    int threads_done = 0;
    std::atomic<int> seated{0};
    std::atomic<bool> failed{false};
    std::string reason;
    void fail(std::string why) {
        std::lock_guard lock(mutex);
        if (!failed.exchange(true)) reason = std::move(why);
    }
};

// Seats `rooms` tables of 15, each player with an account of its own, and lets them play. Throws with the
// reason when the server refuses a step; ends the program when it stops answering.
std::vector<Table> seat_tables(int port, int rooms, gt::bench::Pool& contexts, Tally& tally,
                               std::uint64_t run) {
    std::vector<Table> tables(static_cast<std::size_t>(rooms));
    std::atomic<int> next{0};
    Seating seating;
    constexpr int SETUP_THREADS = 8;
    std::vector<std::thread> setup;
    for (int t = 0; t < SETUP_THREADS; ++t)
        setup.emplace_back([&] {
            for (int r = next++; r < rooms && !seating.failed; r = next++) {
                Table& table = tables[static_cast<std::size_t>(r)];
                std::string code;
                for (int seat = 0; seat < SEATS && !seating.failed; ++seat) {
                    try {
                        auto player = std::make_shared<Player>(contexts.next(), tally, seat == 0);
                        char account[40];
                        std::snprintf(account, sizeof account, "%08llx-0000-4000-8000-%012d",
                                      static_cast<unsigned long long>(run & 0xffffffff), r * SEATS + seat);
                        player->open(port, account, "P" + std::to_string(seat));
                        if (seat == 0)
                            code = player->create();
                        else
                            player->join(code);
                        table.push_back(player);
                        ++seating.seated;
                    } catch (const std::exception& e) {
                        seating.fail("room " + std::to_string(r) + ", seat " + std::to_string(seat) + ": " +
                                     e.what());
                    }
                }
            }
            std::lock_guard lock(seating.mutex);
            ++seating.threads_done;
            seating.changed.notify_all();
        });
    {
        std::unique_lock lock(seating.mutex);
        for (int seen = -1; seating.threads_done < SETUP_THREADS;) {
            const int seated = seating.seated;
            if (seated == seen) {
                // The set-up threads are stuck in reads that nothing will end: leave without them.
                std::fprintf(stderr,
                             "benchmark failed: seating stalled at %d of %d players, none more in %lld s\n",
                             seated, rooms * SEATS, static_cast<long long>(SETUP_PATIENCE.count()));
                std::fflush(stdout);
                std::_Exit(1);
            }
            seen = seated;
            seating.changed.wait_for(lock, SETUP_PATIENCE,
                                     [&] { return seating.threads_done == SETUP_THREADS; });
        }
    }
    for (auto& thread : setup)
        thread.join();
    if (seating.failed) {
        for (auto& table : tables)
            for (auto& player : table)
                player->close();
        throw std::runtime_error("seating refused at " + seating.reason);
    }
    for (auto& table : tables)
        for (auto& player : table)
            player->start();
    return tables;
}

void close_all(std::vector<Table>& tables) {
    for (auto& table : tables)
        for (auto& player : table)
            player->close();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// The load generator's threads: with too few, it is the limit rather than the server (its busiest thread
// is shown beside the server's).
int CLIENT_THREADS = 6;
// Measures the steps after the first that fails too (the answer stays the last step before it): the
// headroom past the limit shows in the busy shares.
int EVERY_STEP = 0;

int run_rooms(int port, int server_pid, const std::vector<int>& steps, double seconds) {
    gt::bench::Pool contexts(CLIENT_THREADS);
    std::uint64_t run = std::random_device{}();
    std::vector<Table> tables;
    std::vector<std::shared_ptr<Beat>> beats;
    int best = 0;
    bool failed = false;
    // Tallies live as long as the tables that report to them.
    std::vector<std::unique_ptr<Tally>> tallies;
    std::printf("%8s %10s %16s %16s %10s %18s %9s  %s\n", "rooms", "players", "chat p50/p99 ms",
                "voice p50/p99 ms", "busiest %", "game threads %", "client %", "refused");
    for (int rooms : steps) {
        for (auto& beat : beats)
            beat->stop();
        beats.clear();
        close_all(tables); // each step starts from fresh tables and fresh accounts
        tallies.push_back(std::make_unique<Tally>());
        Tally& tally = *tallies.back();
        tables = seat_tables(port, rooms, contexts, tally, run + static_cast<std::uint64_t>(rooms));
        for (auto& table : tables) {
            beats.push_back(std::make_shared<Beat>(table));
            beats.back()->start();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(START_SPREAD_MS + 1000)); // games under way
        tally.measuring = true;
        const auto ticks_before = thread_ticks(server_pid);
        const auto client_before = thread_ticks(getpid());
        const auto measure_begin = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        tally.measuring = false;
        for (auto& table : tables)
            for (auto& player : table)
                tally.gather(player->latencies());
        const auto ticks_after = thread_ticks(server_pid);
        const double measured = std::chrono::duration<double>(Clock::now() - measure_begin).count();
        const double busiest = busiest_thread_percent(ticks_before, ticks_after, measured);
        const std::string game_threads = game_thread_percents(ticks_before, ticks_after, measured);
        const double client = busiest_thread_percent(client_before, thread_ticks(getpid()), measured);
        double chat = percentile_ms(tally.chat_us, 99), voice = percentile_ms(tally.voice_us, 99);
        std::printf("%8d %10d %7.2f %8.2f %7.2f %8.2f %10.0f %18s %9.0f  %s\n", rooms, rooms * SEATS,
                    percentile_ms(tally.chat_us, 50), chat, percentile_ms(tally.voice_us, 50), voice, busiest,
                    game_threads.c_str(), client, tally.refusals_text().c_str());
        std::fflush(stdout);
        const bool held = chat <= LATENCY_LIMIT_MS && voice <= LATENCY_LIMIT_MS && !tally.chat_us.empty();
        if (held && !failed) best = rooms;
        failed = failed || !held;
        if (failed && !EVERY_STEP) break;
    }
    for (auto& beat : beats)
        beat->stop();
    close_all(tables);
    std::printf("rooms of 15 held with p99 within %.0f ms: %d\n", LATENCY_LIMIT_MS, best);
    return 0;
}

int run_games(int port, int server_pid, int rooms, double seconds) {
    gt::bench::Pool contexts(CLIENT_THREADS);
    Tally tally;
    auto tables = seat_tables(port, rooms, contexts, tally, std::random_device{}());
    const auto ticks_before = thread_ticks(server_pid);
    const auto client_before = thread_ticks(getpid());
    auto begin = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    const auto ticks_after = thread_ticks(server_pid);
    const double busiest = busiest_thread_percent(ticks_before, ticks_after, elapsed);
    const std::string game_threads = game_thread_percents(ticks_before, ticks_after, elapsed);
    const double client = busiest_thread_percent(client_before, thread_ticks(getpid()), elapsed);
    std::uint64_t games = tally.games, progress = tally.progress;
    close_all(tables);
    std::printf(
        "%d rooms of 15 for %.0f s: %llu whole games, %.1f games/s; %llu progress records stored and sent "
        "(%.0f/s); busiest server thread %.0f %%; game threads %s %%; busiest client thread %.0f %%; "
        "refused: %s\n",
        rooms, elapsed, static_cast<unsigned long long>(games), static_cast<double>(games) / elapsed,
        static_cast<unsigned long long>(progress), static_cast<double>(progress) / elapsed, busiest,
        game_threads.c_str(), client, tally.refusals_text().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0, server_pid = 0, games = 0;
    double seconds = 10;
    std::vector<int> steps = {5, 10, 20, 40, 80, 160, 320};
    using gt::bench::into;
    const gt::bench::OptionReader read_games = [&games](const std::string& text) {
        games = gt::bench::number_of<int>(text);
        START_SPREAD_MS = 0; // game after game, as fast as the timers allow
        THINK_MS = 0;
    };
    if (!gt::bench::read_options(argc, argv,
                                 {{"--port", into(port)},
                                  {"--pid", into(server_pid)},
                                  {"--games", read_games},
                                  {"--seconds", into(seconds)},
                                  {"--client-threads", into(CLIENT_THREADS)},
                                  {"--every-step", into(EVERY_STEP)},
                                  {"--steps", gt::bench::list_into(steps)}}))
        return 2;
    if (port == 0) {
        std::fprintf(stderr,
                     "usage: gloamtide_capacity_bench --port PORT [--pid SERVER_PID] [--steps 25,50,100 | "
                     "--games ROOMS] [--seconds 10] [--client-threads 6] [--every-step 1]\n");
        return 2;
    }
    try {
        return games > 0 ? run_games(port, server_pid, games, seconds)
                         : run_rooms(port, server_pid, steps, seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
