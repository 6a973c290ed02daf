#pragma once

#include <QString>

namespace gt {

// The visible text under a key in the current language, through the application's Loc (which must
// exist once the string table is part of the build); the key itself when no string table is built in.
QString text(const QString& key);
// The text with its one placeholder (%s or %d) filled in.
QString text_with(const QString& key, const QString& value);

} // namespace gt
