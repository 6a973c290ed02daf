// The kit's factories that combine buttons, labels and boxes with glyphs, rules and avatars.
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#ifdef GLOAMTIDE_HAVE_NET
#include "net/net.h"
#endif
#include "loc/text.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/deco.h"
#include "ui/glyph.h"
#include "ui/ui.h"
#include "ui/wrap_label.h"

namespace gt::ui {

namespace {

// The constructor installs the row as the widget's layout, and a widget can have just one, so call
// this once for a widget. The zero margins replace the style's defaults.
QHBoxLayout* row_in(QWidget* w, int gap) {
    auto* row = new QHBoxLayout(w);
    row->setSpacing(gap);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

QLabel* line_label(const QString& text, int size, const QColor& color) {
    QLabel* l = UI::label(text, size, color);
    // Inside a button the theme's button colour would reach the label through the palette; its
    // own rule keeps the button kind's ink.
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    l->setWordWrap(false);
    l->setAlignment(Qt::AlignVCenter);
    // The label covers part of a button, so mouse events must pass through it to reach the button.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// A flat icon button is 8 wider than its glyph and text, the 8 split as the row's side margins.
constexpr int FLAT_ROW_MARGIN = 4;

// With a glyph 20 wide, a gap of 6 and a label needing 50, the result is 4 + 20 + 6 + 50 + 4 = 84.
int flat_button_width(QLayout* row) {
    return row->minimumSize().width(); // the row's minimum includes its two margins
}

// Keeps a flat icon button as wide as its row whenever the row's minimum size changes (a new text).
class RowWidthFollower : public QObject {
public:
    // The button is the parent of this object and also owns the row, so neither needs deleting by
    // hand.
    RowWidthFollower(QWidget* button, QLayout* row)
        : QObject(button)
        , button_(button)
        , row_(row) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt sends a LayoutRequest to the button when a child's size hint changes, as after a new
        // label text, so the width is measured again at that point.
        if (watched == button_ && event->type() == QEvent::LayoutRequest)
            button_->setMinimumSize(flat_button_width(row_), 36);
        // The filter only watches; the button must still receive the event.
        return false;
    }

private:
    QWidget* button_;
    QLayout* row_;
};

} // namespace

QColor UI::icon_ink(const QString& kind) {
    return (kind == "primary" || kind == "danger") ? INK : TEXT;
}

KitButton* UI::icon_button(const QString& glyph, const QString& text, const QString& kind, int px) {
    // The button's own text stays empty so that KitButton paints no lettering under the glyph and
    // label, which are children here.
    KitButton* b = button("", kind);
    const QColor ink = icon_ink(kind);
    b->set_centred_content(true);
    auto* row = row_in(b, 10);
    // This stretch and the one after the content share the spare width equally, which centres the
    // glyph and text.
    row->addStretch(1);
    auto* g = new Glyph(glyph, px);
    g->set_color(ink);
    g->setFixedSize(px, px);
    row->addWidget(g, 0, Qt::AlignVCenter);
    QWidget* last = g;
    if (!text.isEmpty()) {
        QLabel* l = line_label(text, 18, ink);
        row->addWidget(l, 0, Qt::AlignVCenter);
        last = l;
    }
    row->addStretch(1);
    // The name goes to the text label, or to the glyph when there is no text, so looking up
    // "label" finds a widget in both cases.
    last->setObjectName("label");
    return b;
}

KitButton* UI::flat_icon_button(const QString& glyph, const QString& text, const QColor& color, int px,
                                int font_size) {
    KitButton::Look look;
    // A flat look paints no box, so the four box styles can stay at their defaults.
    look.flat = true;
    look.ink = color;
    look.disabled_ink = at(color, 0.5);
    auto* b = new KitButton("", look);
    b->setFlat(true);
    auto* row = row_in(b, 6);
    row->setContentsMargins(FLAT_ROW_MARGIN, 0, FLAT_ROW_MARGIN, 0);
    auto* g = new Glyph(glyph, px);
    g->set_color(color);
    g->setFixedSize(px, px);
    row->addWidget(g, 0, Qt::AlignVCenter);
    QLabel* l = typed_label(text, font_size, color);
    l->setWordWrap(false);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setObjectName("label");
    row->addWidget(l, 0, Qt::AlignVCenter);
    b->setMinimumSize(flat_button_width(row), 36);
    // A layout takes an explicit minimum width in place of minimumSizeHint, so the value set above
    // would go stale after a text change; the follower renews it.
    b->installEventFilter(new RowWidthFollower(b, row));
    return b;
}

QWidget* UI::back_button(std::function<void()> on_press) {
    // At the start of the line in the interface's direction, like every back button.
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = row_in(holder, 0);
    KitButton* b = icon_button("back", "", "ghost", 22);
    b->setMinimumSize(44, 44);
    // The holder is the connection's context, so the callback is dropped once the holder is
    // destroyed. An empty std::function throws when called, hence the check.
    QObject::connect(b, &QPushButton::clicked, holder, [on_press] {
        if (on_press) on_press();
    });
    row->addWidget(b);
    row->addStretch(1);
    return holder;
}

BoxPanel* UI::room_badge(bool is_public) {
    BoxStyle s = box(rgb(0x6a141b), 14, rgb(0xd6b45c), 1, 0);
    // The shadow set below needs room of 2, 1, 2, 3 (left, top, right, bottom), so BoxPanel ends
    // up with content margins of 12, 4, 14, 6.
    s.margins = QMargins(10, 3, 12, 3);
    s.shadow = at(Qt::black, 0.35);
    s.shadow_size = 2;
    s.shadow_offset = QPointF(0, 1);
    auto* pill = new BoxPanel(s);
    pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Maximum keeps a layout from stretching the pill wider than its content.
    pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = row_in(pill, 5);
    auto* g = new Glyph(is_public ? "globe" : "lock", 14);
    g->set_color(rgb(0xe8c875));
    g->setFixedSize(14, 14);
    row->addWidget(g, 0, Qt::AlignVCenter);
    row->addWidget(line_label(gt::text(is_public ? "public_tag" : "private_tag"), 13, rgb(0xf7e8c2)), 0,
                   Qt::AlignVCenter);
    return pill;
}

QWidget* UI::ornament_title(const QString& text, int size, const QColor& color) {
    auto* w = new QWidget;
    auto* row = row_in(w, 12);
    // Both rules have stretch 1 and the label 0, so the rules divide the spare width and the text
    // stays in the middle.
    row->addWidget(new Rule(false), 1);
    QLabel* l = line_label(text, size, color);
    l->setAlignment(Qt::AlignCenter);
    // In a narrow column a long title takes two lines rather than running under the rules.
    l->setWordWrap(true);
    // The cast is unchecked: it relies on UI::label, which line_label calls, creating a WrapLabel.
    static_cast<WrapLabel*>(l)->set_whole_words(true);
    row->addWidget(l, 0);
    row->addWidget(new Rule(true), 1);
    return w;
}

QWidget* UI::screen_title(const QString& text, int size, const QColor& color) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setSpacing(0);
    col->setContentsMargins(0, 0, 0, 0);
    auto* hat = new Glyph("hat", 30);
    hat->setFixedSize(30, 30);
    col->addWidget(hat, 0, Qt::AlignHCenter);
    col->addWidget(ornament_title(text, size, color));
    return w;
}

// Steps down a pixel at a time until the text fits TITLE_TEXT_MAX: from 18, if 18 and 17 are too
// wide and 16 fits, the result is 16. At 15 it stops without measuring, so a long title may still
// be too wide and is left to wrap in ornament_title. A starting size of 15 or less comes back
// unchanged.
int UI::header_title_size(const QString& text, int size, const QFont& base) {
    QFont f = base;
    while (size > 15) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= TITLE_TEXT_MAX) break;
        --size;
    }
    return size;
}

