/*
 * Checks the parsers that turn account ids, tokens and player ids into keys, and the functions
 * that write them back as text. A parser gives an empty result for text of the wrong shape, so it
 * must be tested before it is dereferenced.
 */
#include "hub/keys.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {
using namespace gt::hub;

TEST(KeysTest, IdsRoundTripThroughTheirBytes) {
    const std::string account = "0123abcd-4567-89ef-0123-456789abcdef";
    ASSERT_TRUE(account_key(account));
    EXPECT_EQ(account_text(*account_key(account)), account);
    const std::string token = "00ff10ee20dd30cc40bb50aa60997088";
    ASSERT_TRUE(token_key(token));
    EXPECT_EQ(token_text(*token_key(token)), token);
    ASSERT_TRUE(player_key("Ab3~xY9z"));
    EXPECT_EQ(player_text(*player_key("Ab3~xY9z")), "Ab3~xY9z");
}

TEST(KeysTest, AnythingElseIsNoKey) {
    // Each text breaks one rule: empty, one character short, one too many, capitals, a plus for a
    // dash, a letter beyond f, and a digit where the first dash belongs.
    for (const char* text :
         {"", "0123abcd-4567-89ef-0123-456789abcde", "0123abcd-4567-89ef-0123-456789abcdef0",
          "0123ABCD-4567-89ef-0123-456789abcdef", "0123abcd+4567-89ef-0123-456789abcdef",
          "0123abcd-4567-89ef-0123-456789abcdeg", "0123abcd45674-89ef-0123-456789abcdef"})
        EXPECT_FALSE(account_key(text)) << text;
    for (const char* text : {"", "00ff10ee20dd30cc40bb50aa6099708", "00FF10EE20DD30CC40BB50AA60997088",
                             "00ff10ee-20dd30cc40bb50aa60997088", "zzff10ee20dd30cc40bb50aa60997088"})
        EXPECT_FALSE(token_key(text)) << text;
    for (const char* text : {"", "Ab3xY9z", "Ab3xY9z01"})
        EXPECT_FALSE(player_key(text)) << text;
}

TEST(KeysTest, DifferentIdsAreDifferentKeys) {
    std::unordered_set<AccountKey, KeyHash> keys;
    for (const char* text : {"00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000001",
                             "10000000-0000-0000-0000-000000000000", "ffffffff-ffff-ffff-ffff-ffffffffffff"})
        keys.insert(*account_key(text));
    EXPECT_EQ(keys.size(), 4u);
}

} // namespace
