#pragma once

// What the server keeps on disk, behind one interface so that another database can take SQLite's place.
// Implementations are used from one thread at a time (the server's storage thread).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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
    virtual void save_progress(std::string_view id, std::string_view progress_json) = 0;
};

} // namespace gt::storage
