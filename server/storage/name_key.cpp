/*
 * Builds the folded form of a UTF-8 name in one pass over its bytes. ASCII bytes and two-byte
 * sequences go through fold and are written back as UTF-8, while the bytes of longer sequences are
 * copied one at a time. The result is never longer than the name, so the space reserved at the
 * start is enough.
 */
#include "storage/name_key.h"

namespace gt::storage {
namespace {

char32_t fold(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // Latin-1 capitals
        return c + 32;
    if (c == 0x130) // Turkish dotted capital I
        return 'i';
    if (c == 0x178) return 0xFF;
    // Here capital and small letter are neighbours: the capital is even in the first group (0x100
    // to 0x101) and odd in the second (0x139 to 0x13A).
    bool pairs_even = (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    bool pairs_odd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((pairs_even && c % 2 == 0) || (pairs_odd && c % 2 == 1)) return c + 1;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) // Greek
        return c + 32;
    if (c >= 0x410 && c <= 0x42F) // Cyrillic
        return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string name_key(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        unsigned char lead = static_cast<unsigned char>(name[i]);
        // Only one- and two-byte sequences hold letters that fold; everything else is copied as it is.
        if (lead >= 0xC0 && lead < 0xE0 && i + 1 < name.size()) {
            // For example the bytes C3 89 give 0xC9, which folds to 0xE9 and is written as C3 A9.
            char32_t c = (char32_t{lead & 0x1Fu} << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3Fu);
            append_utf8(out, fold(c));
            i += 2;
        } else if (lead < 0x80) {
            out += static_cast<char>(fold(lead));
            ++i;
        } else {
            out += name[i];
            ++i;
        }
    }
    return out;
}

} // namespace gt::storage
