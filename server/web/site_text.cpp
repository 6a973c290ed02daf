/*
 * Chooses a page's language and turns text keys into plain strings or escaped HTML. page_language
 * tries the explicit parameter, then the Accept-Language header, then English; both inputs are
 * matched by site_language, whose result is a view into SITE_LANGUAGES and so outlives the
 * request. Lookups go through one hash index per language, built on first use from the compiled-in
 * tables. site_html builds on site_text and fills the placeholders.
 */
#include "web/site_text.h"

#include "web/pages.h"

#include <algorithm>
#include <optional>
#include <span>
#include <unordered_map>

namespace gt::web {
namespace {

struct Text {
    std::string_view key;
    std::string_view text;
};

constexpr Text AR[] = {
#include "site_text/ar.inc"
};
constexpr Text EN[] = {
#include "site_text/en.inc"
};
constexpr Text RU[] = {
#include "site_text/ru.inc"
};
constexpr Text TR[] = {
#include "site_text/tr.inc"
};
constexpr Text DE[] = {
#include "site_text/de.inc"
};

// Takes the exact lower-case codes of SITE_LANGUAGES, and any other value gets the English table.
// A language added to that list needs a line here too, or its index would silently hold English
// texts.
std::span<const Text> table_of(std::string_view lang) {
    if (lang == "ar") return AR;
    if (lang == "ru") return RU;
    if (lang == "tr") return TR;
    if (lang == "de") return DE;
    return EN;
}

using Index = std::unordered_map<std::string_view, std::string_view>;

const Index& index_of(std::string_view lang) {
    // Built once, on the first call; the language makes a static's initialisation safe between
    // threads. The maps hold views into the constexpr tables, which live as long as the program.
    static const auto all = [] {
        std::array<Index, SITE_LANGUAGES.size()> by_lang;
        // Slot l belongs to SITE_LANGUAGES[l], which lets the position found below serve as the
        // index. emplace keeps the first text when a table repeats a key.
        for (std::size_t l = 0; l < SITE_LANGUAGES.size(); ++l)
            for (const Text& t : table_of(SITE_LANGUAGES[l]))
                by_lang[l].emplace(t.key, t.text);
        return by_lang;
    }();
    auto at = std::find(SITE_LANGUAGES.begin(), SITE_LANGUAGES.end(), lang);
    // An unknown language falls back to "en", which must stay in the list: otherwise the position
    // would be one past the last index.
    if (at == SITE_LANGUAGES.end()) at = std::find(SITE_LANGUAGES.begin(), SITE_LANGUAGES.end(), "en");
    return all[static_cast<std::size_t>(at - SITE_LANGUAGES.begin())];
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A q-value as the header's grammar has it: "0", "1", "0." or "1." with up to three digits (for "1" only
// zeros). Anything else makes the entry unreadable.
std::optional<int> q_value(std::string_view q) {
    if (q.empty() || (q[0] != '0' && q[0] != '1')) return std::nullopt;
    int whole = q[0] - '0';
    if (q.size() == 1) return whole * 1000;
    // The size limit leaves at most three digits, so scale is 100, 10 and 1 for the digits that
    // count.
    if (q[1] != '.' || q.size() > 5) return std::nullopt;
    // Integer thousandths avoid comparing floating-point numbers: "0.85" gives 8 * 100 + 5 * 10 =
    // 850, and "0." gives 0.
    int thousandths = 0, scale = 100;
    for (char c : q.substr(2)) {
        if (c < '0' || c > '9') return std::nullopt;
        thousandths += (c - '0') * scale;
        scale /= 10;
    }
    if (whole == 1 && thousandths != 0) return std::nullopt;
    return whole * 1000 + thousandths;
}

// The reader's most preferred language of ours: the highest q wins, the earlier entry on a tie; q=0 means
// "not this one". "*" stands for any language, which is English for us.
std::string_view from_accept_language(std::string_view header) {
    std::string_view best;
    // Starting at 0 with the test q <= best_q drops q=0 entries and keeps the earlier of two
    // equals. For "de;q=0.5, tr, ar;q=0.9" the best goes from de (500) to tr (1000), and ar (900)
    // is passed over.
    int best_q = 0;
    while (!header.empty()) {
        std::size_t comma = header.find(',');
        std::string_view entry = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        std::size_t semicolon = entry.find(';');
        std::string_view tag = trimmed(entry.substr(0, semicolon));
        // An entry without a q counts as 1, the highest weight. Parameters other than q are
        // ignored.
        int q = 1000;
        bool readable = true;
        for (std::string_view params = semicolon == std::string_view::npos ? std::string_view()
                                                                           : entry.substr(semicolon + 1);
             !params.empty();) {
            std::size_t next = params.find(';');
            std::string_view param = trimmed(params.substr(0, next));
            params = next == std::string_view::npos ? std::string_view() : params.substr(next + 1);
            if (param.size() >= 2 && lower(param[0]) == 'q' && param[1] == '=') {
                std::optional<int> value = q_value(trimmed(param.substr(2)));
                if (!value)
                    readable = false;
                else
                    q = *value;
            }
        }
        if (!readable || q <= best_q) continue;
        std::string_view lang = tag == "*" ? SITE_DEFAULT_LANGUAGE : site_language(tag);
        if (lang.empty()) continue;
        best = lang;
        best_q = q;
    }
    return best;
}

} // namespace

std::string_view site_language(std::string_view tag) {
    std::string_view primary = tag.substr(0, tag.find_first_of("-_"));
    // Also guards the two index reads below against an empty tag. "de-DE" is cut to "de" and
    // matches, while "deu" is refused.
    if (primary.size() != 2) return {};
    for (std::string_view lang : SITE_LANGUAGES)
        if (lower(primary[0]) == lang[0] && lower(primary[1]) == lang[1]) return lang;
    return {};
}

std::string_view page_language(std::string_view lang_parameter, std::string_view accept_language) {
    if (std::string_view chosen = site_language(lang_parameter); !chosen.empty()) return chosen;
    if (std::string_view preferred = from_accept_language(accept_language); !preferred.empty())
        return preferred;
    return SITE_DEFAULT_LANGUAGE;
}

bool right_to_left(std::string_view lang) {
    return lang == "ar";
}

std::string_view site_text(std::string_view lang, std::string_view key) {
    // English is tried second. When both miss, the result is a view of the caller's own key and
    // lives only as long as that does.
    for (const Index* index : {&index_of(lang), &index_of(SITE_DEFAULT_LANGUAGE)})
        if (auto it = index->find(key); it != index->end()) return it->second;
    return key;
}

std::string site_html(std::string_view lang, std::string_view key, HtmlValues values) {
    std::string_view text = site_text(lang, key);
    std::string out;
    while (!text.empty()) {
        std::size_t open = text.find('{');
        std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        // A "{" with no "}" after it is ordinary text, so the whole rest is escaped and the loop
        // ends.
        if (close == std::string_view::npos) {
            out += escape_html(text);
            break;
        }
        out += escape_html(text.substr(0, open));
        std::string_view name = text.substr(open + 1, close - open - 1);
        auto value =
            std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        // Values go in unescaped, so the caller must escape player-supplied parts. They are not
        // scanned again, so braces inside a value stay as they are. A placeholder without a value
        // remains visible, braces included.
        out += value != values.end() ? value->second : escape_html(text.substr(open, close - open + 1));
        text.remove_prefix(close + 1);
    }
    return out;
}

std::vector<std::string_view> site_text_keys(std::string_view lang) {
    std::vector<std::string_view> keys;
    for (const Text& t : table_of(lang))
        keys.push_back(t.key);
    return keys;
}

} // namespace gt::web
