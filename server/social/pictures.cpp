/*
 * Converts pictures between Base64 and raw bytes and accepts them by size and leading signature,
 * without decoding the image itself.
 */
#include "social/pictures.h"

#include "core/base64.h"

#include <array>

namespace gt::social {
namespace {

bool starts_with(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

} // namespace

std::optional<std::string> base64_decode(std::string_view text) {
    return base64::decode(text, base64::Alphabet::standard);
}

std::size_t base64_size(std::string_view text) {
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    // Four digits carry three bytes; two or three left over add one or two. "QUI=" is three digits
    // without padding, so 0 + 2 = 2.
    return text.size() / 4 * 3 + (text.size() % 4 == 0 ? 0 : text.size() % 4 - 1);
}

std::string base64_encode(std::string_view bytes) {
    return base64::encode(bytes);
}

PictureCheck check_picture(std::string_view bytes, std::size_t max_bytes) {
    if (bytes.size() > max_bytes) return PictureCheck::too_large;
    bool jpeg = starts_with(bytes, "\xFF\xD8\xFF");
    bool png = starts_with(bytes, "\x89PNG\r\n\x1A\n");
    // Bytes 4 to 7 hold the RIFF size and are skipped. The length test must come first, since
    // `substr(8)` throws on shorter input.
    bool webp = bytes.size() >= 12 && starts_with(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP";
    return jpeg || png || webp ? PictureCheck::ok : PictureCheck::not_a_picture;
}

} // namespace gt::social
