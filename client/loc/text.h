#pragma once

#include <QString>

namespace gt {

// The visible text under a key in the current language, through the application's Loc (which must
// exist): the one short way to look a text up.
QString text(const QString& key);
// The text with its one placeholder (%s or %d) filled in.
QString text_with(const QString& key, const QString& value);

} // namespace gt
