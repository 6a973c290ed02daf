/*
 * Implements Storage over a pool of SQL connections and steps the database schema forward. Each
 * call leases a connection for its own duration and either runs its queries here or hands the
 * connection to one of the small table classes. Changes that touch several tables run in a
 * transaction, and a refused write is usually turned into a StorageError that leaves before the
 * commit. The pool and the random generator for name tags are the state shared between calls, and
 * the generator has its own lock. The schema has to be migrated before the storage is opened.
 */
#include "storage/sql_storage.h"

#include "storage/name_key.h"
#include "storage/sql_tables.h"

#include <mutex>
#include <random>

namespace gt::storage {
namespace {

// Recomputes each name_key in C++, because the folding lives in name_key() and SQL cannot do it.
// Stored keys must come from the same function that search applies to its input, or lookups miss.
void refold_names(Database& db) {
    std::vector<std::pair<std::string, std::string>> names;
    {
        // The inner scope destroys the select before the first update, so accounts is not changed
        // while it is still being read on the same connection.
        Statement select(db, "SELECT id, name FROM accounts");
        while (select.step())
            names.emplace_back(select.text(0), select.text(1));
    }
    for (const auto& [id, name] : names) {
        Statement update(db, "UPDATE accounts SET name_key = ?2 WHERE id = ?1");
        update.bind(1, id).bind(2, name_key(name)).run();
    }
}

class SqlStorage final : public Storage {
public:
    explicit SqlStorage(std::shared_ptr<Pool> pool)
        : pool_(std::move(pool))
        , rng_(std::random_device{}()) {}

    int schema_version() override { return pool_->lease()->schema_version(); }

    // Columns are read by position, so the SELECT list and the indexes below must change together.
    // An unknown id gives nullopt and does not throw.
    std::optional<Account> find_account(std::string_view id) override {
        auto db = pool_->lease();
        Statement select(*db,
                         "SELECT id, salt, secret_hash, name, gender, country, avatar, tag, show_online, "
                         "allow_join, photo, google, created_ms FROM accounts WHERE id = ?1");
        select.bind(1, id);
        if (!select.step()) return std::nullopt;
        Account account;
        account.id = select.text(0);
        account.salt = select.blob(1);
        account.secret_hash = select.blob(2);
        account.profile = {select.text(3), select.text(4), select.text(5),
                           static_cast<int>(select.integer(6))};
        account.tag = static_cast<int>(select.integer(7));
        account.privacy = {select.integer(8) != 0, select.integer(9) != 0};
        account.photo = select.text(10);
        account.google = select.integer(11) != 0;
        account.created_ms = select.integer(12);
        return account;
    }

