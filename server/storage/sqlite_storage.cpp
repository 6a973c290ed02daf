#include "storage/sqlite_storage.h"

#include "storage/sqlite_statement.h"

#include <array>
#include <random>

namespace gt::storage {
namespace {

// Each entry moves the schema one version up; entries are never edited once released.
constexpr std::array<const char*, 1> MIGRATIONS = {
    R"sql(
CREATE TABLE accounts (
  id TEXT PRIMARY KEY,
  salt BLOB NOT NULL,
  secret_hash BLOB NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  gender TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  avatar INTEGER NOT NULL DEFAULT 0,
  tag INTEGER NOT NULL,
  show_online INTEGER NOT NULL DEFAULT 1,
  allow_join INTEGER NOT NULL DEFAULT 1,
  photo TEXT NOT NULL DEFAULT '',
  google INTEGER NOT NULL DEFAULT 0,
  created_ms INTEGER NOT NULL,
  UNIQUE (name, tag)
);
CREATE TABLE progress (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  record TEXT NOT NULL
);
)sql",
};

class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(const std::filesystem::path& file) : db_(file.string()), rng_(std::random_device{}()) {
        {
            Statement mode(db_, "PRAGMA journal_mode=WAL");
            if (!mode.step() || mode.text(0) != "wal")
                throw StorageError("cannot switch " + file.string() + " to WAL mode");
        }
        // Accounts must survive a power cut: every commit is synced.
        db_.exec("PRAGMA synchronous=FULL");
        db_.exec("PRAGMA foreign_keys=ON");
        migrate();
    }

    int schema_version() override {
        Statement version(db_, "PRAGMA user_version");
        return version.step() ? static_cast<int>(version.integer(0)) : 0;
    }

    std::optional<Account> find_account(std::string_view id) override {
        Statement select(db_, "SELECT id, salt, secret_hash, name, gender, country, avatar, tag, show_online, "
                              "allow_join, photo, google, created_ms FROM accounts WHERE id = ?1");
        select.bind(1, id);
        if (!select.step())
            return std::nullopt;
        Account account;
        account.id = select.text(0);
        account.salt = select.blob(1);
        account.secret_hash = select.blob(2);
        account.profile = {select.text(3), select.text(4), select.text(5), static_cast<int>(select.integer(6))};
        account.tag = static_cast<int>(select.integer(7));
        account.privacy = {select.integer(8) != 0, select.integer(9) != 0};
        account.photo = select.text(10);
        account.google = select.integer(11) != 0;
        account.created_ms = select.integer(12);
        return account;
    }

    int create_account(const Account& account, std::string_view progress_json) override {
        Transaction transaction(db_);
        int tag = free_tag(account.profile.name, 0);
        Statement insert(db_, "INSERT INTO accounts (id, salt, secret_hash, name, gender, country, avatar, tag, "
                              "show_online, allow_join, photo, google, created_ms) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
        insert.bind(1, account.id)
            .bind_blob(2, account.salt)
            .bind_blob(3, account.secret_hash)
            .bind(4, account.profile.name)
            .bind(5, account.profile.gender)
            .bind(6, account.profile.country)
            .bind(7, std::int64_t{account.profile.avatar})
            .bind(8, std::int64_t{tag})
            .bind(9, std::int64_t{account.privacy.show_online})
            .bind(10, std::int64_t{account.privacy.allow_join})
            .bind(11, account.photo)
            .bind(12, std::int64_t{account.google})
            .bind(13, account.created_ms);
        if (!insert.run())
            throw StorageError("account exists");
        Statement progress(db_, "INSERT INTO progress (account_id, record) VALUES (?1, ?2)");
        progress.bind(1, account.id).bind(2, progress_json);
        if (!progress.run())
            throw StorageError("progress record exists");
        transaction.commit();
        return tag;
    }

    int update_profile(std::string_view id, const Profile& profile) override {
        Transaction transaction(db_);
        int tag = free_tag(profile.name, current_tag(id), id);
        Statement update(db_, "UPDATE accounts SET name = ?2, gender = ?3, country = ?4, avatar = ?5, tag = ?6 "
                              "WHERE id = ?1");
        update.bind(1, id)
            .bind(2, profile.name)
            .bind(3, profile.gender)
            .bind(4, profile.country)
            .bind(5, std::int64_t{profile.avatar})
            .bind(6, std::int64_t{tag});
        if (!update.run())
            throw StorageError("profile update refused");
        transaction.commit();
        return tag;
    }

    void set_privacy(std::string_view id, const Privacy& privacy) override {
        Statement update(db_, "UPDATE accounts SET show_online = ?2, allow_join = ?3 WHERE id = ?1");
        update.bind(1, id).bind(2, std::int64_t{privacy.show_online}).bind(3, std::int64_t{privacy.allow_join});
        update.run();
    }

    std::string load_progress(std::string_view id) override {
        Statement select(db_, "SELECT record FROM progress WHERE account_id = ?1");
        select.bind(1, id);
        return select.step() ? select.text(0) : std::string();
    }

    void save_progress(std::string_view id, std::string_view progress_json) override {
        Statement upsert(db_, "INSERT INTO progress (account_id, record) VALUES (?1, ?2) "
                              "ON CONFLICT (account_id) DO UPDATE SET record = excluded.record");
        upsert.bind(1, id).bind(2, progress_json);
        if (!upsert.run())
            throw StorageError("no such account");
    }

private:
    void migrate() {
        int version = schema_version();
        if (version > latest_schema_version())
            throw StorageError("the database was written by a newer server (schema " + std::to_string(version) + ")");
        for (int next = version; next < latest_schema_version(); ++next) {
            Transaction transaction(db_);
            db_.exec(MIGRATIONS[static_cast<std::size_t>(next)]);
            // PRAGMA takes no bound parameters; the value is our own integer.
            db_.exec(("PRAGMA user_version = " + std::to_string(next + 1)).c_str());
            transaction.commit();
        }
    }

    int current_tag(std::string_view id) {
        Statement current(db_, "SELECT tag FROM accounts WHERE id = ?1");
        current.bind(1, id);
        if (!current.step())
            throw StorageError("no such account");
        return static_cast<int>(current.integer(0));
    }

    bool tag_taken(std::string_view name, int tag, std::string_view except_id) {
        Statement select(db_, "SELECT 1 FROM accounts WHERE name = ?1 AND tag = ?2 AND id <> ?3");
        select.bind(1, name).bind(2, std::int64_t{tag}).bind(3, except_id);
        return select.step();
    }

    // Keeps `current` when it is free for the name; otherwise draws four-digit tags, widening the range
    // by a digit whenever a popular name has filled most of it.
    int free_tag(std::string_view name, int current, std::string_view except_id = {}) {
        if (current > 0 && !tag_taken(name, current, except_id))
            return current;
        for (int low = 1000; low < 1000000000; low *= 10) {
            std::uniform_int_distribution<int> pick(low, low * 10 - 1);
            for (int attempt = 0; attempt < 32; ++attempt) {
                int tag = pick(rng_);
                if (!tag_taken(name, tag, except_id))
                    return tag;
            }
        }
        throw StorageError("no free tag");
    }

    Database db_;
    std::mt19937 rng_;
};

} // namespace

int latest_schema_version() {
    return static_cast<int>(MIGRATIONS.size());
}

std::unique_ptr<Storage> open_sqlite(const std::filesystem::path& file) {
    return std::make_unique<SqliteStorage>(file);
}

} // namespace gt::storage
