/*
 * Lends out database connections up to a fixed number, taking an idle one before opening another.
 * mutex_ guards idle_ and open_, and each connection given back wakes one waiting caller.
 */
#include "storage/pool.h"

namespace gt::storage {

Pool::Pool(Connect connect, std::size_t size)
    : connect_(std::move(connect))
    , size_(size == 0 ? 1 : size) {
    idle_.push_back(connect_());
    open_ = 1;
}

Pool::Lease Pool::lease() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty() || open_ < size_; });
    if (!idle_.empty()) {
        auto db = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(db));
    }
    // The place is counted before the lock is released, so that threads connecting at the same
    // time cannot exceed size_.
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, connect_());
    } catch (...) {
        lock.lock();
        --open_;
        returned_.notify_one();
        throw;
    }
}

void Pool::give_back(std::unique_ptr<Database> db) {
    bool broken = db->broken();
    if (broken) db.reset(); // closed outside the lock
    std::lock_guard lock(mutex_);
    if (broken)
        --open_;
    else
        idle_.push_back(std::move(db));
    returned_.notify_one();
}

} // namespace gt::storage
