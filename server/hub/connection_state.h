#pragma once

// What the hub keeps for one connection. Most connections are signed in and idle, so everything here is in
// place and small, and what only some need (a wrong-code budget that has been spent from) is made when
// first needed. Requests waiting for a sign-in are the hub's, in its request queues.

#include "game/engine.h"
#include "hub/connection.h"
#include "hub/keys.h"
#include "hub/presence.h"
#include "limits/rate_limit.h"
#include "storage/storage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace gt::hub {

// Text of at most N bytes, in place; longer text is cut.
template <std::size_t N> class ShortText {
public:
    ShortText() = default;
    explicit ShortText(std::string_view text)
        : size_(static_cast<std::uint8_t>(std::min(text.size(), N))) {
        text.copy(chars_.data(), size_);
    }
    std::string_view view() const { return {chars_.data(), size_}; }

private:
    std::array<char, N> chars_{};
    std::uint8_t size_ = 0;
};

// The stored profile, as profile_from makes it: gender is "m", "f" or "", country two letters or "".
struct ProfileInPlace {
    ProfileInPlace() = default;
    explicit ProfileInPlace(const gt::storage::Profile& profile)
        : name(profile.name)
        , gender(profile.gender)
        , country(profile.country)
        , avatar(static_cast<std::uint8_t>(profile.avatar)) {}

    std::string name;
    ShortText<1> gender;
    ShortText<2> country;
    std::uint8_t avatar = 0;
};

// What the game shows of a signed-in player besides the profile.
struct Looks {
    int level = 0;
    std::string frame;
    std::string title;
    std::string photo;
};

struct ConnectionState {
    static constexpr std::int64_t NEVER = std::numeric_limits<std::int64_t>::min();

    std::uint64_t connection = 0;
    std::shared_ptr<Connection> link;
    std::string address;
    PlayerKey player{};
    AccountKey account{}; // when signed_in
    bool signed_in = false;
    bool busy = false;            // a sign-in is running; later messages wait for it
    bool sign_in_settled = false; // a sign-in has succeeded or failed here; nothing waits for one now
    bool identity_given = false;  // the game has this player's identity (given before its first request)
    gt::storage::Privacy privacy;
    Presence presence;      // as presence last looked
    ProfileInPlace profile; // as signed in; used to seat the player after an approved join
    Looks looks;
    std::int64_t friends_pushed_ms = NEVER;            // when this account's friend list last went out
    std::unique_ptr<limits::TokenBucket> failed_codes; // joins by a code that leads nowhere

    std::string account_id() const { return signed_in ? account_text(account) : std::string(); }
    std::string player_id() const { return player_text(player); }
    gt::game::Identity identity() const {
        return {account_id(), looks.level, looks.frame, looks.title, looks.photo};
    }
};

} // namespace gt::hub
