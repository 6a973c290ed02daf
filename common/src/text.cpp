/*
 * Cleans, counts and cuts UTF-8 text. The cleaners first split the text into pieces, each with its
 * byte position and decoded code point, then copy the original bytes of the pieces that may stay,
 * so nothing is encoded again. Names lose direction controls outright; chat lines and bodies share
 * clean_text(), which keeps the controls that balanced_direction() finds closed. Trimming comes
 * after the filtering, so a removed character cannot shield white space at the ends.
 */
#include "gloamtide/text.h"

#include <vector>

namespace gt::text {

namespace {
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// Continuation bytes look like 10xxxxxx, so any other byte begins a code point.
bool starts_code_point(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// One code point of valid UTF-8 at `text[i]`, and its length in bytes.
char32_t decode(std::string_view text, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Never 0 while `i` is inside the text, so loops that advance by `length` always end.
    if (i + length > text.size()) length = text.size() - i; // cut input: take what is there
    if (length == 1) return lead;
    // The mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For D8 A8, 0x18 shifted by 6 is 0x600, and the low bits 0x28 make U+0628.
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        cp = cp << 6 | (byte(k) & 0x3F);
    return cp;
}

bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
bool is_separator(char32_t c) {
    return c == 0x2028 || c == 0x2029;
}
bool is_direction_mark(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C;
}
bool opens_embedding(char32_t c) {
    return c >= 0x202A && c <= 0x202E && c != 0x202C; // LRE RLE LRO RLO (PDF is U+202C)
}
bool opens_isolate(char32_t c) {
    return c >= 0x2066 && c <= 0x2068; // LRI RLI FSI
}
constexpr char32_t POP_EMBEDDING = 0x202C;
constexpr char32_t POP_ISOLATE = 0x2069;
bool is_direction_control(char32_t c) {
    return opens_embedding(c) || opens_isolate(c) || c == POP_EMBEDDING || c == POP_ISOLATE;
}
bool is_invisible_space(char32_t c) {
    return c == 0x200B || c == 0x2060 || c == 0xFEFF || c == 0x180E;
}

struct Piece {
    std::size_t at, length;
    char32_t cp;
};

std::vector<Piece> pieces_of(std::string_view text) {
    std::vector<Piece> out;
    // Each piece takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        const char32_t cp = decode(text, i, length);
        out.push_back({i, length, cp});
        i += length;
    }
    return out;
}

// Keeps a direction control only when it is closed again in the same line: a closing control pairs with
// the latest open one of its kind, and closing an isolate also ends the unclosed embeddings inside it.
std::vector<bool> balanced_direction(const std::vector<Piece>& pieces) {
    std::vector<bool> keep(pieces.size(), true);
    std::vector<std::size_t> open; // indexes of openers not yet closed
    // Marks the openers above `depth` as dropped and takes them off the stack; those below stay
    // open.
    auto drop_open_to = [&](std::size_t depth) {
        while (open.size() > depth) {
            keep[open.back()] = false;
            open.pop_back();
        }
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const char32_t c = pieces[i].cp;
        if (opens_embedding(c) || opens_isolate(c)) {
            open.push_back(i);
        } else if (c == POP_EMBEDDING) {
            // Only the top of the stack counts: a pop inside an isolate cannot close an embedding
            // opened outside it, and is dropped.
            if (!open.empty() && opens_embedding(pieces[open.back()].cp))
                open.pop_back();
            else
                keep[i] = false;
        } else if (c == POP_ISOLATE) {
            std::size_t depth = open.size();
            while (depth > 0 && !opens_isolate(pieces[open[depth - 1]].cp))
                --depth;
            if (depth == 0) {
                keep[i] = false;
            } else {
                // For U+2067 x U+202E y U+2069 the stack holds pieces 0 and 2. The search stops at
                // depth 1, so the override at 2 is dropped, and the isolate at 0 is popped with
                // its mark still true.
                drop_open_to(depth);
                open.pop_back();
            }
        } else if (c == '\n') {
            drop_open_to(0);
        }
    }
    // What is still open at the end of the text was never closed.
    drop_open_to(0);
    return keep;
}

// With `line_breaks` false, '\n' still reaches balanced_direction() and ends open controls there,
// and is removed only afterwards.
std::string clean_text(std::string_view text, bool line_breaks) {
    std::string unified;
    if (line_breaks) {
        unified.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r') {
                unified.push_back(text[i]);
            } else {
                unified.push_back('\n');
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            }
        }
        // From here `text` views `unified`, which is declared outside the block because the pieces
        // are cut from it until the end.
        text = unified;
    }
    const auto pieces = pieces_of(text);
    const auto keep = balanced_direction(pieces);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const char32_t c = pieces[i].cp;
        const bool line_break = line_breaks && c == '\n';
        if (!keep[i] || is_separator(c) || is_invisible_space(c) || (is_control(c) && !line_break)) continue;
        out.append(text.substr(pieces[i].at, pieces[i].length));
    }
    return std::string(trim(out));
}

} // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u32string code_points(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    // decode() sets `length` in the body, before the loop adds it to `i`.
    for (std::size_t i = 0, length = 0; i < text.size(); i += length)
        out.push_back(decode(text, i, length));
    return out;
}

std::size_t utf8_length(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        n += starts_code_point(c);
    return n;
}

std::string utf8_prefix(std::string_view text, std::size_t chars) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!starts_code_point(text[i])) continue;
        // The cut falls where the code point after the last wanted one begins: for three two-byte
        // letters and `chars` 2, at byte 4.
        if (n == chars) return std::string(text.substr(0, i));
        ++n;
    }
    return std::string(text);
}

std::string clean_name(std::string_view name, std::size_t max_chars) {
    std::string visible;
    visible.reserve(name.size());
    for (const Piece& piece : pieces_of(name)) {
        const char32_t c = piece.cp;
        if (is_control(c) || is_separator(c) || is_direction_mark(c) || is_direction_control(c) ||
            is_invisible_space(c))
            continue;
        visible.append(name.substr(piece.at, piece.length));
    }
    // Trimmed before the cut, so outer spaces do not use up `max_chars`.
    return utf8_prefix(trim(visible), max_chars);
}

std::string clean_line(std::string_view text) {
    return clean_text(text, false);
}

std::string clean_body(std::string_view text) {
    return clean_text(text, true);
}

std::string two_letter_code(std::string_view code) {
    // The size is in bytes: a single two-byte letter such as "é" gets past this line and fails the
    // letter check below.
    if (code.size() != 2) return {};
    std::string out;
    for (char c : code) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return {};
        out.push_back(c);
    }
    return out;
}

} // namespace gt::text
