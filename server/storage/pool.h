#pragma once

// A fixed number of connections shared by the threads that use the storage. A caller leases one for a
// whole operation (a transaction never spans two connections) and waits when all are out; a connection
// that broke is dropped when it comes back and a fresh one is opened in its place on the next lease.

#include "storage/sql.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace gt::storage {

class Pool {
public:
    using Connect = std::function<std::unique_ptr<Database>()>;

    // Opens the first connection at once, so that a wrong address fails at start; the rest on demand.
    Pool(Connect connect, std::size_t size);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Database> db)
            : pool_(&pool)
            , db_(std::move(db)) {}
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (db_) pool_->give_back(std::move(db_));
        }
        Database& operator*() const { return *db_; }
        Database* operator->() const { return db_.get(); }

    private:
        Pool* pool_;
        std::unique_ptr<Database> db_;
    };

    Lease lease();
    std::size_t size() const { return size_; }

private:
    void give_back(std::unique_ptr<Database> db);

    Connect connect_;
    std::size_t size_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Database>> idle_;
    std::size_t open_ = 0; // leased and idle together
};

} // namespace gt::storage