QWidget* UI::header(const QString& text, std::function<void()> on_back, int size) {
    // The back button stands at the start of the line in the interface's direction, as everywhere.
    auto* bar = new QWidget;
    auto* row = row_in(bar, 6);
    KitButton* back = icon_button("back", "", "ghost", 20);
    back->setObjectName("back");
    compact(back, QSize(40, 40));
    QObject::connect(back, &QPushButton::clicked, bar, [on_back] {
        if (on_back) on_back();
    });
    // Bottom alignment sets the button level with the title text rather than with the hat above
    // it.
    row->addWidget(back, 0, Qt::AlignBottom);
    QWidget* title = screen_title(text, header_title_size(text, size, QApplication::font()));
    row->addWidget(title, 1);
    auto* spacer = new QWidget;
    // Matches the 40 asked for the back button at the other end, so that the title is centred in
    // the whole bar and not just in the space left over.
    spacer->setFixedWidth(40);
    spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(spacer);
    return bar;
}

Avatar* UI::avatar(const QString& player_name, bool dead, const QString& gender, const QString& seed_text) {
    // Created without a parent, so it belongs to the caller until a layout or parent widget takes
    // it.
    return new Avatar(player_name, dead, gender, seed_text);
}

// Keys absent from the entry stay absent, which leaves show_entry free to apply its own defaults.
// "id" is not copied, so the result names an account only through "account".
QJsonObject UI::portrait_fields(const QJsonObject& entry) {
    QJsonObject fields;
    for (const char* key : {"name", "gender", "avatar", "frame", "level", "photo", "account", "alive"}) {
        const QLatin1String name(key);
        if (entry.contains(name)) fields.insert(name, entry.value(name));
    }
    return fields;
}

