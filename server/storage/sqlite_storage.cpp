#include "storage/sqlite_storage.h"

#include "storage/name_key.h"
#include "storage/sqlite_statement.h"
#include "storage/sqlite_tables.h"

#include <array>
#include <random>

namespace gt::storage {
namespace {

// Each entry moves the schema one version up; entries are never edited once released.
constexpr std::array<const char*, 5> MIGRATIONS = {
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
    // Friends, blocks, reports, direct messages, photos, the standing that boards sort by, and settings.
    R"sql(
ALTER TABLE accounts ADD COLUMN name_key TEXT NOT NULL DEFAULT '';
UPDATE accounts SET name_key = lower(name);
CREATE INDEX accounts_name_key ON accounts(name_key, tag);
CREATE INDEX accounts_country ON accounts(country);
ALTER TABLE progress ADD COLUMN level INTEGER NOT NULL DEFAULT 1;
ALTER TABLE progress ADD COLUMN rp INTEGER NOT NULL DEFAULT 1000;
ALTER TABLE progress ADD COLUMN rank INTEGER NOT NULL DEFAULT 0;
ALTER TABLE progress ADD COLUMN wins INTEGER NOT NULL DEFAULT 0;
ALTER TABLE progress ADD COLUMN matches INTEGER NOT NULL DEFAULT 0;
ALTER TABLE progress ADD COLUMN ranked_games INTEGER NOT NULL DEFAULT 0;
ALTER TABLE progress ADD COLUMN season_games INTEGER NOT NULL DEFAULT 0;
ALTER TABLE progress ADD COLUMN frame TEXT NOT NULL DEFAULT '';
ALTER TABLE progress ADD COLUMN title TEXT NOT NULL DEFAULT '';
CREATE INDEX progress_board ON progress(rp DESC, wins DESC, account_id) WHERE ranked_games > 0;
CREATE INDEX progress_season_board ON progress(rp DESC, wins DESC, account_id) WHERE season_games > 0;
CREATE TABLE friend_links (
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  other_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  status TEXT NOT NULL,
  PRIMARY KEY (account_id, other_id)
);
CREATE INDEX friend_links_other ON friend_links(other_id);
CREATE TABLE blocks (
  blocker_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  blocked_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_ms INTEGER NOT NULL,
  PRIMARY KEY (blocker_id, blocked_id)
);
CREATE INDEX blocks_blocked ON blocks(blocked_id);
CREATE TABLE reports (
  id INTEGER PRIMARY KEY,
  reporter_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  reported_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  reason TEXT NOT NULL,
  message_id INTEGER NOT NULL DEFAULT 0,
  created_ms INTEGER NOT NULL
);
CREATE INDEX reports_reporter ON reports(reporter_id);
CREATE INDEX reports_reported ON reports(reported_id);
CREATE TABLE messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  sender_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  receiver_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  body TEXT NOT NULL,
  image BLOB,
  created_ms INTEGER NOT NULL,
  read INTEGER NOT NULL DEFAULT 0,
  hidden INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX messages_pair ON messages(sender_id, receiver_id, id);
CREATE INDEX messages_unread ON messages(receiver_id, sender_id, read);
CREATE TABLE photos (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  data BLOB NOT NULL
);
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql",
    // The country beside the standing, so that a country board is an index range like the global one.
    R"sql(
ALTER TABLE progress ADD COLUMN country TEXT NOT NULL DEFAULT '';
UPDATE progress SET country = (SELECT country FROM accounts WHERE accounts.id = progress.account_id);
CREATE INDEX progress_country_board ON progress(country, rp DESC, wins DESC, account_id) WHERE ranked_games > 0;
)sql",
    // Search keys fold more than ASCII from now on; the keys are recomputed after this step (refold_names).
    R"sql(
SELECT 1;
)sql",
    // The Google account a player linked: one account per Google account.
    R"sql(
ALTER TABLE accounts ADD COLUMN google_subject TEXT;
CREATE UNIQUE INDEX accounts_google_subject ON accounts(google_subject) WHERE google_subject IS NOT NULL;
)sql",
};
constexpr int REFOLD_NAMES_AT = 4;

