/*
 * Pins down the forms and results of the credential helpers: which ids, secrets and link keys are
 * accepted, how secrets are hashed and matched, and what fresh tokens and ids look like. The form
 * checks start from a valid value and break one property at a time, so a failure points at the
 * rule that changed. The tests share no state and can run in any order.
 */
#include "auth/credentials.h"

#include <gtest/gtest.h>

#include <set>

using namespace gt::auth;

TEST(Credentials, AccountIdForm) {
    struct Case {
        const char* id;
        bool valid;
    };
    // Upper-case hex is accepted too. Both hyphen cases keep the full 36 characters, so a length
    // check alone cannot reject them.
    const Case cases[] = {
        {"0123abcd-4567-89ef-0123-456789abcdef", true},
        {"0123ABCD-4567-89EF-0123-456789ABCDEF", true},
        {"0123abcd-4567-89ef-0123-456789abcde", false},   // short
        {"0123abcd-4567-89ef-0123-456789abcdef0", false}, // long
        {"0123abcd44567-89ef-0123-456789abcdef", false},  // hyphen missing
        {"0123abcg-4567-89ef-0123-456789abcdef", false},  // not hex
        {"0123abcd-4567-89ef-0123456789abcdef-", false},  // hyphen misplaced
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valid_account_id(c.id), c.valid) << c.id;
}

TEST(Credentials, SecretForm) {
    std::string good(64, 'a');
    EXPECT_TRUE(valid_secret(good));
    EXPECT_TRUE(valid_secret(std::string(64, 'F')));
    EXPECT_FALSE(valid_secret(std::string(63, 'a')));
    EXPECT_FALSE(valid_secret(std::string(65, 'a')));
    // The length stays 64, so only the check of each character can refuse this.
    good[10] = 'z';
    EXPECT_FALSE(valid_secret(good));
}

TEST(Credentials, LinkKeyFormDigestAndComparison) {
    std::string key(64, 'a');
    EXPECT_TRUE(valid_link_key(key));
    EXPECT_TRUE(valid_link_key(std::string(64, 'F')));
    EXPECT_FALSE(valid_link_key(std::string(63, 'a')));
    EXPECT_FALSE(valid_link_key(std::string(65, 'a')));
    EXPECT_FALSE(valid_link_key(""));
    // The first letter past the hex range, in the last position, catches a scan that stops one
    // character early.
    key[63] = 'g';
    EXPECT_FALSE(valid_link_key(key));
    // The published SHA-256 test vector.
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(same_in_constant_time("abc", "abc"));
    EXPECT_TRUE(same_in_constant_time("", ""));
    EXPECT_FALSE(same_in_constant_time("abc", "abd"));
    // A shared prefix must not count as equal when the lengths differ. These checks cover the
    // result, not the timing.
    EXPECT_FALSE(same_in_constant_time("abc", "abcd"));
    EXPECT_FALSE(same_in_constant_time("", "a"));
}

TEST(Credentials, HashIsSaltedAndMatchesOnlyTheSecret) {
    std::string secret(64, 'b');
    std::string salt = new_salt();
    EXPECT_EQ(salt.size(), SALT_BYTES);
    std::string hash = hash_secret(salt, secret);
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_EQ(hash.find(secret), std::string::npos);
    EXPECT_NE(hash, hash_secret(new_salt(), secret)); // another salt, another hash
    EXPECT_TRUE(secret_matches(salt, hash, secret));
    EXPECT_TRUE(secret_matches(salt, hash, std::string(64, 'B'))); // case does not make a second secret
    std::string wrong = secret;
    wrong.back() = 'c';
    EXPECT_FALSE(secret_matches(salt, hash, wrong));
    // A stored hash cut to 31 of its 32 bytes must fail, even though the bytes that remain are
    // right.
    EXPECT_FALSE(secret_matches(salt, hash.substr(0, 31), secret));
}

TEST(Credentials, TokensAndPlayerIdsAreFreshAndWellFormed) {
    std::set<std::string> tokens, ids;
    for (int i = 0; i < 500; ++i) {
        std::string token = new_token();
        EXPECT_EQ(token.size(), 32u); // 128 bits
        tokens.insert(token);
        std::string id = new_player_id();
        // ASSERT ends the test at the first id of the wrong length, while the EXPECT checks carry
        // on.
        ASSERT_EQ(id.size(), 8u);
        for (char c : id)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << id;
        ids.insert(id);
    }
    // A set drops duplicates, so 500 entries after 500 rounds means that no value was repeated.
    EXPECT_EQ(tokens.size(), 500u);
    EXPECT_EQ(ids.size(), 500u);
}

TEST(Credentials, HexAndLowerCase) {
    // The explicit length 4 is needed because the data starts with a zero byte, which would
    // otherwise end the string at once.
    EXPECT_EQ(to_hex(std::string("\x00\x0f\xa5\xff", 4)), "000fa5ff");
    // Only A to Z change; the bytes of the non-ASCII letter pass through untouched.
    EXPECT_EQ(lower_ascii("AbC-Ä"), "abc-Ä");
}
