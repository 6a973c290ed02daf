/*
 * Stateless helpers for the room sheets and the home screen: they clean and check room codes,
 * filter and describe public rooms, and compute the side column's geometry.
 */
#include "rooms/room_lists.h"

#include "loc/strings.h"

#include <QStringList>

#include <algorithm>

namespace room_code {

QString filter(const QString& typed) {
    QString out;
    for (const QChar c : typed) {
        if (c.unicode() > 0x7f) continue;
        const QChar up = c.toUpper();
        if (!ALPHABET.contains(up)) continue;
        out.append(up);
        if (out.size() == LENGTH) break;
    }
    return out;
}

// Drops only the spaces at the ends and corrects nothing inside: " abcd " gives "ABCD", while
// "AB1D" gives an empty string where filter would give "ABD".
QString to_join(const QString& text) {
    const QString code = text.trimmed().toUpper();
    if (code.size() != LENGTH) return {};
    for (const QChar c : code)
        if (!ALPHABET.contains(c)) return {};
    return code;
}

} // namespace room_code

namespace room_list {

QJsonArray shown(const QJsonArray& rooms, const QString& query) {
    const QString q = query.trimmed().toLower();
    QJsonArray out;
    for (const auto& v : rooms) {
        const QJsonObject summary = v.toObject();
        if (q.isEmpty() || summary.value("name").toString().toLower().contains(q)) out.append(summary);
    }
    return out;
}

QString info_line(const QJsonObject& summary) {
    const Loc& loc = Loc::instance();
    QStringList parts;
    // A summary without a pace is described as medium.
    parts << loc.t(QStringLiteral("pace_") + summary.value("pace").toString(QStringLiteral("medium")));
    if (summary.value("openTalk").toBool(false)) parts << loc.t(QStringLiteral("talk_open"));
    const QString lang = summary.value("lang").toString();
    if (Loc::LANGS.contains(lang)) parts << loc.name_of(lang);
    return parts.join(QStringLiteral("  \u00b7  "));
}

} // namespace room_list

// For w 300 and h 600 the area starts at 212 and is 384 high. The small pictures are 120 wide and
// start at 446; the big one is 186 wide and ends at 444.5. The 4 kept free at the bottom is what
// the right picture is lowered by, so it ends exactly at 600.
SideColumnLayout SideColumnLayout::compute(double w, double h) {
    SideColumnLayout l;
    const double card_w = std::min(w, CARD_W);
    l.card = QRectF((w - card_w) / 2, CARD_TOP, card_w, CARD_H);
    const double top = CARD_TOP + CARD_H + 14;
    const double area = std::max(0.0, h - top - 4);
    const double sw = std::max(0.0, std::min(0.4 * w, 0.42 * area));
    const double y = top + area - 1.25 * sw;
    const double bw = std::max(0.0, std::min(0.62 * w, (y - top + 10) / 1.25));
    l.big = QRectF((w - bw) / 2, top, bw, 1.25 * bw);
    l.left = QRectF(0, y, sw, 1.25 * sw);
    l.right = QRectF(w - sw, y + 4, sw, 1.25 * sw);
    return l;
}