    // Stores the account and its progress row together, so a failure in the second insert does not
    // leave an account without progress. Returns the tag that was drawn; account.tag is not read.
    int create_account(const Account& account, std::string_view progress_json) override {
        auto db = pool_->lease();
        Transaction transaction(*db);
        // A current tag of 0 means there is none to keep, so free_tag goes straight to drawing
        // one.
        int tag = free_tag(*db, account.profile.name, 0);
        Statement insert(*db,
                         "INSERT INTO accounts (id, salt, secret_hash, name, gender, country, avatar, tag, "
                         "show_online, allow_join, photo, google, created_ms, name_key) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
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
            .bind(13, account.created_ms)
            .bind(14, name_key(account.profile.name));
        // False means a constraint refused the row, which is reported here as an existing account;
        // other database errors are thrown by run() itself.
        if (!insert.run()) throw StorageError("account exists");
        // Only the record and the country are given; the remaining columns take whatever the
        // schema sets for them. The country is a copy of the one in accounts, and update_profile
        // keeps the two equal.
        Statement progress(*db, "INSERT INTO progress (account_id, record, country) VALUES (?1, ?2, ?3)");
        progress.bind(1, account.id).bind(2, progress_json).bind(3, account.profile.country);
        if (!progress.run()) throw StorageError("progress record exists");
        transaction.commit();
        return tag;
    }

    // Returns the tag after the change, which can differ from the old one. A player with tag 4821
    // who takes the name Ann keeps 4821 unless another Ann already has it, in which case a new tag
    // is drawn.
    int update_profile(std::string_view id, const Profile& profile) override {
        auto db = pool_->lease();
        Transaction transaction(*db);
        // current_tag runs first and throws for an unknown id, so the update below works on an
        // account that was just found. Passing id as the exception stops the account's own row
        // from counting as a clash when the name stays the same.
        int tag = free_tag(*db, profile.name, current_tag(*db, id), id);
        Statement update(*db,
                         "UPDATE accounts SET name = ?2, gender = ?3, country = ?4, avatar = ?5, tag = ?6, "
                         "name_key = ?7 WHERE id = ?1");
        update.bind(1, id)
            .bind(2, profile.name)
            .bind(3, profile.gender)
            .bind(4, profile.country)
            .bind(5, std::int64_t{profile.avatar})
            .bind(6, std::int64_t{tag})
            .bind(7, name_key(profile.name));
        if (!update.run()) throw StorageError("profile update refused");
        Statement country(*db, "UPDATE progress SET country = ?2 WHERE account_id = ?1");
        country.bind(1, id).bind(2, profile.country).run();
        transaction.commit();
        return tag;
    }

    // An unknown id matches no row and the call ends quietly, unlike set_photo or replace_secret,
    // which check the count of changed rows.
    void set_privacy(std::string_view id, const Privacy& privacy) override {
        auto db = pool_->lease();
        Statement update(*db, "UPDATE accounts SET show_online = ?2, allow_join = ?3 WHERE id = ?1");
        update.bind(1, id)
            .bind(2, std::int64_t{privacy.show_online})
            .bind(3, std::int64_t{privacy.allow_join});
        update.run();
    }

    // A missing row gives an empty string, so the caller cannot tell it from an empty record.
    std::string load_progress(std::string_view id) override {
        auto db = pool_->lease();
        Statement select(*db, "SELECT record FROM progress WHERE account_id = ?1");
        select.bind(1, id);
        return select.step() ? select.text(0) : std::string();
    }

    // Writes the JSON record together with the standing columns that cards, boards and
    // season_players query, so both move in one statement. The country is taken from accounts on a
    // first insert; on a conflict it is left alone, because update_profile maintains it.
    void save_progress(std::string_view id, std::string_view progress_json,
                       const Standing& standing) override {
        auto db = pool_->lease();
        Statement upsert(
            *db, "INSERT INTO progress (account_id, record, level, rp, rank, wins, matches, ranked_games, "
                 "season_games, frame, title, country) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                 "?11, (SELECT country FROM accounts WHERE id = ?1)) "
                 "ON CONFLICT (account_id) DO UPDATE SET record = excluded.record, level = excluded.level, "
                 "rp = excluded.rp, rank = excluded.rank, wins = excluded.wins, "
                 "matches = excluded.matches, ranked_games = excluded.ranked_games, "
                 "season_games = excluded.season_games, frame = excluded.frame, title = excluded.title");
        upsert.bind(1, id).bind(2, progress_json).bind(3, std::int64_t{standing.level});
        upsert.bind(4, std::int64_t{standing.rp}).bind(5, std::int64_t{standing.rank});
        upsert.bind(6, std::int64_t{standing.wins}).bind(7, std::int64_t{standing.matches});
        upsert.bind(8, std::int64_t{standing.ranked_games}).bind(9, std::int64_t{standing.season_games});
        upsert.bind(10, standing.frame).bind(11, standing.title);
        if (!upsert.run()) throw StorageError("no such account");
    }

    // In this and the following forwarding calls the lease is a temporary that lasts until the end
    // of the full expression, so the connection is held while the table object works and given up
    // once the result has been built. Storing the table object in a variable would let it outlive
    // its connection's lease.
    std::optional<PlayerCard> card(std::string_view id) override {
        return RelationTables(*pool_->lease()).card(id);
    }
    Relation relation(std::string_view a, std::string_view b) override {
        return RelationTables(*pool_->lease()).relation(a, b);
    }
    void set_relation(std::string_view a, std::string_view b, Relation relation) override {
        RelationTables(*pool_->lease()).set_relation(a, b, relation);
    }
    std::vector<FriendRow> friend_rows(std::string_view id) override {
        return RelationTables(*pool_->lease()).friend_rows(id);
    }
    std::vector<std::string> friend_ids(std::string_view id) override {
        return RelationTables(*pool_->lease()).friend_ids(id);
    }
    void block(std::string_view by, std::string_view whom, std::int64_t now_ms) override {
        RelationTables(*pool_->lease()).block(by, whom, now_ms);
    }
    void unblock(std::string_view by, std::string_view whom) override {
        RelationTables(*pool_->lease()).unblock(by, whom);
    }
    bool blocks(std::string_view by, std::string_view whom) override {
        return RelationTables(*pool_->lease()).blocks(by, whom);
    }
    std::vector<PlayerCard> blocked_by(std::string_view id) override {
        return RelationTables(*pool_->lease()).blocked_by(id);
    }
    std::vector<std::string> blockers_of(std::string_view id) override {
        return RelationTables(*pool_->lease()).blockers_of(id);
    }
    bool add_report(std::string_view by, std::string_view whom, std::string_view reason,
                    std::int64_t message_id, std::int64_t now_ms) override {
        return RelationTables(*pool_->lease()).add_report(by, whom, reason, message_id, now_ms);
    }
    std::vector<PlayerCard> search(std::string_view searcher, std::string_view prefix, int tag,
                                   std::size_t limit) override {
        return RelationTables(*pool_->lease()).search(searcher, prefix, tag, limit);
    }
    BoardPage board(BoardScope scope, std::string_view id, std::size_t limit) override {
        return BoardTables(*pool_->lease()).board(scope, id, limit);
    }

