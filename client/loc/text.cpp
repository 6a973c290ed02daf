/*
 * Short forms of the Loc lookups for code that has no Loc at hand; each goes through
 * Loc::instance(), so a Loc must already exist.
 */
#include "loc/text.h"

#include "loc/strings.h"

#include <QRegularExpression>

namespace gt {

QString text(const QString& key) {
    return Loc::instance().t(key);
}

QString text_with(const QString& key, const QString& value) {
    QString t = text(key);
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    const auto m = placeholder.match(t);
    // Only the first placeholder is replaced, and the inserted value is not searched again.
    if (m.hasMatch()) t.replace(m.capturedStart(), m.capturedLength(), Loc::instance().isolated(value));
    return t;
}

QString text_for(const QString& key, const QString& gender, const QVariantList& args) {
    const Loc& loc = Loc::instance();
    return loc.t(loc.key_for(key, gender), args);
}

QString name_list(const QStringList& names) {
    QStringList isolated;
    for (const QString& name : names)
        isolated << Loc::instance().isolated(name);
    return isolated.join(QStringLiteral(", "));
}

} // namespace gt