// Fields missing from the entry are set to their defaults instead of being skipped, so an avatar
// reused for another player keeps nothing of the previous frame, level or portrait.
void UI::show_entry(Avatar* a, const QJsonObject& entry) {
    const QString name = entry.value("name").toString();
    if (a->player_name() != name) a->set_player_name(name);
    a->set_gender(entry.value("gender").toString());
    // An entry without "alive" counts as living.
    a->set_dead(!entry.value("alive").toBool(true));
    a->set_portrait(entry.value("avatar").toInt(0));
    a->set_frame_id(entry.value("frame").toString());
    a->set_level(entry.value("level").toInt(0));
    const QString photo = entry.value("photo").toString();
    // "account" wins whenever the key is present, even if its value is empty; "id" stands in only
    // when the key is missing.
    const QString account = entry.value(entry.contains("account") ? "account" : "id").toString();
    // Without a photo both arguments are empty. An entry with id "7" and photo "3" but no account
    // passes "7" and "3".
    a->set_photo(photo.isEmpty() ? QString() : account, photo);
}

Avatar* UI::player_avatar(const QJsonObject& entry) {
    // The id can be given as the seed only here, since Avatar has no setter for it; show_entry
    // then fills in the frame, level, portrait and photo.
    auto* a = new Avatar(entry.value("name").toString(), !entry.value("alive").toBool(true),
                         entry.value("gender").toString(), entry.value("id").toString());
    show_entry(a, entry);
    return a;
}

Avatar* UI::my_avatar_from(const QString& name, const QString& gender, int portrait,
                           const QJsonObject& progress, const QString& account, const QString& photo) {
    // No id is passed in, so the name doubles as the seed. Progress without a frame or level gives
    // an empty frame and level 0.
    auto* a = new Avatar(name, false, gender, name);
    a->set_portrait(portrait);
    a->set_frame_id(progress.value("frame").toString());
    a->set_level(progress.value("level").toInt(0));
    if (!photo.isEmpty()) a->set_photo(account, photo);
    return a;
}

#ifdef GLOAMTIDE_HAVE_NET
// Reads the player's values once, at the call; nothing here updates the avatar when they change
// later.
Avatar* UI::my_avatar() {
    const Net& net = Net::instance();
    return my_avatar_from(net.player_name(), net.gender(), net.avatar(), net.progress(), net.account(),
                          net.my_photo());
}
#endif

void UI::set_talking(Avatar* avatar, bool talking) {
    // A null avatar is accepted and ignored, so callers need not check first.
    if (avatar) avatar->set_talking(talking);
}

} // namespace gt::ui
