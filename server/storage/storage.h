#pragma once

// What the server keeps on disk, behind one interface so that another database can take SQLite's place.
// Implementations may be called from several threads; each call leases one connection of its own.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gt::storage {

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Profile {
    std::string name;
    std::string gender;  // "m", "f" or ""
    std::string country; // two-letter code or ""
    int avatar = 0;      // 0..15
};

struct Privacy {
    bool show_online = true;
    bool allow_join = true;
};

struct Account {
    std::string id;          // 8-4-4-4-12 lower-case hex
    std::string salt;        // raw bytes
    std::string secret_hash; // raw bytes; the secret itself is never stored
    Profile profile;
    Privacy privacy;
    int tag = 0; // unique among accounts with the same name
    std::string photo;
    bool google = false;
    std::int64_t created_ms = 0;
};

// What leaderboards and friend lists show of a player's progress, kept beside the record so that boards
// can be sorted by an index instead of reading every record.
struct Standing {
    int level = 1;
    int rp = 1000;
    int rank = 0;
    int wins = 0;
    int matches = 0;
    int ranked_games = 0; // ever; 0 keeps the player off the boards
    int season_games = 0; // ranked games in the current season
    std::string frame;
    std::string title;
};

// One other player as friend lists, search results and boards show them.
struct PlayerCard {
    std::string id;
    Profile profile;
    Privacy privacy;
    int tag = 0;
    std::string photo;
    Standing standing;
};

enum class Relation { none, friends, incoming, outgoing };

struct FriendRow {
    PlayerCard card;
    Relation relation = Relation::none;
    int unread = 0; // messages from them not yet read
};

// A board is read in one of these scopes; `country` and `friends` narrow it around one player.
enum class BoardScope { global, season, country, friends };

struct BoardPage {
    std::vector<PlayerCard> rows; // best first
    int place = 0;                // the player's place in the scope, 0 when not on the board
};

struct ChatRecord {
    std::int64_t id = 0;
    std::string sender;
    std::string receiver;
    std::string body;
    bool image = false;
    std::int64_t created_ms = 0;
    bool read = false;
    bool hidden = false;
};

// One seat of a finished game as it was: the name and looks of that day, not the account's today.
struct GameSeatRecord {
    int seat = 0;
    std::string account; // "" for a practice player, a guest, or a deleted account
    std::string name;    // "" once the account was deleted
    std::string gender;
    std::string country;
    int avatar = 0;
    bool bot = false;
    std::string role;
    bool survived = false;
    bool won = false;
    bool deleted = false; // the account was deleted since
};

struct GameRecord {
    std::int64_t id = 0;
    std::string code;
    std::int64_t started_ms = 0;
    std::int64_t ended_ms = 0;
    std::string winner;
    int rounds = 0;
    bool with_bots = false;
    std::vector<GameSeatRecord> seats; // in seat order
    std::string story;                 // the nights, days and departures as JSON text
    std::vector<std::string> watchers; // accounts that watched it to the end
};

class Storage {
public:
    virtual ~Storage() = default;

    virtual int schema_version() = 0;
    virtual std::optional<Account> find_account(std::string_view id) = 0;
    // Inserts the account with a tag unique for its name, and its first progress record. Returns the tag.
    // Throws StorageError, also when the id is taken.
    virtual int create_account(const Account& account, std::string_view progress_json) = 0;
    // Stores the profile fields. The tag stays when it is still unique for the new name; otherwise the
    // account gets a new one. Returns the tag.
    virtual int update_profile(std::string_view id, const Profile& profile) = 0;
    virtual void set_privacy(std::string_view id, const Privacy& privacy) = 0;
    // The progress record as JSON text, "" when the account has none.
    virtual std::string load_progress(std::string_view id) = 0;
    // Stores the record and, beside it, the standing that boards are sorted by (one transaction).
    virtual void save_progress(std::string_view id, std::string_view progress_json,
                               const Standing& standing = {}) = 0;

    // Players as others see them; nullopt for an unknown id.
    virtual std::optional<PlayerCard> card(std::string_view id) = 0;

    // Relations. `relation(a, b)` is b as seen by a. `set_relation` writes both sides at once:
    // friends, or a request from a to b (outgoing for a, incoming for b), or none.
    virtual Relation relation(std::string_view a, std::string_view b) = 0;
    virtual void set_relation(std::string_view a, std::string_view b, Relation relation) = 0;
    virtual std::vector<FriendRow> friend_rows(std::string_view id) = 0;
    virtual std::vector<std::string> friend_ids(std::string_view id) = 0; // accepted friends only

