// What practice players make of a person's table chat line, in each language they write.

#include "game/bot_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gt::game {
namespace {

// The speaker "me" and the others at the table, with names from several cultures.
const std::vector<NamedPlayer> TABLE = {
    {"me", "Solo"}, {"h", "Hugo"}, {"c", "Cleo"}, {"a", "Ali"},  {"al", "Alina"},      {"n", "Наташа"},
    {"i", "Иван"},  {"e", "Emre"}, {"l", "ليلى"}, {"hd", "هدى"}, {"k", "Klaus Maria"}, {"o", "Özge"},
};

// One chat line and the remarks expected from it, in order, since the test compares by position.
// An empty list means that nothing may be read from the line.
struct Reading {
    const char* line;
    std::vector<Remark> remarks;
};

// Leaves the third member of Remark empty. The comparison below looks at key and who only, so a
// case says nothing about that member.
Remark r(LineKey key, PlayerId who) {
    return Remark{key, std::move(who), {}};
}

const Reading READINGS[] = {
    // English.
    {"I checked Hugo last night: mafia!", {r(LineKey::claim_mafia, "h")}},
    {"I'm the detective, Cleo is clean.", {r(LineKey::claim_clean, "c")}},
    {"i checked cleo, NOT mafia", {r(LineKey::claim_clean, "c")}},
    {"Hugo is mafia", {r(LineKey::accuse_gut, "h")}},
    {"hugo's lying to us", {r(LineKey::accuse_gut, "h")}},
    {"I'm voting Cleo.", {r(LineKey::vote_for, "c")}},
    {"I trust Cleo, but Hugo is sus", {r(LineKey::defend_other, "c"), r(LineKey::accuse_gut, "h")}},
    {"I don't trust Hugo", {r(LineKey::accuse_gut, "h")}},
    {"Cleo is not mafia, Hugo is", {r(LineKey::defend_other, "c")}},
    {"Alina is innocent", {r(LineKey::defend_other, "al")}},
    {"Ali is suspicious", {r(LineKey::accuse_gut, "a")}},
    {"klaus maria is shady", {r(LineKey::accuse_gut, "k")}},
    // German.
    {"Ich habe Hugo geprüft: Mafia!", {r(LineKey::claim_mafia, "h")}},
    {"Ich bin der Detektiv. Cleo ist sauber.", {r(LineKey::claim_clean, "c")}},
    {"Meine Stimme für Hugo", {r(LineKey::vote_for, "h")}},
    {"Ich vertraue Cleo nicht", {r(LineKey::accuse_gut, "c")}},
    {"Özge ist verdächtig", {r(LineKey::accuse_gut, "o")}},
    {"Emre ist unschuldig", {r(LineKey::defend_other, "e")}},
    // Russian.
    {"Я проверил Ивана: мафия!", {r(LineKey::claim_mafia, "i")}},
    {"Я детектив, Наташа чиста", {r(LineKey::claim_clean, "n")}},
    {"Голосую за Наташу", {r(LineKey::vote_for, "n")}},
    {"Хьюго не мафия. Hugo мафия?", {r(LineKey::accuse_gut, "h")}},
    {"Не доверяю Ивану", {r(LineKey::accuse_gut, "i")}},
    {"ИВАН ВРЁТ", {r(LineKey::accuse_gut, "i")}},
    // Turkish.
    {"Emre'yi kontrol ettim: mafya!", {r(LineKey::claim_mafia, "e")}},
    {"Dedektifim, Özge temiz", {r(LineKey::claim_clean, "o")}},
    {"Oyum Hugo'ya", {r(LineKey::vote_for, "h")}},
    {"HUGO'YA GÜVENMİYORUM", {r(LineKey::accuse_gut, "h")}},
    {"Cleo mafya değil", {r(LineKey::defend_other, "c")}},
    // Arabic.
    {"فحصت ليلى: مافيا!", {r(LineKey::claim_mafia, "l")}},
    {"أنا المحقق، هدى بريئة وليلى من المافيا", {r(LineKey::claim_clean, "hd"), r(LineKey::claim_mafia, "l")}},
    {"صوتي: ليلى", {r(LineKey::vote_for, "l")}},
    {"My vote: Hugo", {r(LineKey::vote_for, "h")}},
    {"سأصوت لليلى", {r(LineKey::vote_for, "l")}},
    {"لا أثق بليلى", {r(LineKey::accuse_gut, "l")}},
    {"Hugo من المافيا", {r(LineKey::accuse_gut, "h")}},
    // Nothing to read: no name, only the speaker's own, a name inside another word, small talk.
    {"The mafia is among us", {}},
    {"Solo is not mafia, I promise", {}},
    {"Hugoslavia is a mafia country", {}},
    {"hello Hugo, good luck", {}},
    {"", {}},
};

// A new language or phrase needs only a row in READINGS, because this loop treats every row alike.
TEST(BotReading, APersonsLineInAnyLanguageGivesTheRemarksABotsLineWould) {
    for (const Reading& reading : READINGS) {
        SCOPED_TRACE(reading.line);
        const auto remarks = read_remarks(reading.line, "me", TABLE);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(remarks.size(), reading.remarks.size());
        for (std::size_t i = 0; i < remarks.size(); ++i) {
            EXPECT_EQ(line_key_name(remarks[i].key), line_key_name(reading.remarks[i].key));
            EXPECT_EQ(remarks[i].who, reading.remarks[i].who);
        }
    }
}

// Each line must give an empty result, even those that hold a player's name: a name without a
// statement about it is no remark.
TEST(BotReading, OddTextNeitherCrashesNorInventsRemarks) {
    const std::vector<std::string> lines = {
        std::string(1, '\xC3'),                   // a lead byte cut off
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 mafia", // emoji only
        std::string(400, 'a') + " Hugo",          // longer than any chat line
        "::::,,,,....!!!",
        "Hugo Hugo Hugo Hugo",
    };
    for (const auto& line : lines) {
        // Cuts the trace to 40 bytes so that the line of 400 letters does not flood a failure
        // report.
        SCOPED_TRACE(line.substr(0, 40));
        EXPECT_TRUE(read_remarks(line, "me", TABLE).empty());
    }
    // The same sentence accuses "h" when TABLE is passed. With no players given there is no name
    // to find, so nothing is read.
    EXPECT_TRUE(read_remarks("Hugo is mafia", "me", {}).empty());
    // A name of one letter is too easily a word.
    EXPECT_TRUE(read_remarks("a is mafia", "me", {{"me", "Solo"}, {"x", "A"}}).empty());
}

} // namespace
} // namespace gt::game
