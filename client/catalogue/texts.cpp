/*
 * Looks up visible texts by key and fills in a value where the text has room for one.
 */
#include "catalogue/texts.h"

#include <QRegularExpression>

#ifdef GLOAMTIDE_HAVE_LOC
#include "loc/strings.h"
#endif

namespace gt {

QString text(const QString& key) {
#ifdef GLOAMTIDE_HAVE_LOC
    return Loc::instance().t(key);
#else
    return key;
#endif
}

QString text_with(const QString& key, const QString& value) {
    QString t = text(key);
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    const auto m = placeholder.match(t);
    // Only the first placeholder is replaced, and a "%s" inside the value stays as it is.
    if (m.hasMatch()) t.replace(m.capturedStart(), m.capturedLength(), value);
    return t;
}

} // namespace gt
