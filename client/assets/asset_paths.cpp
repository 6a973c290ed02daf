/*
 * Builds resource paths from numbers and role names without checking that the file exists.
 * Portraits and role cards reject unknown input with an empty string; the other numbered pictures
 * format whatever number they get.
 */
#include "assets/asset_paths.h"

namespace gt::assets {

QString portrait(int n) {
    if (n < 1 || n > PORTRAIT_COUNT) return {};
    return QString::asprintf(":/assets/avatars/avatar_%02d.png", n);
}

QStringList card_roles() {
    return {"mafia", "detective", "doctor", "citizen"};
}

QString role_card(const QString& role) {
    if (!card_roles().contains(role)) return {};
    return QStringLiteral(":/assets/cards/card_%1.png").arg(role);
}

QString eliminated_card() {
    return QStringLiteral(":/assets/cards/card_eliminated.png");
}

QString frame_picture(int n) {
    return QString::asprintf(":/assets/sets/frames/frame_%02d.png", n);
}

// Unlike its neighbours this name has no zero padding: 3 gives "rank_3.png", where a frame would
// give "frame_03.png".
QString rank_picture(int n) {
    return QString::asprintf(":/assets/sets/ranks2/rank_%d.png", n);
}

QString achievement_picture(int n) {
    return QString::asprintf(":/assets/sets/ach/ach_%02d.png", n);
}

// The numbering has gaps, so callers need this list rather than a range: 3, 6 and 7 are absent.
QList<int> frame_picture_numbers() {
    return {1, 2, 4, 5, 8};
}

QList<int> achievement_picture_numbers() {
    return {1, 2, 4, 6, 7, 8, 9, 11, 12, 13, 14, 18, 19};
}

} // namespace gt::assets