    // Blocks: a block also ends friendship and pending requests between the two.
    virtual void block(std::string_view by, std::string_view whom, std::int64_t now_ms) = 0;
    virtual void unblock(std::string_view by, std::string_view whom) = 0;
    virtual bool blocks(std::string_view by, std::string_view whom) = 0;
    virtual std::vector<PlayerCard> blocked_by(std::string_view id) = 0;
    virtual std::vector<std::string> blockers_of(std::string_view id) = 0; // who blocked `id`

    // `reason` is one of the fixed reasons; `message_id` 0 when a player, not a message, is reported.
    // False, and nothing stored, when `by` has reported that message before.
    virtual bool add_report(std::string_view by, std::string_view whom, std::string_view reason,
                            std::int64_t message_id, std::int64_t now_ms) = 0;

    // Names starting with `prefix` (case-insensitive for ASCII letters), or exactly name and tag when
    // `tag` > 0; never `searcher` nor anyone either of them blocked.
    virtual std::vector<PlayerCard> search(std::string_view searcher, std::string_view prefix, int tag,
                                           std::size_t limit) = 0;

    // Up to `limit` ranked players of the scope, best rating first (ties: more wins, then the older account),
    // and the place of `id` in it.
    virtual BoardPage board(BoardScope scope, std::string_view id, std::size_t limit) = 0;

    // Direct messages. `image` holds the picture's bytes for a picture message, else "".
    virtual ChatRecord add_message(ChatRecord record, std::string_view image) = 0;
    // Up to `limit` messages between a and b with ids below `before` (0: the newest), oldest first;
    // `more` tells whether still older ones exist.
    virtual std::vector<ChatRecord> history(std::string_view a, std::string_view b, std::int64_t before,
                                            std::size_t limit, bool& more) = 0;
    // Marks what `sender` wrote to `reader` as read; returns how many changed.
    virtual int mark_read(std::string_view reader, std::string_view sender) = 0;
    virtual std::optional<ChatRecord> message(std::int64_t id) = 0;
    virtual void hide_message(std::int64_t id) = 0;
    // The picture of a message that is not hidden, "" otherwise.
    virtual std::string image(std::int64_t message_id) = 0;
    // The bytes of the pictures `sender` sent from `since_ms` on that are still kept (for daily quotas).
    virtual std::int64_t picture_bytes_since(std::string_view sender, std::int64_t since_ms) = 0;

    // The player's photo: `version` becomes the account's `photo`; "" removes it.
    virtual void set_photo(std::string_view id, std::string_view version, std::string_view bytes) = 0;
    virtual std::string photo_bytes(std::string_view id) = 0;

    // Removes the account and everything that names it (a linked Google account is free again).
    virtual void delete_account(std::string_view id) = 0;

    // Google sign-in. The account a Google account (its `sub`) is linked to, if any.
    virtual std::optional<std::string> account_of_google(std::string_view subject) = 0;
    // Links the account to the Google account (replacing an earlier link) and sets `google`.
    // Throws StorageError when another account holds that Google account, or when there is no such account.
    virtual void link_google(std::string_view id, std::string_view subject) = 0;
    // A new secret for the account (restoring it on a new device); the old one stops working.
    // Throws StorageError when there is no such account.
    virtual void replace_secret(std::string_view id, std::string_view salt, std::string_view secret_hash) = 0;

    // Finished games. `add_game` stores the game and its seats at once and returns its id.
    virtual std::int64_t add_game(const GameRecord& game) = 0;
    // Up to `limit` games `account` sat in or watched to the end, with ids below `before` (0: the newest),
    // newest first, without their stories; `more` tells whether still older ones exist.
    virtual std::vector<GameRecord> games_of(std::string_view account, std::int64_t before, std::size_t limit,
                                             bool& more) = 0;
    // The whole game with its story; nullopt for an unknown id.
    virtual std::optional<GameRecord> game(std::int64_t id) = 0;

    // Small server-wide values (the current season and when it ends).
    virtual std::string setting(std::string_view key) = 0;
    virtual void set_setting(std::string_view key, std::string_view value) = 0;
    // Accounts that played a ranked game in the current season.
    virtual std::vector<std::string> season_players() = 0;
};

} // namespace gt::storage
