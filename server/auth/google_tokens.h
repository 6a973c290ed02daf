#pragma once

// Google ID tokens as the sign-in page posts them: checked against Google's keys and our client id, bound
// to one link by their nonce, and accepted once. Used from one thread (the sign-in thread).

#include "auth/id_token.h"
#include "auth/key_cache.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gt::auth {

struct TokenVerdict {
    bool ok = false;
    std::string subject; // the Google account, when ok
    std::string reason;  // why not, for the log (never the token itself)
};

class GoogleTokens {
public:
    GoogleTokens(TokenRules rules, KeyCache keys)
        : rules_(std::move(rules))
        , keys_(std::move(keys)) {}

    // `now_s` is Unix time in seconds.
    TokenVerdict check(std::string_view token, std::string_view nonce, std::int64_t now_s);

    const KeyCache& keys() const { return keys_; }

private:
    void forget_expired(std::int64_t now_s);

    TokenRules rules_;
    KeyCache keys_;
    // Sign-ins already accepted, by the SHA-256 of what their token says (issuer, subject, time of issue,
    // nonce), until they expire: a token is a credential and never kept, and another spelling of the same
    // token is no new sign-in.
    std::unordered_map<std::string, std::int64_t> used_;
    std::int64_t last_sweep_s_ = 0;
};

} // namespace gt::auth
