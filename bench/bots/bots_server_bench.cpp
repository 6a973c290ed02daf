// Rooms of practice players through the real server: ROOMS players each take quick play alone, one after
// another, so that practice players fill each room to five; then every room plays game after game for
// SECONDS, its one person making the plainest moves and writing a stamped table chat line about once a
// second by day. Reports the server's CPU (all threads, and the busiest one), whole games finished per
// second and how long the person's own chat lines took to come back. Run against a server whose per-address
// caps are lifted (every client comes from one address) and whose `bots` key is on.
//
// Usage: gloamtide_bots_server_bench --port PORT --pid SERVER_PID [--rooms 40] [--seconds 20]

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// The steady clock's origin is arbitrary, so these values mean something only as differences. Chat
// stamps are written and read back in this same process, which makes that enough.
std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// A missing key, a null and a value of another type all give an empty string, so callers can
// compare without checking first.
std::string str(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    return v != nullptr && v->is_string() ? std::string(v->as_string()) : std::string();
}

// User and system clock ticks of each thread of a process, by thread id.
std::map<int, long> thread_ticks(int pid) {
    std::map<int, long> ticks;
    // With an error code the iterator's constructor does not throw: a process that cannot be
    // opened yields an empty map.
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        // A thread can end between the listing and this read; it is then left out.
        if (!std::getline(stat, line)) continue;
        // The second field is the thread's name in parentheses, which may itself hold spaces or
        // parentheses, so counting starts after the last ')' and the space behind it.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        long utime = 0, stime = 0;
        // The first field read here is the third of the stat line, so the 12th and 13th are fields
        // 14 and 15, user and system time.
        for (int i = 1; i <= 13 && rest >> field; ++i) {
            if (i == 12) utime = std::stol(field);
            if (i == 13) stime = std::stol(field);
        }
        ticks[std::stoi(task.path().filename().string())] = utime + stime;
    }
    return ticks;
}

// Shared by all the people's threads and the main one. The mutex guards only `chat_us`; the
// counter and the two flags are atomic and need no lock.
struct Tally {
    std::mutex mutex;
    std::vector<std::int64_t> chat_us;
    std::atomic<long> games{0};
    // Games and chat lines count only while this is set, which keeps seating and shutdown out of
    // the figures.
    std::atomic<bool> measuring{false};
    std::atomic<bool> stop{false};
};

// The one person of a room: quick play, then the plain moves that carry each game to its end.
class Person {
public:
    // Keeps a reference to the tally, and the stream is tied to `io`, so both must outlive the
    // person. Every socket call is a blocking one, so `io` is never run.
    Person(asio::io_context& io, Tally& tally, int n)
        : ws_(io)
        , tally_(tally)
        , n_(n) {}

    // Has to come first: it learns the id that later tells the person's own chat lines and seat
    // from the others'. Throws when the connection cannot be made or is lost.
    void open(int port, std::uint64_t run) {
        beast::get_lowest_layer(ws_).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        // Without this the system may hold back small writes to join them, and that delay would
        // show up in the chat times.
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
        ws_.handshake("127.0.0.1:" + std::to_string(port), "/ws");
        id_ = str(read_until("welcome"), "id");
        char account[40];
        // Makes an id in UUID form from the run and the person's number: person 1 ends in
        // "-4001-8000-000000000001". The last group alone keeps people of one run apart; the first
        // two groups change with the run. The 36 characters and the terminator fit in 40.
        std::snprintf(account, sizeof account, "%08llx-%04llx-4%03x-8%03x-%012x",
                      static_cast<unsigned long long>(run >> 32),
                      static_cast<unsigned long long>(run & 0xffff), n_ & 0xfff, 0, n_);
        send({{"t", "auth"}, {"account", account}, {"secret", std::string(64, 'b')}, {"name", "Person"}});
        read_until("me");
    }

    // Quick play, alone: returns the room's code once practice players have filled the room and the game has
    // begun. (A person who lands in a lobby another one is waiting in shares that room.)
    std::string seat_and_start() {
        send({{"t", "quick"}, {"name", "Person"}, {"lang", "en"}});
        // Reads room records until the phase is neither empty nor the lobby. `started` makes sure
        // the start is sent once, although further lobby records may follow the one that showed
        // five players.
        for (bool started = false;;) {
            const json::object room = read_until("room");
            // Remembered from whichever record carries it, since the one that ends the wait may
            // not.
            if (room.contains("code")) code_ = str(room, "code");
            const std::string phase = str(room, "phase");
            if (phase != "lobby" && !phase.empty()) return code_;
            if (!started && room.at("players").as_array().size() >= 5) {
                send({{"t", "start"}});
                started = true;
            }
        }
    }

