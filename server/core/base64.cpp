/*
 * Turns bytes into padded standard Base64 and reads text in either alphabet back into bytes.
 * Encoding takes three bytes at a time and then finishes a remainder of one or two; decoding
 * shifts six bits per character into a buffer and emits a byte whenever eight are waiting. Both
 * keep their state in locals, so calls don't affect each other.
 */
#include "core/base64.h"

namespace gt::base64 {

namespace {
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c, Alphabet alphabet) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == (alphabet == Alphabet::url ? '-' : '+')) return 62;
    if (c == (alphabet == Alphabet::url ? '_' : '/')) return 63;
    return -1;
}
} // namespace

std::string encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                     static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0})
            out.push_back(ALPHABET[(v >> shift) & 63]);
    }
    // One byte left gives two characters and "==", two give three and "="; the missing low bits
    // are zeros.
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(ALPHABET[(v >> 18) & 63]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? ALPHABET[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> decode(std::string_view text, Alphabet alphabet) {
    // Tokens and keys carry no padding (a padded one is not of the form); messages may.
    if (alphabet == Alphabet::standard)
        while (!text.empty() && text.back() == '=')
            text.remove_suffix(1);
    // A lone character after groups of four carries six bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int value = sextet(c, alphabet);
        if (value < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // In the URL alphabet "QQ" decodes to "A" with four zero bits over, while "QR" leaves 0001 and
    // is refused; the standard alphabet accepts both.
    const unsigned unused = buffer & ((1u << bits) - 1);
    if (alphabet == Alphabet::url && unused != 0) return std::nullopt;
    return out;
}

} // namespace gt::base64
