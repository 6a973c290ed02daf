/*
 * Splits an ID token into its parts and decides whether its signature and claims are acceptable.
 * parse_token decodes the text and reads only the header; check_token then verifies the signature
 * over the text as received, and only after that does check_claims parse the payload as JSON. A
 * failure is returned as one TokenFault, the first one found, and claims are filled in only when
 * there is none. The small JSON readers treat a missing field and one of the wrong type alike.
 */
#include "auth/id_token.h"

#include <boost/json.hpp>

#include <algorithm>

namespace json = boost::json;

namespace gt::auth {
namespace {

// Counted in bytes: a subject of 255 passes, one of 256 is reported as no_subject.
constexpr std::size_t SUBJECT_MAX = 255;

std::optional<json::object> decode_object(std::string_view part) {
    auto text = base64url_decode(part);
    if (!text) return std::nullopt;
    boost::system::error_code ec;
    json::value value = json::parse(*text, ec);
    if (ec || !value.is_object()) return std::nullopt;
    return std::move(value.as_object());
}

// The view points into `object`, so the object must outlive it. A missing key and a value that is
// not a string both give an empty view, which callers treat as absent.
std::string_view text_of(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    return value && value->is_string() ? std::string_view(value->as_string()) : std::string_view();
}

// Only whole JSON numbers count. A string "1700000000" or a number written with a fraction gives
// none, which check_claims reports as malformed.
std::optional<std::int64_t> seconds_of(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    if (value && value->is_int64()) return value->as_int64();
    if (value && value->is_uint64() && value->as_uint64() <= INT64_MAX)
        return static_cast<std::int64_t>(value->as_uint64());
    return std::nullopt;
}

// `aud` must name us: one string, or a list of strings. A token for several audiences, or one naming the
// party it was issued to (`azp`), must have been issued to us: else another client of the same project
// could hand us a token obtained for itself.
TokenFault audience_fault(const json::object& claims, std::string_view client_id) {
    const json::value* aud = claims.if_contains("aud");
    // An empty client id refuses every token; without this test an `aud` of "" would match it.
    if (!aud || client_id.empty()) return TokenFault::wrong_audience;
    std::size_t audiences = 1;
    if (aud->is_array()) {
        const json::array& list = aud->as_array();
        bool all_text =
            std::all_of(list.begin(), list.end(), [](const json::value& v) { return v.is_string(); });
        bool ours = std::any_of(list.begin(), list.end(), [&](const json::value& v) {
            return v.is_string() && v.as_string() == client_id;
        });
        // An empty list fails here because any_of finds nothing in it. One entry that is not a
        // string spoils the whole list, even when our id is also there.
        if (!all_text || !ours) return TokenFault::wrong_audience;
        audiences = list.size();
    } else if (!aud->is_string() || aud->as_string() != client_id) {
        return TokenFault::wrong_audience;
    }
    const json::value* azp = claims.if_contains("azp");
    // With client id "A": `aud` "A" or ["A"] passes without `azp`, ["A","B"] passes only with
    // `azp` "A", and `aud` "A" with `azp` "B" is wrong_presenter. The count is of entries, so
    // ["A","A"] also needs `azp`.
    if ((audiences > 1 || azp) && !(azp && azp->is_string() && azp->as_string() == client_id))
        return TokenFault::wrong_presenter;
    return TokenFault::none;
}

} // namespace

std::string_view fault_name(TokenFault fault) {
    switch (fault) {
    case TokenFault::none:
        return "none";
    case TokenFault::malformed:
        return "malformed";
    case TokenFault::unknown_key:
        return "unknown key";
    case TokenFault::bad_signature:
        return "bad signature";
    case TokenFault::wrong_issuer:
        return "wrong issuer";
    case TokenFault::wrong_audience:
        return "wrong audience";
    case TokenFault::wrong_presenter:
        return "wrong authorized party";
    case TokenFault::expired:
        return "expired";
    case TokenFault::issued_in_future:
        return "issued in the future";
    case TokenFault::wrong_nonce:
        return "wrong nonce";
    case TokenFault::no_subject:
        return "no subject";
    }
    return "?";
}

std::optional<ParsedToken> parse_token(std::string_view token) {
    if (token.empty() || token.size() > ID_TOKEN_MAX) return std::nullopt;
    std::size_t first = token.find('.');
    // When there is no first dot the search is skipped: npos + 1 wraps to 0 and would start again
    // from the beginning.
    std::size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return std::nullopt;
    auto header = decode_object(token.substr(0, first));
    // For "aa.bb.cc" the dots are at 2 and 5, so the payload is substr(3, 2) and the signature
    // starts at 6. The payload stays unparsed text until its signature has been checked.
    auto payload = base64url_decode(token.substr(first + 1, second - first - 1));
    auto signature = base64url_decode(token.substr(second + 1));
    if (!header || !payload || !signature || signature->empty()) return std::nullopt;
    // Only RS256: a token must not choose a weaker check ("none", or HMAC keyed with the public key).
    if (text_of(*header, "alg") != "RS256" || text_of(*header, "kid").empty()) return std::nullopt;
    ParsedToken parsed;
    parsed.key_id = std::string(text_of(*header, "kid"));
    // The signature covers the encoded text, so this keeps the characters as sent; encoding the
    // decoded JSON again could give different bytes.
    parsed.signed_text = std::string(token.substr(0, second));
    parsed.signature = std::move(*signature);
    parsed.payload_json = std::move(*payload);
    return parsed;
}

TokenCheck check_claims(std::string_view payload_json, const TokenRules& rules, std::string_view nonce,
                        std::int64_t now_s) {
    TokenCheck check;
    boost::system::error_code ec;
    json::value value = json::parse(payload_json, ec);
    if (ec || !value.is_object()) return check; // malformed
    const json::object& claims = value.as_object();
    // These views point into `value`, which lives until the function returns; the accepted claims
    // are copied into strings for that reason. The chain below reports the first fault only, so a
    // token that is both expired and for another audience is wrong_audience. Skew widens both time
    // limits: with skew 60, `exp` 1000 is accepted up to now 1060 and `iat` 1000 from now 940. An
    // empty expected nonce is refused, since it would equal the empty text read from a token
    // without one.
    std::string_view issuer = text_of(claims, "iss");
    auto expires = seconds_of(claims, "exp");
    auto issued = seconds_of(claims, "iat");
    std::string_view subject = text_of(claims, "sub");
    if (issuer.empty() ||
        std::find(rules.issuers.begin(), rules.issuers.end(), issuer) == rules.issuers.end())
        check.fault = TokenFault::wrong_issuer;
    else if (TokenFault audience = audience_fault(claims, rules.audience); audience != TokenFault::none)
        check.fault = audience;
    else if (!expires || !issued)
        check.fault = TokenFault::malformed;
    else if (now_s > *expires + rules.skew_s)
        check.fault = TokenFault::expired;
    else if (*issued > now_s + rules.skew_s)
        check.fault = TokenFault::issued_in_future;
    else if (nonce.empty() || text_of(claims, "nonce") != nonce)
        check.fault = TokenFault::wrong_nonce;
    else if (subject.empty() || subject.size() > SUBJECT_MAX)
        check.fault = TokenFault::no_subject;
    else {
        check.fault = TokenFault::none;
        check.claims = {std::string(issuer), std::string(subject), *issued, *expires};
    }
    return check;
}

TokenCheck check_token(const ParsedToken& token, const KeySet& keys, const TokenRules& rules,
                       std::string_view nonce, std::int64_t now_s) {
    TokenCheck check;
    // verify_rs256 also returns false for an unknown id; asking first lets the two cases be
    // reported apart.
    if (!keys.has(token.key_id)) {
        check.fault = TokenFault::unknown_key;
        return check;
    }
    if (!keys.verify_rs256(token.key_id, token.signed_text, token.signature)) {
        check.fault = TokenFault::bad_signature;
        return check;
    }
    return check_claims(token.payload_json, rules, nonce, now_s);
}

} // namespace gt::auth
