// The practice players' table of lines: every kind of line in every language, with the same players named
// in each, filled in correctly and short enough for the table chat.

#include "game/bot_lines.h"
#include "request/profile.h"

#include <gloamtide/text.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace gt::game {
namespace {

constexpr std::size_t CHAT_MAX_CHARS = 200;

// The placeholders a template uses, and whether anything else between braces is left in it.
struct Placeholders {
    bool who = false;
    bool about = false;
    std::set<std::string> unknown;
};

Placeholders placeholders_of(std::string_view text) {
    Placeholders p;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        const std::string name(text.substr(open, close == std::string_view::npos ? 1 : close - open + 1));
        if (name == "{who}")
            p.who = true;
        else if (name == "{about}")
            p.about = true;
        else
            p.unknown.insert(name);
    }
    return p;
}

TEST(BotLines, EveryKeyInEveryLanguageWithTheSamePlayersNamed) {
    for (const auto lang : BOT_LANGUAGES) {
        for (std::size_t k = 0; k < LINE_KEYS; ++k) {
            const auto key = static_cast<LineKey>(k);
            SCOPED_TRACE(std::string(lang) + " " + std::string(line_key_name(key)));
            // Variants, so that one table does not hear the same sentence over and over.
            ASSERT_GE(line_variants(lang, key), 2u);
            for (std::size_t v = 0; v < line_variants(lang, key); ++v) {
                const std::string_view text = line_template(lang, key, v);
                const Placeholders p = placeholders_of(text);
                EXPECT_EQ(p.who, line_names_who(key)) << text;
                EXPECT_EQ(p.about, line_names_about(key)) << text;
                EXPECT_TRUE(p.unknown.empty()) << text;
                EXPECT_EQ(gt::text::clean_line(text), text) << "a chat line would lose characters: " << text;
            }
        }
    }
}

TEST(BotLines, LongestNamesStillFitTheChatLimit) {
    const std::string longest(gt::request::NAME_MAX_CHARS, 'W');
    for (const auto lang : BOT_LANGUAGES)
        for (std::size_t k = 0; k < LINE_KEYS; ++k)
            for (std::size_t v = 0; v < line_variants(lang, static_cast<LineKey>(k)); ++v) {
                const auto line = bot_line(lang, static_cast<LineKey>(k), v, longest, longest);
                EXPECT_LE(gt::text::utf8_length(line), CHAT_MAX_CHARS) << line;
            }
}

TEST(BotLines, NamesFillThePlaceholdersAndNothingElse) {
    struct Case {
        std::string_view lang;
        LineKey key;
        std::string_view who;
        std::string_view about;
        std::string_view expected;
    };
    const Case cases[] = {
        {"en", LineKey::claim_mafia, "Hugo", "", "I checked Hugo last night: mafia!"},
        {"en", LineKey::accuse_voted_town, "Cleo", "Nour", "Cleo pushed Nour out, and Nour was town."},
        {"de", LineKey::vote_for, "Iris", "", "Ich stimme für Iris."},
        // A name that looks like a placeholder is a name.
        {"en", LineKey::agree, "{about}", "{who}", "I agree with {who}: {about} it is."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bot_line(c.lang, c.key, 0, c.who, c.about), c.expected);
}

TEST(BotLines, EachLanguageHasItsOwnTextsAndOthersFallBackToEnglish) {
    std::set<std::string_view> first_lines;
    for (const auto lang : BOT_LANGUAGES)
        first_lines.insert(line_template(lang, LineKey::react_quiet, 0));
    EXPECT_EQ(first_lines.size(), BOT_LANGUAGES.size());
    EXPECT_EQ(bot_language("ar"), "ar");
    EXPECT_EQ(bot_language("fr"), "en");
    EXPECT_EQ(bot_language(""), "en");
    EXPECT_EQ(line_template("fr", LineKey::react_quiet, 0), line_template("en", LineKey::react_quiet, 0));
}

} // namespace
} // namespace gt::game
