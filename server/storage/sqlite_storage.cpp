#include "storage/sqlite_storage.h"

#include "storage/sql_storage.h"
#include "storage/sqlite_database.h"

namespace gt::storage {
namespace {

// Each entry moves the schema one version up; entries are never edited once released.
constexpr Migrations MIGRATIONS = {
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
    // A sender's pictures by time: the day's quota is summed at every sign-in, however long the history.
    R"sql(
CREATE INDEX messages_pictures_sent ON messages(sender_id, created_ms) WHERE image IS NOT NULL;
)sql",
    // One report per reporter and message: repeats of the same report keep only the first.
    R"sql(
DELETE FROM reports WHERE message_id > 0 AND id NOT IN
  (SELECT MIN(id) FROM reports WHERE message_id > 0 GROUP BY reporter_id, message_id);
CREATE UNIQUE INDEX reports_once_per_message ON reports(reporter_id, message_id) WHERE message_id > 0;
)sql",
    // Finished games and who sat in them. A seat keeps the player's name as it was; deleting the account
    // clears the name and the link (see delete_account), so the others' history stays readable.
    R"sql(
CREATE TABLE games (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL,
  started_ms INTEGER NOT NULL,
  ended_ms INTEGER NOT NULL,
  winner TEXT NOT NULL,
  rounds INTEGER NOT NULL,
  with_bots INTEGER NOT NULL,
  story TEXT NOT NULL
);
CREATE TABLE game_seats (
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  seat INTEGER NOT NULL,
  account_id TEXT REFERENCES accounts(id) ON DELETE SET NULL,
  name TEXT NOT NULL,
  gender TEXT NOT NULL,
  country TEXT NOT NULL,
  avatar INTEGER NOT NULL,
  bot INTEGER NOT NULL,
  role TEXT NOT NULL,
  survived INTEGER NOT NULL,
  won INTEGER NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (game_id, seat)
);
CREATE INDEX game_seats_account ON game_seats(account_id, game_id) WHERE account_id IS NOT NULL;
CREATE TABLE game_watchers (
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  PRIMARY KEY (account_id, game_id)
);
)sql",
    // The tables several processes on one PostgreSQL database share; a SQLite server never uses them, but
    // both dialects keep the same versions.
    R"sql(
CREATE TABLE processes (
  id TEXT PRIMARY KEY,
  public_url TEXT NOT NULL,
  updated INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE rooms (
  code TEXT PRIMARY KEY,
  process TEXT NOT NULL REFERENCES processes(id),
  open INTEGER NOT NULL DEFAULT 0,
  updated INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX rooms_process ON rooms(process);
CREATE TABLE sessions (
  account TEXT PRIMARY KEY,
  process TEXT NOT NULL REFERENCES processes(id),
  show_online INTEGER NOT NULL,
  allow_join INTEGER NOT NULL,
  hosting INTEGER NOT NULL,
  is_public INTEGER NOT NULL,
  in_game INTEGER NOT NULL,
  room TEXT NOT NULL,
  host TEXT NOT NULL,
  updated INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX sessions_process ON sessions(process);
)sql",
};

std::unique_ptr<Database> connect(const std::string& file) {
    auto db = connect_sqlite(file);
    {
        Statement mode(*db, "PRAGMA journal_mode=WAL");
        if (!mode.step() || mode.text(0) != "wal")
            throw StorageError("cannot switch " + file + " to WAL mode");
    }
    // Accounts must survive a power cut: every commit is synced.
    db->exec("PRAGMA synchronous=FULL");
    db->exec("PRAGMA foreign_keys=ON");
    return db;
}

} // namespace

std::shared_ptr<Pool> connect_sqlite_store(const std::filesystem::path& file) {
    // One connection: SQLite has one writer anyway, and the storage runs on one thread.
    auto pool = std::make_shared<Pool>([file = file.string()] { return connect(file); }, 1);
    migrate(*pool->lease(), MIGRATIONS);
    return pool;
}

std::unique_ptr<Storage> open_sqlite(const std::filesystem::path& file) {
    return open_sql_storage(connect_sqlite_store(file));
}

} // namespace gt::storage
