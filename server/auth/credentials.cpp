/*
 * Checks the form of credentials, draws random tokens, ids and salts, and hashes secrets for
 * storage and comparison. The random values all come through `random_bytes`, so a failing
 * generator reaches the caller as an exception and never as a predictable value. `secret_matches`
 * repeats `hash_secret` with the salt given, so a salt must be kept beside the hash made from it.
 * The functions share no state.
 */
#include "auth/credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <stdexcept>

namespace gt::auth {
namespace {

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool hex_digits(std::string_view text, std::size_t count) {
    return text.size() == count && std::all_of(text.begin(), text.end(), is_hex);
}

} // namespace

bool valid_account_id(std::string_view id) {
    static constexpr std::size_t HYPHENS[] = {8, 13, 18, 23};
    // Checked first, so the loop meets all four hyphen positions and 32 digits.
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        bool hyphen_here = i == HYPHENS[0] || i == HYPHENS[1] || i == HYPHENS[2] || i == HYPHENS[3];
        if (hyphen_here ? id[i] != '-' : !is_hex(id[i])) return false;
    }
    return true;
}

bool valid_secret(std::string_view secret) {
    return hex_digits(secret, 64);
}

bool valid_link_nonce(std::string_view nonce) {
    return hex_digits(nonce, 32);
}

bool valid_link_key(std::string_view key) {
    return hex_digits(key, 64);
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string random_bytes(std::size_t count) {
    std::string out(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("the system's random generator failed");
    return out;
}

std::string to_hex(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, because a negative `char` would index before DIGITS; byte 0xAF gives 10 and 15,
    // hence "af".
    for (unsigned char b : bytes) {
        out.push_back(DIGITS[b >> 4]);
        out.push_back(DIGITS[b & 15]);
    }
    return out;
}

std::string sha256_hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return to_hex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

bool same_in_constant_time(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same count from both sides, so lengths must match first; a
    // difference in length returns early.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string new_token() {
    return to_hex(random_bytes(16));
}

std::string new_player_id() {
    static constexpr std::string_view ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string id;
    while (id.size() < 8) {
        // Rejection sampling keeps every character equally likely.
        for (unsigned char b : random_bytes(16)) {
            // 248 is 4 * 62; bytes 248 to 255 would wrap to 0 to 7 and favour A to H. The size
            // test drops what is left of the batch once the id is full.
            if (b < 248 && id.size() < 8) id.push_back(ALPHABET[b % ALPHABET.size()]);
        }
    }
    return id;
}

std::string new_salt() {
    // Raw bytes, zeros possible: keep the length with them.
    return random_bytes(SALT_BYTES);
}

std::string hash_secret(std::string_view salt, std::string_view secret) {
    // Either case of the hex digits must give the same hash.
    std::string normalised = lower_ascii(secret);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), salt.data(), static_cast<int>(salt.size()),
              reinterpret_cast<const unsigned char*>(normalised.data()), normalised.size(), digest, &length))
        throw std::runtime_error("HMAC-SHA256 failed");
    // Wipes this copy of the secret before its memory is freed; the caller's own text is
    // untouched.
    OPENSSL_cleanse(normalised.data(), normalised.size());
    return std::string(reinterpret_cast<const char*>(digest), length);
}

bool secret_matches(std::string_view salt, std::string_view stored_hash, std::string_view secret) {
    // `stored_hash` must be the 32 raw bytes; a 64-digit hex form fails on length.
    return same_in_constant_time(hash_secret(salt, secret), stored_hash);
}

} // namespace gt::auth
