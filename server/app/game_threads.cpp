/*
 * Carries players' requests from the hub thread to the game thread of their room and brings the
 * outcome back. A request goes through in_order() and route(), then post() or move(), into the
 * io_context of one shard, where the engine runs and finish() hands out what it made. Reports
 * return through `to_hub` to reported(), which settles the player's record and releases requests
 * held during a move. Player records belong to the hub thread and a shard's maps to its own
 * thread; SharedRooms and three atomic counters are what both sides read. start() must come before
 * work can run, and stop() before join().
 */
#include "app/game_threads.h"

#include "game/room_code.h"
#include "game/view.h"
#include "request/profile.h"

#include <gloamtide/protocol.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <thread>
#include <unordered_set>

namespace asio = boost::asio;
namespace json = boost::json;

using gt::game::PlayerId;

namespace gt::app {
namespace {

// The pause is counted from the end of one tick to the start of the next, so a tick that takes 10
// ms is followed by another about 60 ms after it began.
constexpr auto TICK = std::chrono::milliseconds(50);
// Texts handed out before the game thread looks for those written since; every tick looks as well.
constexpr std::size_t FREE_WRITTEN_AT = 1024;

// Gives an empty view when `t` is missing or no string, so callers need no check of their own. The
// view points into `message` and must not outlive it.
std::string_view type_of(const json::object& message) {
    const json::value* t = message.if_contains("t");
    return t != nullptr && t->is_string() ? std::string_view(t->as_string()) : std::string_view();
}

} // namespace

// One game thread: its engine, and the outbox through which the engine reaches connections. Everything
// but the constructor, start, stop, join and the counters runs on the thread itself.
class GameThreads::Shard final : public gt::game::Outbox {
public:
    // Reads the owner's clock, setup and rooms, which therefore have to exist already: GameThreads
    // makes its shards in its constructor's body, after its members are built.
    Shard(GameThreads& owner, std::size_t index, gt::game::EngineOptions options)
        : owner_(owner)
        , index_(index)
        , engine_(*this, owner.clock_, options, owner.setup_.secure_random, &owner.rooms_.of(index)) {}

