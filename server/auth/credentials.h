#pragma once

// Account credentials and session secrets: forms, random values from the system's CSPRNG, and the salted
// hash under which an account secret is kept. The secret is 256 random bits, so one keyed SHA-256 with a
// per-account salt is as strong as a slow password hash would be, and costs microseconds per sign-in.

#include <string>
#include <string_view>

namespace gt::auth {

// 8-4-4-4-12 hexadecimal digits (either case).
bool valid_account_id(std::string_view id);
// Exactly 64 hexadecimal digits (either case).
bool valid_secret(std::string_view secret);
// A Google link's nonce: 32 hexadecimal digits (16 random bytes from the client).
bool valid_link_nonce(std::string_view nonce);
// 64 hexadecimal digits: a Google link's key (256 random bits that only the client and the sign-in page
// hold), its SHA-256 as `link_start` carries it, or the one-time token of a restore's confirmation.
bool valid_link_key(std::string_view key);
// Lower-cases ASCII so that one account cannot be reached under two spellings.
std::string lower_ascii(std::string_view text);

// `count` bytes from OpenSSL's CSPRNG; throws std::runtime_error when it cannot deliver.
std::string random_bytes(std::size_t count);
std::string to_hex(std::string_view bytes);
// The SHA-256 of `text` as 64 lower-case hex digits.
std::string sha256_hex(std::string_view text);
// Same length and bytes, compared in constant time regardless of where they differ.
bool same_in_constant_time(std::string_view a, std::string_view b);

// A session token: 128 random bits as 32 hex digits.
std::string new_token();
// A player id: 8 characters from [A-Za-z0-9].
std::string new_player_id();

inline constexpr std::size_t SALT_BYTES = 16;
std::string new_salt();
// HMAC-SHA256 keyed with the salt over the lower-cased secret (32 raw bytes).
std::string hash_secret(std::string_view salt, std::string_view secret);
// Compares in constant time regardless of where the hashes differ.
bool secret_matches(std::string_view salt, std::string_view stored_hash, std::string_view secret);

} // namespace gt::auth
