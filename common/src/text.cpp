#include "gloamtide/text.h"

namespace gt::text {

namespace {
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool starts_code_point(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}
bool is_control(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}
} // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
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
        if (n == chars) return std::string(text.substr(0, i));
        ++n;
    }
    return std::string(text);
}

std::string clean_name(std::string_view name, std::size_t max_chars) {
    std::string visible;
    visible.reserve(name.size());
    for (char c : name)
        if (!is_control(c)) visible.push_back(c);
    return utf8_prefix(trim(visible), max_chars);
}

std::string two_letter_code(std::string_view code) {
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
