#include "social/photos.h"

#include "social/pictures.h"

#include "auth/credentials.h"
#include "gloamtide/protocol.h"

namespace gt::social {

std::string new_photo_version() {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string version;
    for (unsigned char byte : gt::auth::random_bytes(8)) {
        version += HEX[byte >> 4];
        version += HEX[byte & 15];
    }
    return version;
}

Effects PhotoBook::set(const std::string& me, std::string_view data) {
    auto bytes = base64_decode(data);
    if (!bytes) return Effects::refused(std::string(gt::err::BAD_IMAGE));
    if (auto check = check_picture(*bytes, PHOTO_MAX); check != PictureCheck::ok)
        return Effects::refused(
            std::string(check == PictureCheck::too_large ? gt::err::UPLOAD_FAILED : gt::err::BAD_IMAGE));
    std::string version = new_photo_version();
    storage_.set_photo(me, version, *bytes);
    Effects effects;
    effects.send(me, {{"t", "me_photo"}, {"photo", version}});
    return effects;
}

Effects PhotoBook::remove(const std::string& me) {
    storage_.set_photo(me, "", "");
    Effects effects;
    effects.send(me, {{"t", "me_photo"}, {"photo", ""}});
    return effects;
}

Effects PhotoBook::get(const std::string& me, const std::string& account) {
    auto card = storage_.card(account);
    if (!card) return Effects::refused(std::string(gt::err::BAD_VALUE));
    // Whom a player blocked no longer sees them: they are answered as if there were no photo, so that a
    // client that saw the version in a shared room record asks quietly and shows the drawn portrait. The
    // blocker still sees the portraits of those they blocked.
    bool hidden = storage_.blocks(account, me);
    std::string version = hidden ? std::string() : card->photo;
    std::string bytes = version.empty() ? std::string() : storage_.photo_bytes(account);
    Effects effects;
    effects.send(me,
                 {{"t", "photo"}, {"account", account}, {"ver", version}, {"data", base64_encode(bytes)}});
    return effects;
}

} // namespace gt::social
