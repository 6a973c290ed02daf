#pragma once

// What practice players write at the table: a few templates per kind of line, each with variants, in every
// language a room can have. The texts live in bot_lines/<lang>.inc, one file per language, compiled in.
// A template names players by {who} (the line's subject) and {about} (a second player it mentions).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace gt::game {

enum class LineKey {
    claim_mafia,           // {who}: my check found mafia
    claim_clean,           // {who}: my check found no mafia
    claim_rival,           // {who} claims my role falsely, so is mafia
    accuse_gut,            // {who}
    accuse_voted_town,     // {who} pushed {about} out, and {about} was town
    accuse_defended_mafia, // {who} defended {about}, who was mafia
    accuse_lied,           // {who} lied about {about}
    accuse_victim,         // {about}, killed at night, suspected {who}
    accuse_accused_me,     // {who} accuses me, and I know I am town
    accuse_detective,      // {about} claims a check found {who} mafia, and I believe it
    accuse_table,          // the table suspects {who}, and so do I
    accuse_rival,          // {who} and {about} both claim the detective; I believe {about}
    accuse_fake_role,      // {about} was shown to be the detective, so {who} lied claiming it
    accuse_mafia_friend,   // {about}, shown to be mafia, had defended {who}
    defend_self,           // {who} accuses me wrongly
    defend_other,          // I trust {who}
    agree,                 // as {about} said: {who}
    vote_for,              // my vote goes to {who}
    react_killed,          // {who} died at night
    react_saved,           // the doctor saved the night's victim
    react_quiet,           // nobody died, nobody was saved
    react_out_mafia,       // {who}, voted out, was mafia
    react_out_town,        // {who}, voted out, was town
    react_tie,             // the vote put nobody out
    team_pick,             // to the mafia at night: let's take {who}
    team_agree,            // to the mafia at night: agreed, {who}
};
inline constexpr std::size_t LINE_KEYS = static_cast<std::size_t>(LineKey::team_agree) + 1;

std::string_view line_key_name(LineKey key);
// Which players a key's templates name.
bool line_names_who(LineKey key);
bool line_names_about(LineKey key);

// The languages the practice players write; a room in any other language gets English.
inline constexpr std::array<std::string_view, 5> BOT_LANGUAGES = {"ar", "de", "en", "ru", "tr"};
std::string_view bot_language(std::string_view room_lang);

// The templates of one key in one language (at least one for every key and language).
std::size_t line_variants(std::string_view lang, LineKey key);
std::string_view line_template(std::string_view lang, LineKey key, std::size_t variant);
// A template with its players' names filled in.
std::string bot_line(std::string_view lang, LineKey key, std::size_t variant, std::string_view who,
                     std::string_view about);

} // namespace gt::game