    ChatRecord add_message(ChatRecord record, std::string_view image) override {
        return MessageTables(*pool_->lease()).add(std::move(record), image);
    }
    std::vector<ChatRecord> history(std::string_view a, std::string_view b, std::int64_t before,
                                    std::size_t limit, bool& more) override {
        return MessageTables(*pool_->lease()).history(a, b, before, limit, more);
    }
    int mark_read(std::string_view reader, std::string_view sender) override {
        return MessageTables(*pool_->lease()).mark_read(reader, sender);
    }
    std::optional<ChatRecord> message(std::int64_t id) override {
        return MessageTables(*pool_->lease()).find(id);
    }
    void hide_message(std::int64_t id) override { MessageTables(*pool_->lease()).hide(id); }
    std::string image(std::int64_t message_id) override {
        return MessageTables(*pool_->lease()).image(message_id);
    }
    std::int64_t picture_bytes_since(std::string_view sender, std::int64_t since_ms) override {
        return MessageTables(*pool_->lease()).picture_bytes_since(sender, since_ms);
    }

    // The version goes into accounts, where cards read it, and the bytes into photos; one
    // transaction keeps them in step. An empty version removes the picture, and bytes is then
    // ignored.
    void set_photo(std::string_view id, std::string_view version, std::string_view bytes) override {
        auto db = pool_->lease();
        Transaction transaction(*db);
        Statement account(*db, "UPDATE accounts SET photo = ?2 WHERE id = ?1");
        account.bind(1, id).bind(2, version).run();
        // An update that matches nothing still succeeds, so the row count is what reveals an
        // unknown id, before photos is touched.
        if (account.changes() == 0) throw StorageError("no such account");
        if (version.empty()) {
            Statement erase(*db, "DELETE FROM photos WHERE account_id = ?1");
            erase.bind(1, id).run();
        } else {
            Statement upsert(*db, "INSERT INTO photos (account_id, data) VALUES (?1, ?2) "
                                  "ON CONFLICT (account_id) DO UPDATE SET data = excluded.data");
            upsert.bind(1, id).bind_blob(2, bytes).run();
        }
        transaction.commit();
    }

    std::string photo_bytes(std::string_view id) override {
        auto db = pool_->lease();
        Statement select(*db, "SELECT data FROM photos WHERE account_id = ?1");
        select.bind(1, id);
        return select.step() ? select.blob(0) : std::string();
    }

    void delete_account(std::string_view id) override {
        auto db = pool_->lease();
        Transaction transaction(*db);
        // This must come before the delete: the seats are found by account id, and deleting the
        // account sets that reference to NULL, after which its name and looks could no longer be
        // traced.
        GameTables(*db).forget(id);
        // Every other table names the account with ON DELETE CASCADE (game seats: SET NULL).
        Statement erase(*db, "DELETE FROM accounts WHERE id = ?1");
        erase.bind(1, id).run();
        transaction.commit();
    }

    std::optional<std::string> account_of_google(std::string_view subject) override {
        auto db = pool_->lease();
        Statement select(*db, "SELECT id FROM accounts WHERE google_subject = ?1");
        select.bind(1, subject);
        return select.step() ? std::optional<std::string>(select.text(0)) : std::nullopt;
    }

    // Two failures are told apart: a refused update means the subject is already linked elsewhere,
    // while an accepted update that changed no row means the id is unknown.
    void link_google(std::string_view id, std::string_view subject) override {
        auto db = pool_->lease();
        Statement update(*db, "UPDATE accounts SET google_subject = ?2, google = 1 WHERE id = ?1");
        update.bind(1, id).bind(2, subject);
        if (!update.run()) throw StorageError("the Google account belongs to another account");
        if (update.changes() == 0) throw StorageError("no such account");
    }

    // Salt and hash change in one statement, so no reader sees a new salt beside an old hash.
    void replace_secret(std::string_view id, std::string_view salt, std::string_view secret_hash) override {
        auto db = pool_->lease();
        Statement update(*db, "UPDATE accounts SET salt = ?2, secret_hash = ?3 WHERE id = ?1");
        update.bind(1, id).bind_blob(2, salt).bind_blob(3, secret_hash).run();
        if (update.changes() == 0) throw StorageError("no such account");
    }

