#include "gloamtide/text.h"

#include <gtest/gtest.h>

using namespace gt::text;

TEST(Text, NamesAreCleanedTrimmedAndCut) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"  Nour  ", "Nour"},
        {"Sa\x01m\x7f", "Sam"},
        {"\t\x02 Omar \n", "Omar"},
        {"", ""},
        {"   ", ""},
        {std::string(40, 'x'), std::string(24, 'x')},
        {"نور الهدى", "نور الهدى"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clean_name(c.in, 24), c.out) << c.in;
    // Cutting never splits a character: 30 two-byte letters become 24 whole ones.
    std::string arabic;
    for (int i = 0; i < 30; ++i)
        arabic += "ب";
    EXPECT_EQ(clean_name(arabic, 24).size(), 48u);
}

TEST(Text, CountsAndPrefixesByCodePoint) {
    EXPECT_EQ(utf8_length("abc"), 3u);
    EXPECT_EQ(utf8_length("بيت"), 3u);
    EXPECT_EQ(utf8_length("🎭x"), 2u);
    EXPECT_EQ(utf8_prefix("بيت", 2), "بي");
    EXPECT_EQ(utf8_prefix("ab", 5), "ab");
    EXPECT_EQ(utf8_prefix("ab", 0), "");
    EXPECT_EQ(trim(" \f x \v"), "x");
}

TEST(Text, TwoLetterCodesAreLowerCase) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {{"DE", "de"}, {"tr", "tr"}, {"Sa", "sa"}, {"d", ""},
                          {"deu", ""},  {"1a", ""},   {"../", ""},  {"é", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(two_letter_code(c.in), c.out) << c.in;
}
