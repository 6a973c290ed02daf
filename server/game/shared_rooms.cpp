/*
 * Keeps one table of rooms shared by several threads, with two ordered sets beside it that serve
 * quick play and the room list without sorting. Each thread writes through its own view, which
 * supplies the thread number for claims and updates. A room has to be claimed before an update to
 * it counts, and forgetting it removes it from the table, the sets and its thread's count. The
 * sets hold copies of each entry's rank, so they change under the same lock as the table.
 */
#include "game/shared_rooms.h"

#include <algorithm>

namespace gt::game {

// Binds a thread number to the shared table, so the code using it cannot pass a wrong one. It
// holds a plain reference and must not outlive its owner.
class SharedRooms::View final : public RoomDirectory {
public:
    View(SharedRooms& rooms, std::size_t thread)
        : rooms_(rooms)
        , thread_(thread) {}
    bool claim(const std::string& code) override { return rooms_.claim(thread_, code); }
    void update(const RoomEntry& entry) override { rooms_.update(thread_, entry); }
    void forget(const std::string& code) override { rooms_.forget(code); }
    boost::json::array listed(std::size_t limit) const override { return rooms_.listed(limit); }
    std::optional<std::string> reserved_code() override { return rooms_.take_reserved(); }

private:
    SharedRooms& rooms_;
    std::size_t thread_;
};

// Zero threads becomes one, which keeps the modulo in `quietest_thread` from dividing by zero.
SharedRooms::SharedRooms(std::size_t threads)
    : rooms_of_thread_(std::max<std::size_t>(threads, 1)) {
    for (std::size_t n = 0; n < rooms_of_thread_.size(); ++n)
        views_.push_back(std::make_unique<View>(*this, n));
}

// Defined here because `View` is incomplete in the header, and `unique_ptr` needs the full type to
// delete it.
SharedRooms::~SharedRooms() = default;

// `thread` must be lower than the number of views built in the constructor.
RoomDirectory& SharedRooms::of(std::size_t thread) {
    return *views_[thread];
}

bool SharedRooms::claim(std::size_t thread, const std::string& code) {
    {
        std::lock_guard lock(mutex_);
        // An existing room is left untouched, so a duplicate code returns false without changing
        // its owner or the count.
        auto [it, added] = rooms_.try_emplace(code);
        if (!added) return false;
        it->second.thread = thread;
        it->second.entry.info.code = code;
        ++rooms_of_thread_[thread];
    }
    // Called after the lock is released, so a listener can call back into this class without
    // deadlocking on the mutex.
    if (heard_) heard_(code, true);
    return true;
}

void SharedRooms::add_reserved(const std::vector<std::string>& codes) {
    std::lock_guard lock(mutex_);
    reserved_.insert(reserved_.end(), codes.begin(), codes.end());
}

std::size_t SharedRooms::reserved_count() const {
    std::lock_guard lock(mutex_);
    return reserved_.size();
}

std::optional<std::string> SharedRooms::take_reserved() {
    std::lock_guard lock(mutex_);
    if (reserved_.empty()) return std::nullopt;
    // The code added last goes out first, and it leaves the list in the same locked step, so two
    // threads cannot take the same element.
    std::string code = std::move(reserved_.back());
    reserved_.pop_back();
    return code;
}

void SharedRooms::on_rooms(std::function<void(const std::string& code, bool opened)> heard) {
    // `claim` and `forget` read this without the lock, which is why it has to be set before the
    // threads run.
    heard_ = std::move(heard);
}

// The caller holds the mutex and passes the entry as it was indexed, since the erase needs the
// exact stored rank. A language left without rooms loses its key too.
void SharedRooms::unindex(const RoomEntry& entry) {
    if (entry.quick) {
        auto same = quick_.find(entry.lang);
        if (same != quick_.end()) {
            same->second.erase(entry.rank);
            if (same->second.empty()) quick_.erase(same);
        }
    }
    if (entry.open) open_.erase(entry.rank);
}

void SharedRooms::update(std::size_t thread, const RoomEntry& entry) {
    RoomEntry old;
    {
        std::lock_guard lock(mutex_);
        auto it = rooms_.find(entry.info.code);
        if (it == rooms_.end() || it->second.thread != thread) return; // never claimed by this thread
        // Must come before the entry is replaced: the old rank is known only from the old entry.
        // If a room's rank number went from 3 to 4 without this, the set would hold the room
        // twice.
        unindex(it->second.entry);
        old = std::exchange(it->second.entry, entry);
        if (entry.quick) quick_[entry.lang].insert(entry.rank);
        if (entry.open) open_.insert(entry.rank);
    }
    // `old` goes out of scope here, freed outside the lock.
}

void SharedRooms::forget(const std::string& code) {
    Room gone;
    {
        std::lock_guard lock(mutex_);
        auto it = rooms_.find(code);
        // An unknown code returns before the listener is called, so forgetting a room twice
        // reports it gone once.
        if (it == rooms_.end()) return;
        unindex(it->second.entry);
        // The count goes down for the thread that claimed the room, whichever thread makes this
        // call.
        --rooms_of_thread_[it->second.thread];
        gone = std::move(it->second);
        rooms_.erase(it);
    }
    if (heard_) heard_(code, false);
}

boost::json::array SharedRooms::listed(std::size_t limit) const {
    boost::json::array list;
    std::lock_guard lock(mutex_);
    for (const auto& [rank, code] : open_) {
        // Checked before adding, so a limit of 0 gives an empty list.
        if (list.size() >= limit) break;
        if (auto it = rooms_.find(code); it != rooms_.end()) list.push_back(it->second.entry.summary);
    }
    return list;
}

std::optional<SharedRooms::Found> SharedRooms::find(const std::string& code) const {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(code);
    if (it == rooms_.end()) return std::nullopt;
    return Found{it->second.thread, it->second.entry};
}

bool SharedRooms::contains(const std::string& code) const {
    std::lock_guard lock(mutex_);
    return rooms_.contains(code);
}

// The sets sort by number and then by code, so the first element is the best and the lowest number
// wins. A room in the asked language is taken even when another language has a lower number.
std::optional<std::size_t> SharedRooms::quick_thread(const std::string& lang, bool same_language) const {
    std::lock_guard lock(mutex_);
    const std::pair<int, std::string>* best = nullptr;
    if (auto same = quick_.find(lang); same != quick_.end() && !same->second.empty())
        best = &*same->second.begin();
    else if (!same_language)
        for (const auto& [l, ranked] : quick_)
            if (!ranked.empty() && (best == nullptr || *ranked.begin() < *best)) best = &*ranked.begin();
    if (best == nullptr) return std::nullopt;
    auto it = rooms_.find(best->second);
    return it == rooms_.end() ? std::nullopt : std::optional(it->second.thread);
}

std::size_t SharedRooms::quietest_thread(std::size_t from) const {
    std::lock_guard lock(mutex_);
    const std::size_t count = rooms_of_thread_.size();
    std::size_t best = from % count;
    for (std::size_t n = 1; n < count; ++n) {
        const std::size_t at = (from + n) % count;
        // Strictly less, so a tie keeps the thread met first. Counts of 2, 1, 1 give thread 1 when
        // `from` is 0, and thread 2 when `from` is 2.
        if (rooms_of_thread_[at] < rooms_of_thread_[best]) best = at;
    }
    return best;
}

} // namespace gt::game
