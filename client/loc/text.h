#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace gt {

// The visible text under a key in the current language, through the application's Loc (which must
// exist): the one short way to look a text up.
QString text(const QString& key);
// The text with its one placeholder (%s or %d) filled in.
QString text_with(const QString& key, const QString& value);
// The text about a person of `gender` ("f", "m" or ""): its feminine variant where the current language has
// one (Loc::key_for), else the text under `key`; `args` fill its placeholders.
QString text_for(const QString& key, const QString& gender, const QVariantList& args = {});
// Names as one list ("Wanda, Omar, سامي"), each an isolate where the language needs one, so that names
// of either direction keep their places in the list.
QString name_list(const QStringList& names);

} // namespace gt
