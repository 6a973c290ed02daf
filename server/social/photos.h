#pragma once

// Player photos: one current version per account, stored with its bytes; runs on the storage thread.

#include "social/effects.h"
#include "storage/storage.h"

#include <string>

namespace gt::social {

// A fresh random version: 16 lower-case hexadecimal digits, safe as a file name.
std::string new_photo_version();

class PhotoBook {
public:
    explicit PhotoBook(gt::storage::Storage& storage)
        : storage_(storage) {}

    // `data` in Base64; answers `me_photo` with the new version.
    Effects set(const std::string& me, std::string_view data);
    Effects remove(const std::string& me);
    // A player whom `account` blocked is answered as if `account` had no photo.
    Effects get(const std::string& me, const std::string& account);

private:
    gt::storage::Storage& storage_;
};

} // namespace gt::social
