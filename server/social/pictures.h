#pragma once

// Pictures that players upload: standard Base64 in messages, checked by signature and size before storing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gt::social {

inline constexpr std::size_t CHAT_PICTURE_MAX = 2 * 1024 * 1024;
inline constexpr std::size_t PHOTO_MAX = 512 * 1024;

// Standard Base64 (padding optional, no line breaks); nullopt for anything else.
std::optional<std::string> base64_decode(std::string_view text);
std::string base64_encode(std::string_view bytes);
// How many bytes `text` decodes to, without decoding it (for quotas; valid or not).
std::size_t base64_size(std::string_view text);

enum class PictureCheck { ok, not_a_picture, too_large };

// A JPEG, PNG or WebP file (by its first bytes) of at most `max_bytes`.
PictureCheck check_picture(std::string_view bytes, std::size_t max_bytes);

} // namespace gt::social
