#pragma once

// OpenID Connect ID tokens (JWS compact form, RS256): reading one and checking it against the issuer's keys,
// the expected issuer, audience and authorized party, its time window and the nonce it must carry.

#include "auth/key_set.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gt::auth {

inline constexpr std::size_t ID_TOKEN_MAX = 8192; // Google's are about 1 kB

struct TokenRules {
    std::string audience;             // the client id
    std::vector<std::string> issuers; // any one of them
    std::int64_t skew_s = 60;         // clock difference allowed on `exp` and `iat`
};

struct ParsedToken {
    std::string key_id;
    std::string signed_text; // header and payload as sent, joined by '.'
    std::string signature;
    std::string payload_json;
};

enum class TokenFault {
    none,
    malformed,
    unknown_key,
    bad_signature,
    wrong_issuer,
    wrong_audience,
    wrong_presenter, // `azp` is not our client id
    expired,
    issued_in_future,
    wrong_nonce,
    no_subject,
};
std::string_view fault_name(TokenFault fault);

struct TokenClaims {
    std::string issuer;
    std::string subject;
    std::int64_t issued_s = 0;
    std::int64_t expires_s = 0;
};

struct TokenCheck {
    TokenFault fault = TokenFault::malformed;
    TokenClaims claims; // filled when `fault` is none
};

// None unless the token has three base64url parts, a JSON header naming RS256 and a key id, and fits
// ID_TOKEN_MAX.
std::optional<ParsedToken> parse_token(std::string_view token);

// The payload's claims alone, for a token whose signature has been checked. `now_s` is Unix time in
// seconds.
TokenCheck check_claims(std::string_view payload_json, const TokenRules& rules, std::string_view nonce,
                        std::int64_t now_s);

// The signature against `keys`, then the claims. `now_s` is Unix time in seconds.
TokenCheck check_token(const ParsedToken& token, const KeySet& keys, const TokenRules& rules,
                       std::string_view nonce, std::int64_t now_s);

} // namespace gt::auth