    // The body of the person's thread, run after `seat_and_start` has returned. The stop flag is
    // seen only between messages, so a thread blocked in a read also needs `close` to wake it.
    void play() {
        while (!tally_.stop) {
            // A fresh object each time: `read` leaves it untouched for a binary or unparsable
            // message, and an empty object has no type and is passed over.
            json::object message;
            if (!read(message)) return;
            const std::string type = str(message, "t");
            if (type == "chat" && str(message, "from") == id_) heard_own(str(message, "text"));
            if (type == "room") move(message);
        }
    }

    // Called from the main thread while `play` may be blocked: shutting down both directions makes
    // the read fail, and `play` returns. The error is ignored because the connection may already
    // be gone.
    void close() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

private:
    // A write error is dropped here; a lost connection comes to light in the next `read`.
    void send(const json::object& message) {
        beast::error_code ec;
        ws_.text(true);
        ws_.write(asio::buffer(json::serialize(message)), ec);
    }
    // False means only that the connection failed. A message that is not a JSON object still
    // returns true, with `out` as it was.
    bool read(json::object& out) {
        beast::error_code ec;
        buffer_.consume(buffer_.size());
        ws_.read(buffer_, ec);
        if (ec) return false;
        if (!ws_.got_text()) return true;
        json::value v = json::parse(beast::buffers_to_string(buffer_.data()), ec);
        if (!ec && v.is_object()) out = std::move(v.as_object());
        return true;
    }
    // Messages of other types are discarded. After an unreadable message `m` still holds the
    // previous one, which has already failed the comparison, so it cannot be returned by mistake.
    json::object read_until(std::string_view type) {
        for (json::object m;;) {
            if (!read(m)) throw std::runtime_error("connection lost");
            if (str(m, "t") == type) return m;
        }
    }

    // The six characters of the prefix are followed by the send time: "bench 5000000" heard at
    // 5003200 gives 3,200 µs. What counts is whether the line comes back during the measurement,
    // not when it was sent.
    void heard_own(const std::string& text) {
        if (text.rfind("bench ", 0) != 0 || !tally_.measuring) return;
        const std::int64_t sent = std::atoll(text.c_str() + 6);
        std::lock_guard lock(tally_.mutex);
        tally_.chat_us.push_back(now_us() - sent);
    }

