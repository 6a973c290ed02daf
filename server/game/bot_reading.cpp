#include "bot_reading.h"

#include <gloamtide/text.h>

#include <algorithm>
#include <array>
#include <span>

namespace gt::game {

namespace {

// --- letters -------------------------------------------------------------------------------------------

// One spelling for what people type in many ways: lower case; Turkish dotted and dotless i alike; ё as е;
// Arabic without vowel marks and stretching, its alef, yeh and teh marbuta forms made one; one apostrophe.
// 0 drops the character.
char32_t fold(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;               // Ä Ö Ü Ç ...
    if (c == 0x130 || c == 0x131) return 'i';                             // İ ı
    if (c == 0x15E || c == 0x11E) return c + 1;                           // Ş Ğ
    if (c >= 0x410 && c <= 0x42F) return c + 32;                          // А-Я
    if (c >= 0x400 && c <= 0x40F) c += 80;                                // Ё ...
    if (c == 0x451) return 0x435;                                         // ё
    if ((c >= 0x64B && c <= 0x65F) || c == 0x670 || c == 0x640) return 0; // marks, tatweel
    if (c == 0x622 || c == 0x623 || c == 0x625) return 0x627;             // آ أ إ
    if (c == 0x649) return 0x64A;                                         // ى
    if (c == 0x629) return 0x647;                                         // ة
    if (c == 0x2019 || c == 0x2018 || c == 0x60) return '\'';
    return c;
}

std::u32string folded(std::string_view text) {
    std::u32string out;
    for (const char32_t c : gt::text::code_points(text))
        if (const char32_t f = fold(c); f != 0) out.push_back(f);
    return out;
}

bool is_word(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false; // punctuation, symbols, arrows
    if (c == 0x60C || c == 0x61B || c == 0x61F || c == 0x6D4) return false;
    return c < 0x1F000; // emoji and pictographs are not letters
}

bool is_arabic(char32_t c) {
    return c >= 0x600 && c <= 0x6FF;
}

// Arabic joins a few one-letter words to the next: "and", "so", "with", "for", "like".
bool arabic_prefix(char32_t c) {
    return c == 0x648 || c == 0x641 || c == 0x628 || c == 0x644 || c == 0x643;
}

bool clause_end(char32_t c) {
    switch (c) {
    case '.':
    case '!':
    case '?':
    case ';':
    case ':':
    case ',':
    case '\n':
    case 0x60C:
    case 0x61B:
    case 0x61F:
    case 0x6D4:
    case 0x2026:
        return true;
    default:
        return false;
    }
}

// --- cues ------------------------------------------------------------------------------------------------

enum class Cue { check, mafia, clean, vote, trust, distrust, suspect, negation, joint };
constexpr std::size_t CUES = static_cast<std::size_t>(Cue::joint) + 1;

struct CueWord {
    Cue cue;
    std::string_view text; // matched at a word's start; a leading '*' matches anywhere in a word
};

// Stems rather than words where a language inflects, so that one entry covers its forms.
constexpr CueWord CUE_WORDS[] = {
    // A check of one's own, or the detective's role claimed: what makes a verdict a finding.
    {Cue::check, "checked"},
    {Cue::check, "my check"},
    {Cue::check, "investigated"},
    {Cue::check, "i'm the detective"},
    {Cue::check, "i am the detective"},
    {Cue::check, "im the detective"},
    {Cue::check, "i'm detective"},
    {Cue::check, "i am detective"},
    {Cue::check, "i'm the cop"},
    {Cue::check, "geprüft"},
    {Cue::check, "überprüft"},
    {Cue::check, "gecheckt"},
    {Cue::check, "untersucht"},
    {Cue::check, "ich bin der detektiv"},
    {Cue::check, "ich bin detektiv"},
    {Cue::check, "проверил"},
    {Cue::check, "моя проверка"},
    {Cue::check, "я детектив"},
    {Cue::check, "я — детектив"},
    {Cue::check, "я комиссар"},
    {Cue::check, "kontrol ettim"},
    {Cue::check, "baktım"},
    {Cue::check, "sorguladım"},
    {Cue::check, "dedektifim"},
    {Cue::check, "ben dedektif"},
    {Cue::check, "فحصت"},
    {Cue::check, "تحققت"},
    {Cue::check, "أنا المحقق"},
    {Cue::check, "أنا محقق"},
    // Mafia.
    {Cue::mafia, "mafia"},
    {Cue::mafia, "mafioso"},
    {Cue::mafia, "mafiosi"},
    {Cue::mafia, "scum"},
    {Cue::mafia, "мафи"},
    {Cue::mafia, "mafya"},
    {Cue::mafia, "*مافيا"},
    // Not mafia.
    {Cue::clean, "clean"},
    {Cue::clean, "innocent"},
    {Cue::clean, "town"},
    {Cue::clean, "citizen"},
    {Cue::clean, "sauber"},
    {Cue::clean, "unschuldig"},
    {Cue::clean, "bürger"},
    {Cue::clean, "чист"},
    {Cue::clean, "мирн"},
    {Cue::clean, "невинов"},
    {Cue::clean, "temiz"},
    {Cue::clean, "masum"},
    {Cue::clean, "vatandaş"},
    {Cue::clean, "بريء"},
    {Cue::clean, "بريئ"},
    {Cue::clean, "نظيف"},
    {Cue::clean, "مواطن"},
    // A vote named.
    {Cue::vote, "vote"},
    {Cue::vote, "voting"},
    {Cue::vote, "lynch"},
    {Cue::vote, "stimme für"},
    {Cue::vote, "stimme gegen"},
    {Cue::vote, "meine stimme"},
    {Cue::vote, "ich wähle"},
    {Cue::vote, "wählt"},
    {Cue::vote, "голосую"},
    {Cue::vote, "голосуем"},
    {Cue::vote, "голос за"},
    {Cue::vote, "мой голос"},
    {Cue::vote, "oy veriyorum"},
    {Cue::vote, "oyum"},
    {Cue::vote, "oy verin"},
    {Cue::vote, "oylayalım"},
    {Cue::vote, "أصوت"},
    {Cue::vote, "صوتي"},
    {Cue::vote, "سأصوت"},
    {Cue::vote, "نصوت"},
    // Trust, and its opposite where a language says it in one word.
    {Cue::trust, "trust"},
    {Cue::trust, "believe"},
    {Cue::trust, "vertraue"},
    {Cue::trust, "glaube"},
    {Cue::trust, "доверяю"},
    {Cue::trust, "верю"},
    {Cue::trust, "güveniyorum"},
    {Cue::trust, "inanıyorum"},
    {Cue::trust, "أثق"},
    {Cue::trust, "أصدق"},
    {Cue::distrust, "distrust"},
    {Cue::distrust, "misstrau"},
    {Cue::distrust, "güvenmiyorum"},
    {Cue::distrust, "inanmıyorum"},
    // Suspicion.
    {Cue::suspect, "sus"},
    {Cue::suspect, "sketchy"},
    {Cue::suspect, "liar"},
    {Cue::suspect, "lying"},
    {Cue::suspect, "lies"},
    {Cue::suspect, "fishy"},
    {Cue::suspect, "shady"},
    {Cue::suspect, "fake"},
    {Cue::suspect, "verdächtig"},
    {Cue::suspect, "lügt"},
    {Cue::suspect, "lügner"},
    {Cue::suspect, "komisch"},
    {Cue::suspect, "подозр"},
    {Cue::suspect, "врет"},
    {Cue::suspect, "врун"},
    {Cue::suspect, "лжец"},
    {Cue::suspect, "лжет"},
    {Cue::suspect, "странн"},
    {Cue::suspect, "şüphe"},
    {Cue::suspect, "yalan"},
    {Cue::suspect, "tuhaf"},
    {Cue::suspect, "garip"},
    {Cue::suspect, "أشك"},
    {Cue::suspect, "مشبوه"},
    {Cue::suspect, "مريب"},
    {Cue::suspect, "كاذب"},
    {Cue::suspect, "يكذب"},
    // Negation turns a verdict, a vote, trust or suspicion around.
    {Cue::negation, "not"},
    {Cue::negation, "*n't"},
    {Cue::negation, "never"},
    {Cue::negation, "no"},
    {Cue::negation, "nicht"},
    {Cue::negation, "kein"},
    {Cue::negation, "не"},
    {Cue::negation, "нет"},
    {Cue::negation, "değil"},
    {Cue::negation, "degil"},
    {Cue::negation, "ليس"},
    {Cue::negation, "لا"},
    {Cue::negation, "مش"},
    // Words that join two statements: each side is read on its own.
    {Cue::joint, "and"},
    {Cue::joint, "but"},
    {Cue::joint, "und"},
    {Cue::joint, "aber"},
    {Cue::joint, "и"},
    {Cue::joint, "но"},
    {Cue::joint, "а"},
    {Cue::joint, "ve"},
    {Cue::joint, "ama"},
    {Cue::joint, "لكن"},
};

struct FoldedCue {
    Cue cue;
    std::u32string text;
    bool anywhere;
};

const std::vector<FoldedCue>& cues() {
    static const std::vector<FoldedCue> all = [] {
        std::vector<FoldedCue> out;
        for (const CueWord& w : CUE_WORDS) {
            const bool anywhere = w.text.front() == '*';
            out.push_back({w.cue, folded(anywhere ? w.text.substr(1) : w.text), anywhere});
        }
        return out;
    }();
    return all;
}

bool word_start(const std::u32string& s, std::size_t at) {
    return at == 0 || !is_word(s[at - 1]);
}

bool word_end(const std::u32string& s, std::size_t at) {
    return at >= s.size() || !is_word(s[at]);
}

// Where each cue occurs in [from, to). A joint must stand alone as a word.
std::array<bool, CUES> cues_in(const std::u32string& s, std::size_t from, std::size_t to) {
    std::array<bool, CUES> found{};
    for (const FoldedCue& c : cues()) {
        auto& hit = found[static_cast<std::size_t>(c.cue)];
        for (std::size_t at = s.find(c.text, from);
             !hit && at != std::u32string::npos && at + c.text.size() <= to; at = s.find(c.text, at + 1))
            hit = (c.anywhere || word_start(s, at)) &&
                  (c.cue != Cue::joint && c.cue != Cue::negation ? true : word_end(s, at + c.text.size()));
    }
    return found;
}

// --- names -----------------------------------------------------------------------------------------------

struct Mention {
    std::size_t from;
    std::size_t to;
    int player;
    std::size_t word = 0; // where the word begins: before `from` behind an Arabic one-letter prefix
};

// How far a name may carry a suffix of the grammar and still count: Turkish cases, Russian endings.
constexpr std::size_t MOST_SUFFIX = 4;

// The length of a mention of `name` at `at`, or 0: at a word's start (behind an Arabic one-letter prefix,
// for an Arabic name), whole or with a short ending; a Russian name ending in a vowel or soft sign may
// change that letter.
std::size_t mention_at(const std::u32string& s, std::size_t at, const std::u32string& name) {
    bool start = word_start(s, at);
    if (!start && is_arabic(name.front()))
        for (std::size_t p = 1; p <= 2 && p <= at && !start; ++p)
            start = arabic_prefix(s[at - p]) && arabic_prefix(s[at - 1]) && word_start(s, at - p);
    if (!start) return 0;
    const auto ending = [&](std::size_t from) {
        std::size_t n = 0;
        while (from + n < s.size() && is_word(s[from + n]))
            ++n;
        return n;
    };
    if (s.compare(at, name.size(), name) == 0) {
        const std::size_t suffix = ending(at + name.size());
        if (suffix == 0) return name.size();
        return name.size() >= 3 && suffix <= MOST_SUFFIX ? name.size() + suffix : 0;
    }
    const char32_t last = name.back();
    const bool changes = last == 0x430 || last == 0x44F || last == 0x439 || last == 0x44C; // а я й ь
    if (!changes || name.size() < 4 || s.compare(at, name.size() - 1, name, 0, name.size() - 1) != 0)
        return 0;
    const std::size_t suffix = ending(at + name.size() - 1);
    return suffix >= 1 && suffix <= 3 ? name.size() - 1 + suffix : 0;
}

std::vector<Mention> mentions(const std::u32string& s, const std::vector<std::u32string>& names) {
    std::vector<Mention> out;
    for (std::size_t at = 0; at < s.size();) {
        std::size_t best_len = 0;
        std::size_t best_name = 0;
        int best = -1;
        for (std::size_t p = 0; p < names.size(); ++p) {
            if (names[p].size() < 2) continue;
            const std::size_t len = mention_at(s, at, names[p]);
            // The longest name wins ("Alina" over "Ali"), then the one written out whole.
            if (len > 0 &&
                (names[p].size() > best_name || (names[p].size() == best_name && len < best_len))) {
                best = static_cast<int>(p);
                best_len = len;
                best_name = names[p].size();
            }
        }
        if (best >= 0) {
            std::size_t word = at;
            while (!word_start(s, word))
                --word;
            out.push_back({at, at + best_len, best, word});
            at += best_len;
        } else {
            ++at;
        }
    }
    return out;
}

// --- meaning ---------------------------------------------------------------------------------------------

std::optional<LineKey> meaning(const std::array<bool, CUES>& c, bool finding) {
    const auto has = [&](Cue cue) { return c[static_cast<std::size_t>(cue)]; };
    const bool no = has(Cue::negation);
    if (finding && (has(Cue::mafia) || has(Cue::clean)))
        return has(Cue::mafia) && !no && !has(Cue::clean) ? LineKey::claim_mafia : LineKey::claim_clean;
    if (has(Cue::vote)) return no ? LineKey::defend_other : LineKey::vote_for;
    if (has(Cue::mafia)) return no ? LineKey::defend_other : LineKey::accuse_gut;
    if (has(Cue::clean)) return no ? LineKey::accuse_gut : LineKey::defend_other;
    if (has(Cue::distrust)) return LineKey::accuse_gut;
    if (has(Cue::trust)) return no ? LineKey::accuse_gut : LineKey::defend_other;
    if (has(Cue::suspect)) return no ? LineKey::defend_other : LineKey::accuse_gut;
    return std::nullopt;
}

struct Piece {
    std::size_t from;
    std::size_t to;
    std::vector<Mention> names;
    std::size_t lead = std::u32string::npos; // where name-less clauses before it begin
};

} // namespace

std::vector<Remark> read_remarks(std::string_view text, const PlayerId& speaker,
                                 const std::vector<NamedPlayer>& players) {
    std::vector<Remark> out;
    std::u32string s = folded(text);
    std::vector<std::u32string> names;
    names.reserve(players.size());
    for (const auto& p : players)
        names.push_back(folded(p.name));
    const std::vector<Mention> found = mentions(s, names);
    if (found.empty()) return out;
    // Names blanked, so that a name never reads as a cue.
    std::u32string bare = s;
    for (const Mention& m : found)
        std::fill(bare.begin() + static_cast<std::ptrdiff_t>(m.from),
                  bare.begin() + static_cast<std::ptrdiff_t>(m.to), U' ');
    const bool finding = cues_in(bare, 0, bare.size())[static_cast<std::size_t>(Cue::check)];
    // Arabic writes "and" as a letter joined to the next word: before a name, it starts a new statement.
    for (const Mention& m : found)
        if (m.word < m.from && bare[m.word] == 0x648) bare[m.word] = U',';
    // Clauses, split at punctuation and at words that join two statements.
    std::vector<Piece> pieces;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= bare.size(); ++i) {
        bool cut = i == bare.size() || clause_end(bare[i]);
        std::size_t skip = 1;
        if (!cut && word_start(bare, i))
            for (const FoldedCue& c : cues())
                if (c.cue == Cue::joint && bare.compare(i, c.text.size(), c.text) == 0 &&
                    word_end(bare, i + c.text.size())) {
                    cut = true;
                    skip = c.text.size();
                    break;
                }
        if (!cut) continue;
        if (i > begin) pieces.push_back({begin, i, {}, std::u32string::npos});
        begin = i + skip;
        i = begin - 1;
    }
    for (const Mention& m : found)
        for (Piece& p : pieces)
            if (m.from >= p.from && m.from < p.to) p.names.push_back(m);
    // A clause without a name belongs to the statement before it ("I checked Hugo: mafia!"); at the start,
    // it is read with the first statement when that says nothing by itself ("My vote: Hugo").
    std::vector<Piece> merged;
    std::size_t lead = std::u32string::npos;
    for (Piece& p : pieces) {
        if (!p.names.empty()) {
            p.lead = std::min(lead, p.from);
            lead = std::u32string::npos;
            merged.push_back(std::move(p));
        } else if (!merged.empty()) {
            merged.back().to = p.to;
        } else {
            lead = std::min(lead, p.from);
        }
    }
    for (const Piece& p : merged)
        for (std::size_t k = 0; k < p.names.size(); ++k) {
            // With several names in one clause, each gets the words between its neighbours.
            const std::size_t from = k == 0 ? p.from : p.names[k - 1].to;
            const std::size_t to = k + 1 == p.names.size() ? p.to : p.names[k + 1].from;
            auto key = meaning(cues_in(bare, from, to), finding);
            if (!key && k == 0 && p.lead < p.from) key = meaning(cues_in(bare, p.lead, to), finding);
            const PlayerId& who = players[static_cast<std::size_t>(p.names[k].player)].id;
            if (!key || who == speaker) continue;
            Remark r{*key, who, {}};
            if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(std::move(r));
        }
    return out;
}

} // namespace gt::game