    std::int64_t add_game(const GameRecord& game) override { return GameTables(*pool_->lease()).add(game); }
    std::vector<GameRecord> games_of(std::string_view account, std::int64_t before, std::size_t limit,
                                     bool& more) override {
        return GameTables(*pool_->lease()).of(account, before, limit, more);
    }
    std::optional<GameRecord> game(std::int64_t id) override { return GameTables(*pool_->lease()).find(id); }

    // A key that was never set and a key set to an empty value both read as an empty string.
    std::string setting(std::string_view key) override {
        auto db = pool_->lease();
        Statement select(*db, "SELECT value FROM settings WHERE key = ?1");
        select.bind(1, key);
        return select.step() ? select.text(0) : std::string();
    }

    void set_setting(std::string_view key, std::string_view value) override {
        auto db = pool_->lease();
        Statement upsert(*db, "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        upsert.bind(1, key).bind(2, value).run();
    }

    // Relies on the season_games column written by save_progress, not on the JSON record. The
    // fixed order by id makes repeated calls comparable.
    std::vector<std::string> season_players() override {
        auto db = pool_->lease();
        Statement select(*db, "SELECT account_id FROM progress WHERE season_games > 0 ORDER BY account_id");
        std::vector<std::string> ids;
        while (select.step())
            ids.push_back(select.text(0));
        return ids;
    }

private:
    static int current_tag(Database& db, std::string_view id) {
        Statement current(db, "SELECT tag FROM accounts WHERE id = ?1");
        current.bind(1, id);
        if (!current.step()) throw StorageError("no such account");
        return static_cast<int>(current.integer(0));
    }

    // Tags are unique per exact name, not per name_key. For a new account except_id is empty and
    // excludes nobody. It has to reach SQL as '' and not NULL, because a comparison with NULL is
    // never true and each tag would then look free.
    static bool tag_taken(Database& db, std::string_view name, int tag, std::string_view except_id) {
        Statement select(db, "SELECT 1 FROM accounts WHERE name = ?1 AND tag = ?2 AND id <> ?3");
        select.bind(1, name).bind(2, std::int64_t{tag}).bind(3, except_id);
        return select.step();
    }

    // Keeps `current` when it is free for the name; otherwise draws four-digit tags, widening the range
    // by a digit whenever a popular name has filled most of it.
    int free_tag(Database& db, std::string_view name, int current, std::string_view except_id = {}) {
        if (current > 0 && !tag_taken(db, name, current, except_id)) return current;
        // Ranges run from 1000-9999 up to 100000000-999999999, six in all, and the largest value
        // still fits a 32-bit int. With 8100 of the 9000 four-digit tags taken, 32 draws still
        // find a free one about 97 times in 100; after that the next range is tried. At most 192
        // draws are made before giving up.
        for (int low = 1000; low < 1000000000; low *= 10) {
            for (int attempt = 0; attempt < 32; ++attempt) {
                int tag = draw(low, low * 10 - 1);
                if (!tag_taken(db, name, tag, except_id)) return tag;
            }
        }
        throw StorageError("no free tag");
    }

    // Both bounds are inclusive. The lock covers just the draw, since the generator changes its
    // state with each number.
    int draw(int low, int high) {
        std::lock_guard lock(rng_mutex_);
        return std::uniform_int_distribution<int>(low, high)(rng_);
    }

    std::shared_ptr<Pool> pool_;
    std::mutex rng_mutex_; // the pool lets several threads in at once
    std::mt19937 rng_;
};

} // namespace

// Step n runs migrations[n] and takes the schema from version n to n + 1, so the list needs an
// entry for each version below the latest. From version 3 with 5 as the latest, the first pass
// runs entry 3, the second entry 4, and the third finds 5 and returns. The version is read again
// on each pass because another server may have moved it between two transactions.
void migrate(Database& db, const Migrations& migrations) {
    for (;;) {
        // The lock first, then the version under it: a server that waited sees the steps another one made.
        Transaction transaction(db);
        db.lock_schema();
        int version = db.schema_version();
        if (version > latest_schema_version())
            throw StorageError("the database was written by a newer server (schema " +
                               std::to_string(version) + ")");
        // Leaves without a commit, as this pass has written nothing.
        if (version == latest_schema_version()) return;
        db.exec(migrations[static_cast<std::size_t>(version)]);
        // The refold runs in the same transaction as its step, so the version cannot reach
        // REFOLD_NAMES_AT while old keys are still stored.
        if (version + 1 == REFOLD_NAMES_AT) refold_names(db);
        db.set_schema_version(version + 1);
        transaction.commit();
    }
}

std::unique_ptr<Storage> open_sql_storage(std::shared_ptr<Pool> pool) {
    return std::make_unique<SqlStorage>(std::move(pool));
}

} // namespace gt::storage