class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(const std::filesystem::path& file)
        : db_(file.string())
        , rng_(std::random_device{}()) {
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
        Statement select(db_,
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

    int create_account(const Account& account, std::string_view progress_json) override {
        Transaction transaction(db_);
        int tag = free_tag(account.profile.name, 0);
        Statement insert(db_,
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
        if (!insert.run()) throw StorageError("account exists");
        Statement progress(db_, "INSERT INTO progress (account_id, record, country) VALUES (?1, ?2, ?3)");
        progress.bind(1, account.id).bind(2, progress_json).bind(3, account.profile.country);
        if (!progress.run()) throw StorageError("progress record exists");
        transaction.commit();
        return tag;
    }

    int update_profile(std::string_view id, const Profile& profile) override {
        Transaction transaction(db_);
        int tag = free_tag(profile.name, current_tag(id), id);
        Statement update(db_,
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
        Statement country(db_, "UPDATE progress SET country = ?2 WHERE account_id = ?1");
        country.bind(1, id).bind(2, profile.country).run();
        transaction.commit();
        return tag;
    }

    void set_privacy(std::string_view id, const Privacy& privacy) override {
        Statement update(db_, "UPDATE accounts SET show_online = ?2, allow_join = ?3 WHERE id = ?1");
        update.bind(1, id)
            .bind(2, std::int64_t{privacy.show_online})
            .bind(3, std::int64_t{privacy.allow_join});
        update.run();
    }

    std::string load_progress(std::string_view id) override {
        Statement select(db_, "SELECT record FROM progress WHERE account_id = ?1");
        select.bind(1, id);
        return select.step() ? select.text(0) : std::string();
    }

    void save_progress(std::string_view id, std::string_view progress_json,
                       const Standing& standing) override {
        Statement upsert(
            db_, "INSERT INTO progress (account_id, record, level, rp, rank, wins, matches, ranked_games, "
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

    std::optional<PlayerCard> card(std::string_view id) override { return relations_.card(id); }
    Relation relation(std::string_view a, std::string_view b) override { return relations_.relation(a, b); }
    void set_relation(std::string_view a, std::string_view b, Relation relation) override {
        relations_.set_relation(a, b, relation);
    }
    std::vector<FriendRow> friend_rows(std::string_view id) override { return relations_.friend_rows(id); }
    std::vector<std::string> friend_ids(std::string_view id) override { return relations_.friend_ids(id); }
    void block(std::string_view by, std::string_view whom, std::int64_t now_ms) override {
        relations_.block(by, whom, now_ms);
    }
    void unblock(std::string_view by, std::string_view whom) override { relations_.unblock(by, whom); }
    bool blocks(std::string_view by, std::string_view whom) override { return relations_.blocks(by, whom); }
    std::vector<PlayerCard> blocked_by(std::string_view id) override { return relations_.blocked_by(id); }
    std::vector<std::string> blockers_of(std::string_view id) override { return relations_.blockers_of(id); }
    void add_report(std::string_view by, std::string_view whom, std::string_view reason,
                    std::int64_t message_id, std::int64_t now_ms) override {
        relations_.add_report(by, whom, reason, message_id, now_ms);
    }
    std::vector<PlayerCard> search(std::string_view searcher, std::string_view prefix, int tag,
                                   std::size_t limit) override {
        return relations_.search(searcher, prefix, tag, limit);
    }
    BoardPage board(BoardScope scope, std::string_view id, std::size_t limit) override {
        return boards_.board(scope, id, limit);
    }

    ChatRecord add_message(ChatRecord record, std::string_view image) override {
        return messages_.add(std::move(record), image);
    }
    std::vector<ChatRecord> history(std::string_view a, std::string_view b, std::int64_t before,
                                    std::size_t limit, bool& more) override {
        return messages_.history(a, b, before, limit, more);
    }
    int mark_read(std::string_view reader, std::string_view sender) override {
        return messages_.mark_read(reader, sender);
    }
    std::optional<ChatRecord> message(std::int64_t id) override { return messages_.find(id); }
    void hide_message(std::int64_t id) override { messages_.hide(id); }
    std::string image(std::int64_t message_id) override { return messages_.image(message_id); }

    void set_photo(std::string_view id, std::string_view version, std::string_view bytes) override {
        Transaction transaction(db_);
        Statement account(db_, "UPDATE accounts SET photo = ?2 WHERE id = ?1");
        account.bind(1, id).bind(2, version).run();
        if (db_.changes() == 0) throw StorageError("no such account");
        if (version.empty()) {
            Statement erase(db_, "DELETE FROM photos WHERE account_id = ?1");
            erase.bind(1, id).run();
        } else {
            Statement upsert(db_, "INSERT INTO photos (account_id, data) VALUES (?1, ?2) "
                                  "ON CONFLICT (account_id) DO UPDATE SET data = excluded.data");
            upsert.bind(1, id).bind_blob(2, bytes).run();
        }
        transaction.commit();
    }

    std::string photo_bytes(std::string_view id) override {
        Statement select(db_, "SELECT data FROM photos WHERE account_id = ?1");
        select.bind(1, id);
        return select.step() ? select.blob(0) : std::string();
    }

    void delete_account(std::string_view id) override {
        // Every other table names the account with ON DELETE CASCADE.
        Statement erase(db_, "DELETE FROM accounts WHERE id = ?1");
        erase.bind(1, id).run();
    }

    std::optional<std::string> account_of_google(std::string_view subject) override {
        Statement select(db_, "SELECT id FROM accounts WHERE google_subject = ?1");
        select.bind(1, subject);
        return select.step() ? std::optional<std::string>(select.text(0)) : std::nullopt;
    }

    void link_google(std::string_view id, std::string_view subject) override {
        Statement update(db_, "UPDATE accounts SET google_subject = ?2, google = 1 WHERE id = ?1");
        update.bind(1, id).bind(2, subject);
        if (!update.run()) throw StorageError("the Google account belongs to another account");
        if (db_.changes() == 0) throw StorageError("no such account");
    }

    void replace_secret(std::string_view id, std::string_view salt, std::string_view secret_hash) override {
        Statement update(db_, "UPDATE accounts SET salt = ?2, secret_hash = ?3 WHERE id = ?1");
        update.bind(1, id).bind_blob(2, salt).bind_blob(3, secret_hash).run();
        if (db_.changes() == 0) throw StorageError("no such account");
    }

    std::string setting(std::string_view key) override {
        Statement select(db_, "SELECT value FROM settings WHERE key = ?1");
        select.bind(1, key);
        return select.step() ? select.text(0) : std::string();
    }

    void set_setting(std::string_view key, std::string_view value) override {
        Statement upsert(db_, "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        upsert.bind(1, key).bind(2, value).run();
    }

    std::vector<std::string> season_players() override {
        Statement select(db_, "SELECT account_id FROM progress WHERE season_games > 0 ORDER BY account_id");
        std::vector<std::string> ids;
        while (select.step())
            ids.push_back(select.text(0));
        return ids;
    }

private:
    void migrate() {
        int version = schema_version();
        if (version > latest_schema_version())
            throw StorageError("the database was written by a newer server (schema " +
                               std::to_string(version) + ")");
        for (int next = version; next < latest_schema_version(); ++next) {
            Transaction transaction(db_);
            db_.exec(MIGRATIONS[static_cast<std::size_t>(next)]);
            if (next + 1 == REFOLD_NAMES_AT) refold_names();
            // PRAGMA takes no bound parameters; the value is our own integer.
            db_.exec(("PRAGMA user_version = " + std::to_string(next + 1)).c_str());
            transaction.commit();
        }
    }

    void refold_names() {
        std::vector<std::pair<std::string, std::string>> names;
        {
            Statement select(db_, "SELECT id, name FROM accounts");
            while (select.step())
                names.emplace_back(select.text(0), select.text(1));
        }
        for (const auto& [id, name] : names) {
            Statement update(db_, "UPDATE accounts SET name_key = ?2 WHERE id = ?1");
            update.bind(1, id).bind(2, name_key(name)).run();
        }
    }

    int current_tag(std::string_view id) {
        Statement current(db_, "SELECT tag FROM accounts WHERE id = ?1");
        current.bind(1, id);
        if (!current.step()) throw StorageError("no such account");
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
        if (current > 0 && !tag_taken(name, current, except_id)) return current;
        for (int low = 1000; low < 1000000000; low *= 10) {
            std::uniform_int_distribution<int> pick(low, low * 10 - 1);
            for (int attempt = 0; attempt < 32; ++attempt) {
                int tag = pick(rng_);
                if (!tag_taken(name, tag, except_id)) return tag;
            }
        }
        throw StorageError("no free tag");
    }

    Database db_;
    std::mt19937 rng_;
    RelationTables relations_{db_};
    MessageTables messages_{db_};
    BoardTables boards_{db_};
};

} // namespace

int latest_schema_version() {
    return static_cast<int>(MIGRATIONS.size());
}

std::unique_ptr<Storage> open_sqlite(const std::filesystem::path& file) {
    return std::make_unique<SqliteStorage>(file);
}

} // namespace gt::storage
