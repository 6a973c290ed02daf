/*
 * Turns a JWKS document into OpenSSL public keys and checks RS256 signatures with them.
 * KeySet::parse filters the entries, decodes their modulus and exponent, and builds a key from
 * each usable pair, skipping an unsuitable entry without failing the rest. The keys sit behind
 * shared pointers, so copies of a KeySet share them and the last owner frees them.
 */
#include "auth/key_set.h"

#include "core/base64.h"

#include <boost/json.hpp>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

namespace json = boost::json;

namespace gt::auth {
namespace {

constexpr int MIN_KEY_BITS = 2048;

std::string_view text_of(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    return value && value->is_string() ? std::string_view(value->as_string()) : std::string_view();
}

// Owns one BIGNUM read from big-endian bytes. `value` is null when OpenSSL could not allocate it,
// so it must be tested before use. Copying is off because two owners would free it twice.
struct BigNumber {
    BIGNUM* value = nullptr;
    explicit BigNumber(std::string_view bytes)
        : value(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()), nullptr)) {}
    ~BigNumber() { BN_free(value); }
    BigNumber(const BigNumber&) = delete;
    BigNumber& operator=(const BigNumber&) = delete;
};

// Returns a key the caller must free, or null on failure. The chain stops at the first step that
// fails. `n` and `e` must outlive OSSL_PARAM_BLD_to_param, because the builder only keeps pointers
// to them until then.
EVP_PKEY* rsa_public_key(std::string_view modulus, std::string_view exponent) {
    BigNumber n(modulus), e(exponent);
    if (!n.value || !e.value) return nullptr;
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* context = nullptr;
    EVP_PKEY* key = nullptr;
    if (build && OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, n.value) == 1 &&
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, e.value) == 1 &&
        (params = OSSL_PARAM_BLD_to_param(build)) &&
        (context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr)) &&
        EVP_PKEY_fromdata_init(context) == 1 &&
        EVP_PKEY_fromdata(context, &key, EVP_PKEY_PUBLIC_KEY, params) != 1)
        key = nullptr;
    // Reached on success and failure alike; these functions accept the null left by a step that
    // never ran.
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    return key;
}

} // namespace

// Frees the key once, when the last shared pointer to it goes; a copy would free it again.
struct KeySet::PublicKey {
    EVP_PKEY* key;
    explicit PublicKey(EVP_PKEY* k)
        : key(k) {}
    ~PublicKey() { EVP_PKEY_free(key); }
    PublicKey(const PublicKey&) = delete;
    PublicKey& operator=(const PublicKey&) = delete;
};

// The same decoder serves the token parts and the key numbers below.
std::optional<std::string> base64url_decode(std::string_view text) {
    return base64::decode(text, base64::Alphabet::url);
}

KeySet KeySet::parse(std::string_view jwks_json) {
    KeySet set;
    boost::system::error_code ec;
    json::value document = json::parse(jwks_json, ec);
    if (ec || !document.is_object()) return set;
    const json::value* keys = document.as_object().if_contains("keys");
    if (!keys || !keys->is_array()) return set;
    for (const json::value& entry : keys->as_array()) {
        if (!entry.is_object()) continue;
        const json::object& jwk = entry.as_object();
        std::string_view use = text_of(jwk, "use"), alg = text_of(jwk, "alg"), kid = text_of(jwk, "kid");
        // `use` and `alg` are optional: absent ones pass, but a stated value must fit. An entry
        // with `use` "enc" is skipped. `kid` is required because it is the map key.
        if (text_of(jwk, "kty") != "RSA" || kid.empty() || (!use.empty() && use != "sig") ||
            (!alg.empty() && alg != "RS256"))
            continue;
        auto modulus = base64url_decode(text_of(jwk, "n"));
        auto exponent = base64url_decode(text_of(jwk, "e"));
        if (!modulus || !exponent || modulus->empty() || exponent->empty()) continue;
        EVP_PKEY* key = rsa_public_key(*modulus, *exponent);
        if (!key) continue;
        // Ownership is taken before the size test, so that skipping a short key also frees it.
        auto owned = std::make_shared<const PublicKey>(key);
        if (EVP_PKEY_get_bits(key) < MIN_KEY_BITS) continue;
        // If two usable entries share a key id, the later one replaces the earlier.
        set.keys_[std::string(kid)] = std::move(owned);
    }
    return set;
}

bool KeySet::has(std::string_view key_id) const {
    return keys_.contains(std::string(key_id));
}

bool KeySet::verify_rs256(std::string_view key_id, std::string_view signed_text,
                          std::string_view signature) const {
    auto it = keys_.find(std::string(key_id));
    if (it == keys_.end()) return false;
    // A null parameter context leaves the RSA padding at its default, PKCS#1 v1.5, which RS256
    // requires. EVP_DigestVerify returns 1 for a match, 0 for a mismatch and possibly a negative
    // number for an error, so only a comparison with 1 will do; a plain truth test would take an
    // error for a match.
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool good =
        context && EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, it->second->key) == 1 &&
        EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                         reinterpret_cast<const unsigned char*>(signed_text.data()), signed_text.size()) == 1;
    EVP_MD_CTX_free(context);
    return good;
}

} // namespace gt::auth