    void start() {
        thread_ = std::thread([this] {
            // SIGINT and SIGTERM are the hub thread's to hear (its signal set stops the server).
            sigset_t stops;
            sigemptyset(&stops);
            sigaddset(&stops, SIGINT);
            sigaddset(&stops, SIGTERM);
            pthread_sigmask(SIG_BLOCK, &stops, nullptr);
            io_.run();
        });
        // Linux takes thread names of at most 15 characters and refuses longer ones, hence the
        // cut. The prefix uses 8, which leaves room for 7 digits.
        std::string name = "gt-game-" + std::to_string(index_);
        pthread_setname_np(thread_.native_handle(), name.substr(0, 15).c_str());
        // Posted rather than called, so that the engine's first advance happens on the new thread
        // and not on the caller's.
        asio::post(io_, [this] { tick(); });
    }
    // Posted, so work queued earlier is still done first. The flag is needed besides cancel(): a
    // timer that had already expired calls its handler without an error, and tick() would arm it
    // again. With the guard gone, run() returns once nothing is left to do.
    void stop() {
        asio::post(io_, [this] {
            stopping_ = true;
            timer_.cancel();
            guard_.reset();
        });
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

    // Runs `work` for `player` (whose connection is `link`, null when dropped), then hands out what it made.
    void run(PlayerId player, std::shared_ptr<gt::hub::Connection> link, Work work, bool seating,
             std::optional<std::string> quick_lang) {
        // The link comes along with every piece of work, so the shard learns of a new or dropped
        // connection from the next request and needs no message of its own for it.
        asio::post(io_, [this, player = std::move(player), link = std::move(link), work = std::move(work),
                         seating, quick_lang = std::move(quick_lang)]() mutable {
            if (link)
                links_[player] = std::move(link);
            else
                links_.erase(player);
            work(engine_, *this);
            // A watcher keeps no seat but still hears the table.
            if (!engine_.has_seat(player) && !engine_.is_watching(player)) links_.erase(player);
            // Seat reports made during the work are already in the list, so `done` follows them.
            // The hub then knows the new room before it lowers `pending`, and has_seat() shows no
            // gap between the two.
            if (seating) reports_.push_back({Report::Kind::done, player, {}, std::move(quick_lang)});
            finish();
        });
    }

    // The player leaves this thread for a room of another; the hub hears `parted` after it.
    void part(PlayerId player) {
        asio::post(io_, [this, player = std::move(player)] {
            engine_.part(player);
            // Texts the engine queued while parting still go out in finish(), because their batch
            // holds the connection itself.
            links_.erase(player);
            reports_.push_back({Report::Kind::parted, player, {}, {}});
            finish();
        });
    }

    std::size_t rooms() const { return rooms_.load(std::memory_order_relaxed); }
    // The three counters are loaded one by one, so under play they may come from different
    // moments. Relaxed order is enough, since no other data is read on the strength of them.
    gt::game::EngineStats stats() const {
        return {rooms_.load(std::memory_order_relaxed), games_.load(std::memory_order_relaxed),
                seated_.load(std::memory_order_relaxed)};
    }

    // gt::game::Outbox
    void send(const PlayerId& to, std::string json_text) override {
        queue(to, keep(std::make_shared<const std::string>(std::move(json_text))));
    }
    void send_all(const std::vector<PlayerId>& to, const std::string& json_text) override {
        // One copy of the text is shared by all the receivers, however many there are.
        auto shared = keep(std::make_shared<const std::string>(json_text));
        for (const auto& player : to)
            queue(player, shared);
    }
    void refuse(const PlayerId& to, std::string_view code) override {
        if (owner_.setup_.metrics) owner_.setup_.metrics->count_error(code);
        queue(to, std::make_shared<const std::string>(gt::game::error_message(code)));
    }
    // An empty list removes the route but still marks the speaker as due, so that push_route()
    // clears the one their connection holds. Several changes in one piece of work end in a single
    // push, as the due speakers are a set.
    void set_voice_route(const PlayerId& speaker, std::vector<PlayerId> listeners) override {
        if (listeners.empty())
            routes_.erase(speaker);
        else
            routes_[speaker] = std::move(listeners);
        routes_due_.insert(speaker);
    }
    // Heard by the hub only once the game's last records are on their way: what it sends after (progress)
    // reaches each connection after them.
    void game_finished(const gt::game::GameResult& result) override { finished_.push_back(result); }
    void seat_changed(const PlayerId& player, const std::string& code) override {
        reports_.push_back({Report::Kind::seat, player, code, {}});
    }

    // A player's new connection: every route it speaks or listens on is built again.
    void reroute(const PlayerId& player) {
        // A built route holds connections, not player ids, so it would go on pointing at the
        // player's old connection. The search has to cover all the speakers because nothing
        // records who listens to whom the other way round.
        for (const auto& [speaker, listeners] : routes_)
            if (speaker == player || std::find(listeners.begin(), listeners.end(), player) != listeners.end())
                routes_due_.insert(speaker);
    }

private:
    struct Batch {
        // Keeps the connection alive until finish(), even if the player is taken out of `links_`
        // by then; the map's key is only a bare pointer.
        std::shared_ptr<gt::hub::Connection> link;
        std::vector<std::shared_ptr<const std::string>> texts;
    };

    void tick() {
        if (stopping_) return;
        engine_.advance();
        finish();
        free_written();
        timer_.expires_after(TICK);
        timer_.async_wait([this](boost::system::error_code ec) {
            if (!ec) tick();
        });
    }

    // A text is freed on the thread that made it, whose allocator arena it came from: freed by the network
    // threads that wrote it, every one of them waited on this thread's arena lock, and the game thread with
    // them. This thread keeps a reference until it sees that it holds the last one.
    std::shared_ptr<const std::string> keep(std::shared_ptr<const std::string> text) {
        // The extra reference taken here is what makes a count of one in free_written() mean that
        // everybody else is done with the text.
        in_flight_.push_back(text);
        return text;
    }
    // Sets the size at which finish() looks again before the next tick: with 3000 texts still
    // unwritten that is 6000, with 100 it stays at 1024.
    void free_written() {
        std::erase_if(in_flight_, [](const auto& text) { return text.use_count() == 1; });
        // Texts still waiting for slow readers are not looked at again and again.
        free_written_at_ = std::max(FREE_WRITTEN_AT, 2 * in_flight_.size());
    }

    void queue(const PlayerId& to, std::shared_ptr<const std::string> text) {
        auto link = links_.find(to);
        if (link == links_.end()) return; // a bot, or a player whose connection dropped
        // Texts for one connection gather here in the order they were made, and keep that order in
        // the single hand-over.
        Batch& batch = batches_[link->second.get()];
        if (!batch.link) batch.link = link->second;
        batch.texts.push_back(std::move(text));
    }

    void push_route(const PlayerId& speaker) {
        auto link = links_.find(speaker);
        if (link == links_.end()) return;
        auto it = routes_.find(speaker);
        // No route left means that nobody hears this speaker, which the connection is told with a
        // null route.
        if (it == routes_.end()) return link->second->set_voice_route(nullptr);
        auto route = std::make_shared<gt::hub::VoiceRoute>();
        route->speaker = speaker;
        // Listeners without a connection are left out, and so is the speaker. A listener who comes
        // back is added when reconnected() calls reroute().
        for (const auto& listener : it->second)
            if (auto target = links_.find(listener); target != links_.end() && listener != speaker)
                route->listeners.push_back(target->second);
        link->second->set_voice_route(std::move(route));
    }

    // The end of one piece of work: each connection gets its texts in one hand-over, the hub its reports.
    void finish() {
        // Texts go first, then voice routes, then the reports to the hub, so whatever the hub
        // sends in answer to a report is handed over after the texts of the work that caused it.
        for (auto& [connection, batch] : batches_)
            batch.link->send_batch(std::move(batch.texts));
        batches_.clear();
        for (const auto& speaker : routes_due_)
            push_route(speaker);
        routes_due_.clear();
        // The exchange empties the list for the next piece of work while the job takes the old one
        // along. The job holds a plain pointer to the GameThreads object, which must still exist
        // when the hub thread gets to it.
        if (!reports_.empty())
            owner_.setup_.to_hub(
                [owner = &owner_, reports = std::exchange(reports_, {})] { owner->reported(reports); });
        if (!finished_.empty() && owner_.setup_.results)
            owner_.setup_.to_hub([results = owner_.setup_.results, games = std::exchange(finished_, {})] {
                for (const auto& game : games)
                    results->game_finished(game);
            });
        // Needed when there is no `results` to tell: the games were not taken out above, and the
        // list would grow for as long as the thread runs.
        finished_.clear();
        if (in_flight_.size() >= free_written_at_) free_written();
        auto s = engine_.stats();
        rooms_.store(s.rooms, std::memory_order_relaxed);
        games_.store(s.games, std::memory_order_relaxed);
        seated_.store(s.seated, std::memory_order_relaxed);
    }

    GameThreads& owner_;
    std::size_t index_;
    asio::io_context io_{1};
    // Keeps run() from returning while the queue is empty, until stop() lets go of it.
    asio::executor_work_guard<asio::io_context::executor_type> guard_ = asio::make_work_guard(io_);
    asio::steady_timer timer_{io_};
    bool stopping_ = false;
    std::unordered_map<PlayerId, std::shared_ptr<gt::hub::Connection>> links_; // seated players' connections
    std::unordered_map<PlayerId, std::vector<PlayerId>> routes_;               // who hears each speaker
    std::unordered_set<PlayerId> routes_due_;
    std::unordered_map<gt::hub::Connection*, Batch> batches_;
    std::vector<Report> reports_;
    std::vector<gt::game::GameResult> finished_;
    std::vector<std::shared_ptr<const std::string>> in_flight_; // texts handed out, until written
    std::size_t free_written_at_ = FREE_WRITTEN_AT;
    std::atomic<std::size_t> rooms_{0}, games_{0}, seated_{0};
    // Declared after the maps and lists that its outbox calls fill, so it is built after them and
    // destroyed before them.
    gt::game::Engine engine_;
    // Must be joined before the shard is destroyed: a std::thread destroyed while joinable ends
    // the process.
    std::thread thread_;
};

// A setting of zero threads counts as one, both for the shards and for SharedRooms, so `%
// shards_.size()` never divides by zero. `rooms_` reads `setup_`, which has to stay declared
// before it.
GameThreads::GameThreads(const gt::game::Clock& clock, Setup setup)
    : clock_(clock)
    , setup_(std::move(setup))
    , rooms_(std::max<std::size_t>(setup_.threads, 1)) {
    const std::size_t count = std::max<std::size_t>(setup_.threads, 1);
    for (std::size_t n = 0; n < count; ++n) {
        gt::game::EngineOptions options = setup_.engine;
        options.seed = setup_.engine.seed + n; // each thread's rooms draw from a sequence of their own
        options.engine = static_cast<std::uint32_t>(n);
        options.engines = static_cast<std::uint32_t>(count);
        shards_.push_back(std::make_unique<Shard>(*this, n, options));
    }
}

// stop() has to come first, since a running shard arms its timer again after each tick and join()
// would wait for ever. Repeating both after an earlier stop and join does no harm: the job finds
// no thread to run it, and join() skips a joined thread.
GameThreads::~GameThreads() {
    stop();
    join();
}

void GameThreads::start() {
    for (auto& shard : shards_)
        shard->start();
}

// All the shards are asked before join() waits for the first, so they wind down side by side.
void GameThreads::stop() {
    for (auto& shard : shards_)
        shard->stop();
}

void GameThreads::join() {
    for (auto& shard : shards_)
        shard->join();
}

std::size_t GameThreads::threads() const {
    return shards_.size();
}

bool GameThreads::handles(std::string_view type) const {
    return gt::game::Engine::handles(type);
}

// The starting point moves on with every call: with three threads it goes 0, 1, 2, 0. New players'
// homes advance it as well as new rooms.
std::size_t GameThreads::quietest() {
    return rooms_.quietest_thread(next_new_++ % shards_.size());
}

// Makes the record if there is none, so callers that must not bring a forgotten player back check
// `players_` first. The reference survives other players being added, but not the erasing of this
// record.
GameThreads::Player& GameThreads::player(const PlayerId& id) {
    auto [it, added] = players_.try_emplace(id);
    if (added) it->second.home = quietest();
    return it->second;
}

void GameThreads::in_order(const PlayerId& id, std::function<void()> step) {
    Player& record = player(id);
    if (record.moving)
        record.held.push_back(std::move(step));
    else
        step();
}

void GameThreads::post(const PlayerId& id, Player& record, Work work, bool seating,
                       std::optional<std::string> quick_lang) {
    // Counted at once on the hub thread, so has_seat() already says yes while the request is on
    // its way. The matching `done` report takes it off again.
    if (seating) ++record.pending;
    shards_[record.home]->run(id, record.link, std::move(work), seating, std::move(quick_lang));
}

// Requests under way are looked at between the two questions to SharedRooms. Say nothing is found
// for "en" and the first player stays on home thread 1: a second one asking right after goes to
// thread 1 too, though their home is 2.
std::size_t GameThreads::quick_thread(const Player& record, const std::string& lang) {
    if (auto same = rooms_.quick_thread(lang, true)) return *same;
    if (auto under_way = quick_under_way_.find(lang); under_way != quick_under_way_.end())
        return under_way->second.thread;
    return rooms_.quick_thread(lang, false).value_or(record.home);
}

void GameThreads::attach(const PlayerId& player_id, std::shared_ptr<gt::hub::Connection> link) {
    // Only the record changes here; the game thread gets the link with the next work posted for
    // this player.
    player(player_id).link = std::move(link);
}

void GameThreads::set_identity(const PlayerId& id, gt::game::Identity identity) {
    // This copy stays on the hub thread so that move() can give it to the engine of the player's
    // next thread, which may not know them yet.
    player(id).identity = identity;
    in_order(id, [this, id, identity = std::move(identity)]() mutable {
        post(
            id, player(id),
            [id, identity = std::move(identity)](gt::game::Engine& engine, Shard&) mutable {
                engine.set_identity(id, std::move(identity));
            },
            false);
    });
}

void GameThreads::handle(const PlayerId& id, const json::object& message) {
    // The message is copied because the step may wait out a move, long after the caller's object
    // is gone.
    in_order(id, [this, id, message] { route(id, message); });
}

namespace {
// The hub's watch, once checked, travels as this request to the watched room's thread; no client can send
// it, since the hub answers every `watch` a client sends itself.
constexpr std::string_view CHECKED_WATCH = "watch";
} // namespace

// watch() is what builds the checked request, with all three fields filled in; at() would throw if
// one were missing.
void GameThreads::run_request(gt::game::Engine& engine, const PlayerId& id, const json::object& message) {
    if (type_of(message) == CHECKED_WATCH) {
        engine.watch(id, message.at("code").as_string(), std::string(message.at("name").as_string()),
                     message.at("friend_there").as_bool());
        return;
    }
    engine.handle(id, message);
}

void GameThreads::watch(const PlayerId& id, std::string_view typed, std::string name, bool friend_there) {
    const std::string code = gt::game::normalise_room_code(typed);
    // Written as a message so that move() can carry it to another thread in the same way as a
    // join.
    json::object request{{"t", CHECKED_WATCH}, {"code", code}, {"name", name}, {"friend_there", friend_there}};
    in_order(id, [this, id, code, request = std::move(request)] {
        Player& record = player(id);
        // A watcher's requests go where the watched room lives, as a seated player's do.
        auto room = code.empty() ? std::nullopt : rooms_.find(code);
        // With an empty code, or one that SharedRooms does not know, the request stays on the home
        // thread and that engine answers it.
        if (room && room->thread != record.home) return move(id, record, room->thread, request, std::nullopt);
        post(
            id, record, [id, request](gt::game::Engine& engine, Shard&) { run_request(engine, id, request); }, true);
    });
}

std::vector<std::string> GameThreads::room_accounts(std::string_view code) const {
    auto room = rooms_.find(gt::game::normalise_room_code(code));
    return room ? room->entry.info.accounts : std::vector<std::string>{};
}

// Picks the thread for one request. It stays at home unless quick play, a new room or a join
// points elsewhere, and a different thread means a move.
void GameThreads::route(const PlayerId& id, const json::object& message) {
    Player& record = player(id);
    const std::string_view type = type_of(message);
    std::size_t to = record.home;
    std::optional<std::string> quick_lang;
    if (type == gt::msg::QUICK) {
        auto current = record.room.empty() ? std::nullopt : rooms_.find(record.room);
        // Waiting in a public lobby already: that is where quick play leaves them.
        if (!current || !current->entry.info.is_public || !current->entry.lobby) {
            quick_lang = gt::request::profile_from(message).lang;
            to = quick_thread(record, *quick_lang);
            // Noted before the request leaves, so the next player asking in this language finds
            // it. quick_done() takes the count back when the `done` report brings the same
            // language.
            QuickUnderWay& under_way = quick_under_way_[*quick_lang];
            under_way.thread = to;
            ++under_way.requests;
        }
    } else if (type == gt::msg::CREATE) {
        to = quietest();
    } else if (type == gt::msg::JOIN) {
        const json::value* code = message.if_contains("code");
        const std::string wanted =
            code != nullptr && code->is_string() ? gt::game::normalise_room_code(code->as_string()) : "";
        auto room = wanted.empty() ? std::nullopt : rooms_.find(wanted);
        if (room && room->thread != record.home) {
            // Refused there, the player keeps the seat they have: the refusal comes from their own thread.
            if (!room->entry.refusal.empty())
                return post(
                    id, record,
                    [id, why = room->entry.refusal](gt::game::Engine&, Shard& shard) {
                        shard.refuse(id, why);
                    },
                    false);
            to = room->thread;
        }
    }
    // These are the requests answered with `done`. Quick play has to be among them, because its
    // language comes back in that report alone and its count would otherwise never fall.
    const bool seating =
        type == gt::msg::QUICK || type == gt::msg::CREATE || type == gt::msg::JOIN || type == gt::msg::LEAVE ||
        type == gt::msg::UNWATCH;
    if (to != record.home) return move(id, record, to, message, std::move(quick_lang));
    post(
        id, record, [id, message](gt::game::Engine& engine, Shard&) { engine.handle(id, message); }, seating,
        std::move(quick_lang));
}

// Takes two trips. For a move from thread 0 to 2, `pending` becomes 1 and thread 0 parts the
// player; arrived() brings it back to 0 and runs the step stored here, which sets the home to 2
// and posts the request, making it 1 until `done`.
void GameThreads::move(const PlayerId& id, Player& record, std::size_t to, json::object message,
                       std::optional<std::string> quick_lang) {
    record.moving = true;
    ++record.pending;
    shards_[record.home]->part(id);
    // Goes to the front because a move can start from a held step, with later requests still
    // waiting behind it.
    record.held.insert(record.held.begin(),
                       [this, id, to, message = std::move(message), quick_lang = std::move(quick_lang)] {
                           Player& moved = player(id);
                           moved.home = to;
                           // Read when the step runs, not when the move began, so an identity set
                           // in the meantime is the one that travels.
                           std::optional<gt::game::Identity> identity = moved.identity;
                           post(
                               id, moved,
                               [id, identity, message](gt::game::Engine& engine, Shard&) {
                                   if (identity) engine.set_identity(id, *identity);
                                   run_request(engine, id, message);
                               },
                               true, quick_lang);
                       });
}

void GameThreads::arrived(const PlayerId& id) {
    auto it = players_.find(id);
    if (it == players_.end()) return;
    // Cleared before the loop, which would otherwise stop at once and leave the held requests
    // where they are.
    it->second.moving = false;
    --it->second.pending;
    // The request that moved the player goes first, then whatever came meanwhile, until one moves them again.
    while (true) {
        // Looked up afresh each round, as the step just run may have erased the record or begun
        // another move.
        auto found = players_.find(id);
        if (found == players_.end() || found->second.moving || found->second.held.empty()) break;
        // Taken out of the list before it runs, because the step may itself put a new one at the
        // front.
        std::function<void()> step = std::move(found->second.held.front());
        found->second.held.erase(found->second.held.begin());
        step();
    }
}

void GameThreads::reported(const std::vector<Report>& reports) {
    for (const auto& report : reports) {
        // Done before the player is looked up, so the language's count falls even if the record
        // has gone.
        if (report.quick_lang) quick_done(*report.quick_lang);
        auto it = players_.find(report.player);
        if (it == players_.end()) continue;
        if (report.kind == Report::Kind::seat)
            it->second.room = report.room;
        else if (report.kind == Report::Kind::done)
            --it->second.pending;
        else
            arrived(report.player);
        forget_if_idle(report.player);
    }
}

void GameThreads::quick_done(const std::string& lang) {
    auto it = quick_under_way_.find(lang);
    // Erased at zero, so that later players are placed by the rooms that exist and not by an old
    // choice.
    if (it != quick_under_way_.end() && --it->second.requests <= 0) quick_under_way_.erase(it);
}

void GameThreads::forget_if_idle(const PlayerId& id) {
    auto it = players_.find(id);
    if (it == players_.end()) return;
    const Player& record = it->second;
    // A record with a request pending must stay, since a report still to come will look for it.
    // Once erased, the player starts again with a fresh home and no stored identity.
    if (!record.link && record.room.empty() && record.pending == 0 && !record.moving && record.held.empty())
        players_.erase(it);
}

void GameThreads::disconnected(const PlayerId& id) {
    if (!players_.contains(id)) return;
    // Cleared right away, even during a move, so that steps still held are posted without the dead
    // connection.
    player(id).link = nullptr;
    in_order(id, [this, id] {
        post(
            id, player(id), [id](gt::game::Engine& engine, Shard&) { engine.disconnected(id); }, false);
        // The work above is not counted and sends no `done`, so the check is made here for a
        // player who has no seat.
        forget_if_idle(id);
    });
}

// attach() must have stored the new connection before this: run() puts it in the shard's `links_`
// first, and reroute() then marks the routes to be built with it.
void GameThreads::reconnected(const PlayerId& id) {
    in_order(id, [this, id] {
        post(
            id, player(id),
            [id](gt::game::Engine& engine, Shard& shard) {
                shard.reroute(id);
                engine.reconnected(id);
            },
            false);
    });
}

void GameThreads::remove(const PlayerId& id) {
    if (!players_.contains(id)) return;
    player(id).link = nullptr;
    in_order(id, [this, id] {
        // Posted as seating work, so its `done` report leads to forget_if_idle() and the record
        // goes once no room is left in it.
        post(
            id, player(id), [id](gt::game::Engine& engine, Shard&) { engine.remove(id); }, true);
    });
}

// Says yes while the answer is still open, for instance between a `create` being posted and its
// `done`, so a player about to be seated is not taken for one without a seat.
bool GameThreads::has_seat(const PlayerId& id) const {
    auto it = players_.find(id);
    return it != players_.end() && (!it->second.room.empty() || it->second.pending > 0 || it->second.moving);
}

bool GameThreads::has_room(std::string_view code) const {
    const std::string normal = gt::game::normalise_room_code(code);
    return !normal.empty() && rooms_.contains(normal);
}

// Goes by the room last reported, and gives an empty RoomInfo when there is none or when that room
// has closed since.
gt::game::RoomInfo GameThreads::room_info(const PlayerId& id) const {
    auto it = players_.find(id);
    if (it == players_.end() || it->second.room.empty()) return {};
    auto room = rooms_.find(it->second.room);
    return room ? room->entry.info : gt::game::RoomInfo{};
}

gt::game::EngineStats GameThreads::stats() const {
    gt::game::EngineStats total;
    for (const auto& shard : shards_) {
        auto s = shard->stats();
        total.rooms += s.rooms;
        total.games += s.games;
        total.seated += s.seated;
    }
    return total;
}

} // namespace gt::app
