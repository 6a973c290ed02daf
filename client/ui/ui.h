#pragma once

#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/box.h"
#include "ui/palette.h"

class QLabel;
class QLayout;
class QLineEdit;
class QPainter;
class QPushButton;
class QScrollArea;
class QWidget;

namespace gt::ui {

class Avatar;
class Glyph;
class KitButton;

// The UI kit: the palette, the window theme and the factories of every styled control. Every
// factory returns a new control that the caller places in its own tree and owns.
class UI {
public:
    // Palette.
    static constexpr QColor BG = rgb(0x1c130c);
    static constexpr QColor CARD = rgb(0xefe3c6);
    static constexpr QColor CARD2 = rgb(0xe2cfa2);
    static constexpr QColor GLASS = rgb(0xefe3c6);
    static constexpr QColor GLASS_LIGHT = rgb(0xf7f0de);
    static constexpr QColor MANILA = rgb(0xdcc08a);
    static constexpr QColor AVATAR = rgb(0x3b2a1d);
    static constexpr QColor TEXT = rgb(0x2a2118);
    static constexpr QColor MUTED = rgb(0x7d6a4c);
    static constexpr QColor SILVER = rgb(0x4d3f2c);
    static constexpr QColor ACCENT = rgb(0xa3191f);
    static constexpr QColor ACCENT_SOFT = rgb(0x7a1216);
    static constexpr QColor INK = rgb(0xf7f0de);
    static constexpr QColor CRIMSON = rgb(0xb3141b);
    static constexpr QColor CLEAR = QColor(0, 0, 0, 0);
    static constexpr QColor TALKING = rgb(0x2f7d3f);
    static constexpr QColor DESK_TEXT = rgb(0xf1e4c4);
    static constexpr QColor LINE = rgb(0x8a7350);
    static constexpr QColor HAND_INK = rgb(0x1d2b6b);

    // The widest a header title may be, in the default font, before its size is lowered.
    static constexpr int TITLE_TEXT_MAX = 150;

    // Fonts. Each packaged face gets the shared system fallback for Arabic and missing characters.
    static QFont title_font(int size);
    static QFont hand_font(int size = 16);
    static QFont typed_font(int size = 16);
    // The shared system fallback family, looked up once.
    static QString fallback_family();
    // The first of `families` that the system has, else "sans-serif".
    static QString installed_family(const QStringList& families);
    // A font of the given family (from the packaged fonts when loaded) with the fallback attached.
    static QFont packaged_font(const QString& family, int pixel_size);
    // Registers every packaged font once; safe to call again.
    static void load_fonts();

    // Box styles.
    static BoxStyle box(const QColor& color, double radius = 16, const QColor& border = CLEAR,
                        double border_width = 0, int margin = 12);
    static BoxStyle card_box(const QColor& fill, const QColor& border);
    static BoxStyle field_box(const QColor& line);

    // The window theme: a style sheet for the plain controls and the default font.
    static QString make_theme(const QFont& font);
    static void install_theme(QWidget* window, const QFont& font);

    // Text.
    static QLabel* label(const QString& text, int size = 16, const QColor& color = TEXT, bool center = false);
    static QLabel* title_label(const QString& text, int size, const QColor& color = TEXT);
    static QLabel* hand_label(const QString& text, int size, const QColor& color = HAND_INK);
    static QLabel* typed_label(const QString& text, int size, const QColor& color = TEXT);
    static QLabel* short_name(const QString& text, int size, const QColor& color, int width);

    // Buttons.
    static KitButton* button(const QString& text, const QString& kind = "primary");
    static void compact(KitButton* button, QSize min_size, int font_size = 14);
    static void press_effect(QPushButton* button);

    // Containers and small pieces.
    static BoxPanel* capsule(int margin = 8);
    static QLineEdit* field(const QString& placeholder, const QString& text = "");
    static BoxPanel* chip(const QString& text, const QColor& bg, const QColor& fg = ACCENT);
    static BoxPanel* badge(int n);

    // Entrance: fades in from 0.92 scale on a back curve.
    static void pop_in(QWidget* control);

    // A line one unit thick across a column (Qt::Horizontal) or down a row (Qt::Vertical).
    static QWidget* rule(Qt::Orientation orientation, const QColor& color);

    // Placement and scrolling.
    static QWidget* host(QWidget* from);
    // Adds an overlay (a sheet, dialog, picker or viewer) to parent, covering it, on top.
    static void show_in(QWidget* overlay, QWidget* parent);
    // The same above the screen that `from` stands on; without a shell, above `from`'s parent.
    static void show_over(QWidget* overlay, QWidget* from);
    // Empties a layout, inner layouts too: its controls are hidden at once and freed at the end of the
    // frame (a press on one may still be on its way).
    static void clear_layout(QLayout* layout);
    static QScrollArea* scroll(QWidget* content, bool expand = true);
    static QScrollArea* fit_scroll(QWidget* content, int width, int margin = 64);

    // The card behind a seat, painted from the seat's own paint handler around `seat` (the seat's
    // rectangle in the painter's coordinates); it overhangs by 6 at the sides, 8 above, 4 below.
    static void seat_card(QPainter& p, const QRectF& seat, const QColor& ring = CLEAR, bool dim = false);

    // Composites.
    static KitButton* icon_button(const QString& glyph, const QString& text = "",
                                  const QString& kind = "ghost", int px = 22);
    static KitButton* flat_icon_button(const QString& glyph, const QString& text,
                                       const QColor& color = SILVER, int px = 16, int font_size = 14);
    static QWidget* back_button(std::function<void()> on_press);
    static BoxPanel* room_badge(bool is_public);
    static QWidget* ornament_title(const QString& text, int size, const QColor& color = TEXT);
    static QWidget* screen_title(const QString& text, int size = 24, const QColor& color = TEXT);
    static QWidget* header(const QString& text, std::function<void()> on_back, int size = 22);
    // The size a header title is built at: lowered from `size` while wider than TITLE_TEXT_MAX, not below 15.
    static int header_title_size(const QString& text, int size, const QFont& base);

    static Avatar* avatar(const QString& player_name, bool dead = false, const QString& gender = "",
                          const QString& seed_text = "");
    // The fields of a player entry that its avatar is drawn from: equal fields draw the same avatar.
    static QJsonObject portrait_fields(const QJsonObject& entry);
    // Draws a player entry on an avatar: name, life, gender, portrait, frame, level and photo (none
    // when the entry has none, so a removed photo goes).
    static void show_entry(Avatar* avatar, const QJsonObject& entry);
    // An avatar for a player entry of the room record or a friend entry.
    static Avatar* player_avatar(const QJsonObject& entry);
    // The local player's avatar, from the profile and progress record that Net holds.
    static Avatar* my_avatar();
    // The same from given values: the seed is the name; frame and level come from the progress record.
    static Avatar* my_avatar_from(const QString& name, const QString& gender, int portrait,
                                  const QJsonObject& progress, const QString& account, const QString& photo);
    static void set_talking(Avatar* avatar, bool talking);

    // The glyph and text colour of an icon button of that kind.
    static QColor icon_ink(const QString& kind);
};

} // namespace gt::ui