    // Answers one room record. What to do is read from the record itself; only the last phase and
    // the last chat time are kept between records.
    void move(const json::object& room) {
        const std::string phase = str(room, "phase");
        const json::object& you = room.at("you").as_object();
        const bool alive = !you.contains("alive") || you.at("alive").as_bool();
        // Counted on entering the phase, so several records of the same ended game add one.
        if (phase == "ended" && last_phase_ != "ended" && tally_.measuring) ++tally_.games;
        if (phase == "lobby" && last_phase_ != "lobby") send({{"t", "start"}});
        // Set after the two comparisons that need the old phase, but before the return for the
        // dead, who must still follow phases to count games and start the next.
        last_phase_ = phase;
        if (!alive) return;
        const std::string role = str(you, "role");
        // A null target means no choice has been recorded yet, so a night's later records do not
        // repeat a choice the server already shows.
        if (phase == "night" && you.contains("target") && you.at("target").is_null() && role != "citizen")
            for (const auto& p : room.at("players").as_array()) {
                const auto& e = p.as_object();
                const bool living = !e.contains("alive") || e.at("alive").as_bool();
                // Takes the first living player other than oneself; a mafia member also passes
                // over those whose shown role is mafia.
                if (str(e, "id") != id_ && living && !(role == "mafia" && str(e, "role") == "mafia")) {
                    send({{"t", "act"}, {"target", e.at("id")}});
                    break;
                }
            }
        if (phase == "day" && room.contains("turn") && str(room.at("turn").as_object(), "speaker") == id_)
            send({{"t", "turn"}, {"action", "pass"}});
        if (phase == "vote" && (!you.contains("vote") || you.at("vote").is_null()))
            send({{"t", "vote"}, {"target", nullptr}});
        // There is no timer: the line rides on an arriving record, so a second is the shortest gap
        // and quiet spells lengthen it. The dead have already returned and write nothing.
        if ((phase == "day" || phase == "vote") && now_us() - last_chat_ > 1'000'000) {
            last_chat_ = now_us();
            send({{"t", "chat"}, {"text", "bench " + std::to_string(last_chat_)}});
        }
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    Tally& tally_;
    int n_;
    std::string id_;
    std::string last_phase_;
    std::string code_;
    std::int64_t last_chat_ = 0;
};

// Takes the vector by value because `nth_element` reorders it. Of 200 samples the 99th percentile
// is index 198; `percent` must stay below 100, or the index would equal the size.
double percentile_ms(std::vector<std::int64_t> v, int percent) {
    if (v.empty()) return 0;
    const std::size_t at = v.size() * static_cast<std::size_t>(percent) / 100;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return static_cast<double>(v[at]) / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0, pid = 0, rooms = 40;
    double seconds = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        if (name == "--port")
            port = std::atoi(argv[i + 1]);
        else if (name == "--pid")
            pid = std::atoi(argv[i + 1]);
        else if (name == "--rooms")
            rooms = std::atoi(argv[i + 1]);
        else if (name == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (port <= 0 || pid <= 0 || rooms <= 0) {
        std::fprintf(stderr, "usage: gloamtide_bots_server_bench --port PORT --pid SERVER_PID [--rooms 40] "
                             "[--seconds 20]\n");
        return 2;
    }
    asio::io_context io;
    Tally tally;
    // The multiplication repeats the 32 random bits in both halves, 0xABCD1234 becoming
    // 0xABCD1234ABCD1234, so both account groups cut from it vary from run to run.
    const std::uint64_t run = std::random_device{}() * 0x100000001ULL;
    std::vector<std::unique_ptr<Person>> people;
    std::vector<std::thread> threads;
    std::vector<std::string> codes;
    try {
        // One after another, so that each takes quick play alone and gets a room of its own.
        for (int r = 0; r < rooms; ++r) {
            auto person = std::make_unique<Person>(io, tally, r + 1);
            person->open(port, run);
            codes.push_back(person->seat_and_start());
            // The raw pointer stays valid when the owner moves into `people`, because the object
            // itself does not move; `people` must keep it until the thread is joined.
            threads.emplace_back([p = person.get()] { p->play(); });
            people.push_back(std::move(person));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seating room %zu: %s\n", people.size() + 1, e.what());
        // Threads of the rooms already seated are still running, and destroying a joinable
        // `std::thread` ends the program, so they are stopped, woken and joined before returning.
        tally.stop = true;
        for (auto& p : people)
            p->close();
        for (auto& t : threads)
            t.join();
        return 1;
    }
    const auto before = thread_ticks(pid);
    const auto start = Clock::now();
    tally.measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    tally.measuring = false;
    // Measured, not taken from `seconds`, because a sleep may last longer than asked.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Read before anyone disconnects, so the cost of closing the rooms is not charged to the
    // games.
    const auto after = thread_ticks(pid);
    tally.stop = true;
    for (auto& p : people)
        p->close();
    for (auto& t : threads)
        t.join();
    long all = 0, most = 0;
    for (const auto& [tid, ticks] : after) {
        // A thread that was not there at the start is charged all its ticks, as they fell within
        // the window.
        const auto was = before.find(tid);
        const long used = ticks - (was == before.end() ? 0 : was->second);
        all += used;
        most = std::max(most, used);
    }
    // Turns ticks into seconds: at 100 ticks a second, 500 ticks over 20 s are 25 % of a core.
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    // `unique` drops only neighbouring repeats, so the codes must be sorted first. Fewer distinct
    // codes than people means that some shared a room.
    std::sort(codes.begin(), codes.end());
    const auto distinct = std::unique(codes.begin(), codes.end()) - codes.begin();
    std::printf(
        "%d people in %td rooms with practice players for %.0f s: %.2f whole games/s; server CPU %.1f %% "
        "of a core (busiest thread %.1f %%); own chat line back p50/p99 %.2f / %.2f ms (%zu lines)\n",
        rooms, distinct, elapsed, static_cast<double>(tally.games) / elapsed, 100.0 * all / tick / elapsed,
        100.0 * most / tick / elapsed, percentile_ms(tally.chat_us, 50), percentile_ms(tally.chat_us, 99),
        tally.chat_us.size());
    return 0;
}
