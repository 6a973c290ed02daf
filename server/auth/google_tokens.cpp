/*
 * Checks a sign-in token and accepts the same sign-in once. A call first drops outdated records,
 * then parses the token, fetches keys for its key id, and checks signature and claims. Only a
 * token that passes all of this is looked up in the map of used sign-ins and recorded there, so a
 * refused token uses nothing up.
 */
#include "auth/google_tokens.h"

#include <openssl/sha.h>

namespace gt::auth {
namespace {

constexpr std::int64_t SWEEP_EVERY_S = 60;

// What a token means, not how it is spelled: the same issuer, Google account, time of issue and nonce is
// the same sign-in, however its text was written or signed.
std::string meaning_of(const TokenClaims& claims, std::string_view nonce) {
    std::string text;
    for (std::string_view part : {std::string_view(claims.issuer), std::string_view(claims.subject), nonce}) {
        // The length prefix keeps neighbouring parts apart: "ab","c" becomes "2:ab1:c" while
        // "a","bc" becomes "1:a2:bc".
        text += std::to_string(part.size()) + ':';
        text += part;
    }
    text += std::to_string(claims.issued_s);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    // These are 32 raw bytes, not hex, and may include zeros, hence the explicit size.
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

} // namespace

TokenVerdict GoogleTokens::check(std::string_view token, std::string_view nonce, std::int64_t now_s) {
    forget_expired(now_s);
    TokenVerdict verdict;
    auto parsed = parse_token(token);
    if (!parsed) {
        verdict.reason = "malformed token";
        return verdict;
    }
    auto keys = keys_.keys_for(parsed->key_id, now_s);
    TokenCheck check = check_token(*parsed, *keys, rules_, nonce, now_s);
    if (check.fault != TokenFault::none) {
        verdict.reason = std::string(fault_name(check.fault));
        // An empty key set makes every token fail as an unknown key; the suffix tells that case
        // apart in the log.
        if (keys->size() == 0) verdict.reason += " (no keys from the issuer)";
        return verdict;
    }
    // Must run before the subject is moved out below.
    std::string meaning = meaning_of(check.claims, nonce);
    if (used_.contains(meaning)) {
        verdict.reason = "token used before";
        return verdict;
    }
    // This is the last second at which check_claims still accepts the token. With `exp` 1000 and
    // skew 60 the entry holds 1060, and the sweep removes it from 1061 on, when the token itself
    // is expired.
    used_[meaning] = check.claims.expires_s + rules_.skew_s;
    verdict.ok = true;
    verdict.subject = std::move(check.claims.subject);
    return verdict;
}

void GoogleTokens::forget_expired(std::int64_t now_s) {
    if (now_s - last_sweep_s_ < SWEEP_EVERY_S) return;
    last_sweep_s_ = now_s;
    std::erase_if(used_, [now_s](const auto& entry) { return entry.second < now_s; });
}

} // namespace gt::auth
