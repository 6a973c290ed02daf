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

TEST(Text, NamesLoseEveryInvisibleOrDirectionCharacter) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Ev\u202Elive", "Evlive"},             // right-to-left override
        {"A\u0085B", "AB"},                     // next line (a C1 control)
        {"A\u2028B\u2029C", "ABC"},             // line and paragraph separators
        {"Sa\u200Bra", "Sara"},                 // zero-width space
        {"\u2066Omar\u2069", "Omar"},           // isolates
        {"\u200FNour\u200E\u061C", "Nour"},     // direction marks
        {"x\uFEFFy\u2060z", "xyz"},             // BOM and word joiner
        {"\u202Bنور\u202C", "نور"},             // embedding
        {"👨\u200D👩\u200D👧", "👨\u200D👩\u200D👧"}, // the joiner of emoji sequences stays
        {"می\u200Cخواهم", "می\u200Cخواهم"},     // and the Persian non-joiner
        {"\x1b[31mRed", "[31mRed"},             // an escape sequence loses its escape
    };
    for (const Case& c : cases)
        EXPECT_EQ(clean_name(c.in, 24), c.out) << c.in;
}

TEST(Text, ChatLinesAndBodiesKeepOnlyClosedDirectionControls) {
    struct Case {
        std::string in, line, body;
    };
    const Case cases[] = {
        {std::string("hi\0there", 8), "hithere", "hithere"},
        {"a\x1b[2Jb", "a[2Jb", "a[2Jb"},
        {"one\r\ntwo\rthree\nfour", "onetwothreefour", "one\ntwo\nthree\nfour"},
        {"x\u0085y\u2028z", "xyz", "xyz"},
        {"abc\u202Edef", "abcdef", "abcdef"},                            // never closed
        {"a\u202Eb\u202Cc", "a\u202Eb\u202Cc", "a\u202Eb\u202Cc"},       // closed: kept
        {"a\u202Cb", "ab", "ab"},                                        // a close without an open
        {"\u2067x\u202Ey\u2069z", "\u2067xy\u2069z", "\u2067xy\u2069z"}, // the isolate ends the override
        {"\u2067x\u2069\u2069", "\u2067x\u2069", "\u2067x\u2069"},
        {"\u202Eab\ncd\u202C", "abcd", "ab\ncd"}, // a line break ends what is open
        {"  \u202E ", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clean_line(c.in), c.line) << c.in;
        EXPECT_EQ(clean_body(c.in), c.body) << c.in;
    }
}

TEST(Text, ChatLinesAndBodiesLoseInvisibleSpacesAsNamesDoAndKeepWhatEmojiAndScriptsNeed) {
    struct Case {
        std::string in, line, body;
    };
    const Case cases[] = {
        {"hel\u200Blo", "hello", "hello"},                         // zero-width space
        {"x\u2060y\uFEFFz\u180E!", "xyz!", "xyz!"},                // word joiner, BOM, MVS
        {" \u200B \u200B ", "", ""},                               // nothing visible is left
        {"hi\u200B\nthere", "hithere", "hi\nthere"},               // line breaks stay in bodies
        {"👨\u200D👩\u200D👧", "👨\u200D👩\u200D👧", "👨\u200D👩\u200D👧"}, // emoji joiners stay
        {"❤\uFE0F #\uFE0F\u20E3", "❤\uFE0F #\uFE0F\u20E3", "❤\uFE0F #\uFE0F\u20E3"}, // variation selectors
        {"مرحبا بكم", "مرحبا بكم", "مرحبا بكم"},                                     // Arabic as it is
        {"می\u200Cخواهم", "می\u200Cخواهم", "می\u200Cخواهم"},                         // the non-joiner stays
        {"العب \u200Fgame\u200F!", "العب \u200Fgame\u200F!", "العب \u200Fgame\u200F!"}, // and marks
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clean_line(c.in), c.line) << c.in;
        EXPECT_EQ(clean_body(c.in), c.body) << c.in;
        EXPECT_EQ(clean_name(c.in, 100).find("\u200B"), std::string::npos) << c.in; // as names already
    }
}
