#pragma once
// Resource paths of every packaged asset, in one place, so that the screens and the
// asset test agree on them. Link gloamtide_assets and these are readable under ":/".
// Any picture may still be missing from a trimmed build: callers check QImage::isNull()
// (or QFile::exists) and fall back to their drawn version where they have one.

#include <QString>
#include <QStringList>

namespace gt::assets {

// Fonts, with the family name each registers in QFontDatabase.
inline constexpr const char* FONT_TITLE = ":/assets/fonts/Rakkas-Regular.ttf";
inline constexpr const char* FONT_HAND = ":/assets/fonts/ArefRuqaa-Regular.ttf";
inline constexpr const char* FONT_TYPED = ":/assets/fonts/SpecialElite-Regular.ttf";
inline constexpr const char* FONT_BRAND_MEDIUM = ":/assets/fonts/Cinzel-Medium.ttf"; // wght 500
inline constexpr const char* FONT_BRAND_HEAVY = ":/assets/fonts/Cinzel-Black.ttf";   // wght 900
inline constexpr const char* FAMILY_TITLE = "Rakkas";
inline constexpr const char* FAMILY_HAND = "Aref Ruqaa";
inline constexpr const char* FAMILY_TYPED = "Special Elite";
inline constexpr const char* FAMILY_BRAND_MEDIUM = "Cinzel Medium";
inline constexpr const char* FAMILY_BRAND_HEAVY = "Cinzel Black";

// Brand marks. The emblem lies on a 200-unit square; its body is the middle 86.5 units of radius.
inline constexpr const char* BRAND_EMBLEM = ":/assets/brand/zembrak_emblem.png";
inline constexpr const char* BRAND_LOGO =
    ":/assets/brand/zembrak_logo.png"; // not packaged: the drawn logo serves
// The lockup is 1.3 : 1; the emblem fills the top 67 % of its height, the lettering the rest.
inline constexpr const char* BRAND_LOCKUP = ":/assets/brand/zembrak_lockup.png";
inline constexpr double LOCKUP_EMBLEM_SHARE = 0.67;

// The start picture behind the loading and welcome screens.
inline constexpr const char* START_PICTURE = ":/assets/art/bg_start.webp";

// The padlock (private rooms, the "private" glyph).
inline constexpr const char* PADLOCK = ":/assets/ui/padlock.png";

// Flag atlas and index.
inline constexpr const char* FLAG_ATLAS = ":/art/flags.png";
inline constexpr const char* FLAG_INDEX = ":/art/flags.json";

// Frame data files and the folder of layered frame pictures.
inline constexpr const char* FRAME_HOLES = ":/assets/sets/frames/holes.json";
inline constexpr const char* FRAME_LAYERS = ":/assets/sets/frames2/layers.json";
inline constexpr const char* FRAME_LAYER_DIR = ":/assets/sets/frames2/";

inline constexpr int PORTRAIT_COUNT = 15;
inline constexpr int RANK_PICTURE_COUNT = 12;

// Portrait picture n (1..15), "avatar_%02d"; empty for any other n.
QString portrait(int n);
// Card art of a role ("mafia", "detective", "doctor", "citizen"); empty for any other role.
QString role_card(const QString& role);
// The card of an eliminated player (180 x 240 shown, a 46 px portrait 21 px above its bottom).
QString eliminated_card();
// Single-picture frame number n, "frame_%02d".
QString frame_picture(int n);
// Rank picture n (rank index + 1, 1..12) and achievement picture n.
QString rank_picture(int n);
QString achievement_picture(int n);

// The roles that have card art.
QStringList card_roles();
// The frame picture numbers that are packaged.
QList<int> frame_picture_numbers();
// The achievement picture numbers that are packaged; every rank (pictures 1..12) has one.
QList<int> achievement_picture_numbers();

} // namespace gt::assets
