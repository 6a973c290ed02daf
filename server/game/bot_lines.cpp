/*
 * Holds the practice players' sentences and fills in the names. The per-language tables are
 * compiled in and grouped by line kind on first use; after that a lookup is a language index, a
 * key index and a variant number. Languages outside the list fall back to English at that one
 * lookup, so callers may pass the room's language as it is.
 */
#include "bot_lines.h"

#include <algorithm>
#include <span>
#include <vector>

namespace gt::game {

namespace {

struct Line {
    LineKey key;
    std::string_view text;
};

// The included file supplies the initialisers, each a key and its text. Lines of one key need not
// stand together, since templates_of groups them.
constexpr Line AR[] = {
#include "bot_lines/ar.inc"
};
constexpr Line DE[] = {
#include "bot_lines/de.inc"
};
constexpr Line EN[] = {
#include "bot_lines/en.inc"
};
constexpr Line RU[] = {
#include "bot_lines/ru.inc"
};
constexpr Line TR[] = {
#include "bot_lines/tr.inc"
};

// Indexed by the enumerator's value, so the order must match LineKey. The compiler rejects a list
// that is too long, but a short one would leave empty names at the end.
constexpr std::array<std::string_view, LINE_KEYS> KEY_NAMES = {
    "claim_mafia",
    "claim_clean",
    "claim_rival",
    "accuse_gut",
    "accuse_voted_town",
    "accuse_defended_mafia",
    "accuse_lied",
    "accuse_victim",
    "accuse_accused_me",
    "accuse_detective",
    "accuse_table",
    "accuse_rival",
    "accuse_fake_role",
    "accuse_mafia_friend",
    "defend_self",
    "defend_other",
    "agree",
    "vote_for",
    "react_killed",
    "react_saved",
    "react_quiet",
    "react_out_mafia",
    "react_out_town",
    "react_tie",
    "team_pick",
    "team_agree",
};

std::span<const Line> table_of(std::string_view lang) {
    if (lang == "ar") return AR;
    if (lang == "de") return DE;
    if (lang == "ru") return RU;
    if (lang == "tr") return TR;
    return EN;
}

// Each language's templates grouped by key. Built once.
using Templates = std::array<std::vector<std::string_view>, LINE_KEYS>;

// Within a key the texts keep their order in the language file, and that order is what a variant
// number counts. The static is initialised once even if several threads arrive together.
const Templates& templates_of(std::string_view lang) {
    static const auto all = [] {
        std::array<Templates, BOT_LANGUAGES.size()> by_lang{};
        for (std::size_t l = 0; l < BOT_LANGUAGES.size(); ++l)
            for (const Line& line : table_of(BOT_LANGUAGES[l]))
                by_lang[l][static_cast<std::size_t>(line.key)].push_back(line.text);
        return by_lang;
    }();
    // bot_language only returns entries of this list, so the search cannot end at end().
    const auto at = std::find(BOT_LANGUAGES.begin(), BOT_LANGUAGES.end(), bot_language(lang));
    return all[static_cast<std::size_t>(at - BOT_LANGUAGES.begin())];
}

} // namespace

std::string_view line_key_name(LineKey key) {
    return KEY_NAMES[static_cast<std::size_t>(key)];
}

// A key added to LineKey counts as naming {who} unless it is listed here; for {about} the default
// is the opposite.
bool line_names_who(LineKey key) {
    switch (key) {
    case LineKey::react_saved:
    case LineKey::react_quiet:
    case LineKey::react_tie:
        return false;
    default:
        return true;
    }
}

bool line_names_about(LineKey key) {
    switch (key) {
    case LineKey::accuse_voted_town:
    case LineKey::accuse_defended_mafia:
    case LineKey::accuse_lied:
    case LineKey::accuse_victim:
    case LineKey::accuse_detective:
    case LineKey::accuse_rival:
    case LineKey::accuse_fake_role:
    case LineKey::accuse_mafia_friend:
    case LineKey::agree:
        return true;
    default:
        return false;
    }
}

// Matches the whole code exactly: "de" gives German, "de-AT" gives English. The result points at
// constant text, not into the caller's string.
std::string_view bot_language(std::string_view room_lang) {
    for (auto lang : BOT_LANGUAGES)
        if (lang == room_lang) return lang;
    return "en";
}

std::size_t line_variants(std::string_view lang, LineKey key) {
    return templates_of(lang)[static_cast<std::size_t>(key)].size();
}

// The variant may be any number, since it wraps: with 3 templates, variant 7 gives index 1.
// Callers can simply count upwards.
std::string_view line_template(std::string_view lang, LineKey key, std::size_t variant) {
    const auto& variants = templates_of(lang)[static_cast<std::size_t>(key)];
    if (variants.empty()) return {};
    return variants[variant % variants.size()];
}

std::string bot_line(std::string_view lang, LineKey key, std::size_t variant, std::string_view who,
                     std::string_view about) {
    // One pass over the template, so that a name which looks like a placeholder stays as it is.
    static constexpr std::string_view WHO = "{who}", ABOUT = "{about}";
    const std::string_view form = line_template(lang, key, variant);
    std::string text;
    text.reserve(form.size() + 2 * (who.size() + about.size()));
    for (std::size_t i = 0; i < form.size();) {
        // Near the end substr returns a shorter piece, which just fails to match.
        if (form.substr(i, WHO.size()) == WHO) {
            text += who;
            i += WHO.size();
        } else if (form.substr(i, ABOUT.size()) == ABOUT) {
            text += about;
            i += ABOUT.size();
        } else {
            // Copies byte by byte. The placeholders are plain ASCII, so they cannot match inside a
            // multi-byte UTF-8 letter.
            text += form[i++];
        }
    }
    return text;
}

} // namespace gt::game
