#pragma once

// The RSA public keys an identity provider publishes as a JWKS document, by key id, and the RS256
// signature check against them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gt::auth {

// Base64url without padding (as in JSON Web Tokens), in its one canonical spelling; none for any other
// character or spelling.
std::optional<std::string> base64url_decode(std::string_view text);

class KeySet {
public:
    // Reads every RSA signing key of at least 2048 bits with a key id; skips keys of other kinds.
    // An unreadable document gives an empty set.
    static KeySet parse(std::string_view jwks_json);

    bool has(std::string_view key_id) const;
    std::size_t size() const { return keys_.size(); }
    // RSASSA-PKCS1-v1_5 with SHA-256 over `signed_text`; false for an unknown key id.
    bool verify_rs256(std::string_view key_id, std::string_view signed_text,
                      std::string_view signature) const;

private:
    struct PublicKey;
    std::unordered_map<std::string, std::shared_ptr<const PublicKey>> keys_;
};

} // namespace gt::auth
