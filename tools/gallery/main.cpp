// gallery OUT_DIR: renders every drawn piece of the visual kit, in its states, to PNG files under
// OUT_DIR (one folder per section) with a contact sheet per section. Run it offscreen:
//   QT_QPA_PLATFORM=offscreen gallery out/
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>

#include "catalogue/progression.h"
#include "gallery.h"
#include "gloamtide/catalogue.h"
#include "loc/strings.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/deco.h"
#include "ui/deco_frame.h"
#include "ui/emoji.h"
#include "ui/glyph.h"
#include "ui/polaroid.h"
#include "ui/rank_emblem.h"
#include "ui/role_card.h"
#include "ui/sky.h"
#include "ui/studio_brand.h"
#include "ui/ui.h"
#include "ui/zembrak_logo.h"

using namespace gt::ui;

namespace {

// Puts a piece into a plain holder with a margin, so that the section's backdrop shows around it.
// The layout makes the holder its parent, so shot() deletes both. The piece gets the shot's size
// less twice the margin: a 200 x 70 shot with margin 10 leaves it 180 x 50.
QWidget* on_paper(QWidget* piece, int margin = 10) {
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(margin, margin, margin, margin);
    box->addWidget(piece);
    return holder;
}

void glyphs(Gallery& g) {
    g.section("glyphs", UI::GLASS_LIGHT);
    for (const QString& name : Glyph::names()) {
        for (int px : {16, 40, 60}) {
            const QColor colors[] = {UI::ACCENT, UI::TEXT, UI::TALKING};
            // The colour's index goes into the file name, so reordering the colours changes what
            // an existing name shows. The glyph is passed without a holder, which makes the
            // picture exactly px by px.
            for (int ci = 0; ci < 3; ++ci) {
                auto* glyph = new Glyph(name, px);
                glyph->set_color(colors[ci]);
                g.shot(QString("%1_%2_c%3").arg(name).arg(px).arg(ci), glyph, QSize(px, px));
            }
        }
    }
}

// Every glyph on one board, for review at a glance.
void glyph_boards(Gallery& g) {
    g.section("glyph_boards", UI::GLASS_LIGHT);
    for (int px : {16, 40, 60}) {
        // The cell leaves at least 8 pixels on each side of the glyph and is never narrower than
        // 64, for the caption: 16 and 40 give 64, and 60 gives 76.
        const int cell = std::max(px + 16, 64), cols = 12;
        // Rounds up, so a partly filled last row still gets its space: 25 names need (25 + 11) /
        // 12 = 3 rows.
        const int rows = int((Glyph::names().size() + cols - 1) / cols);
        g.drawn(QString("board_%1").arg(px), QSize(cols * cell, rows * (cell + 12)), [=](QPainter& p) {
            QFont f = p.font();
            f.setPixelSize(9);
            for (int i = 0; i < Glyph::names().size(); ++i) {
                // Rows are 12 pixels further apart than the cells are high, which makes room for
                // the captions. In a 64-pixel cell a 16-pixel glyph starts (64 - 16) / 2 = 24
                // pixels in.
                const int x = (i % cols) * cell, y = (i / cols) * (cell + 12);
                Glyph::paint(p, QRectF(x + (cell - px) / 2.0, y + (cell - px) / 2.0, px, px),
                             Glyph::names()[i], UI::ACCENT);
                p.setFont(f);
                p.setPen(UI::MUTED);
                p.drawText(QRectF(x, y + cell - 2, cell, 12), Qt::AlignCenter, Glyph::names()[i]);
            }
        });
    }
}

void buttons(Gallery& g) {
    g.section("buttons", UI::GLASS);
    for (const QString kind : {"primary", "ghost", "danger", "other"}) {
        for (const QString state : {"normal", "hover", "pressed", "disabled"}) {
            KitButton* b = UI::button("Play now", kind);
            // No pointer or click is involved: the attribute is the one Qt sets on a widget under
            // the mouse, and setDown() gives the pressed state without emitting a click.
            if (state == "hover") b->setAttribute(Qt::WA_UnderMouse, true);
            if (state == "pressed") b->setDown(true);
            if (state == "disabled") b->setEnabled(false);
            g.shot(kind + "_" + state, on_paper(b), QSize(200, 70));
        }
        g.shot(kind + "_icon", on_paper(UI::icon_button("play", "Quick play", kind)), QSize(220, 70));
        g.shot(kind + "_icon_only", on_paper(UI::icon_button("gear", "", kind)), QSize(80, 70));
        KitButton* small = UI::button("Small", kind);
        UI::compact(small, QSize(80, 32));
        g.shot(kind + "_compact", on_paper(small), QSize(120, 56));
    }
    g.shot("flat_icon", on_paper(UI::flat_icon_button("flag", "Report")), QSize(160, 56));
}

Avatar* make_avatar(const QString& name, const QString& gender, int portrait = 0) {
    auto* a = new Avatar(name, false, gender, name);
    a->set_portrait(portrait);
    return a;
}

void avatars(Gallery& g) {
    g.section("avatars", UI::BG);
    QPixmap photo(120, 90);
    photo.fill(QColor(0x6a, 0x8c, 0xa8));
    {
        // The inner block destroys the painter, which ends painting on the pixmap before an avatar
        // is given it.
        QPainter p(&photo);
        p.setBrush(QColor(0xe8, 0xc0, 0x90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(60, 40), 22, 26);
        p.setBrush(QColor(0x30, 0x28, 0x20));
        p.drawRect(30, 70, 60, 20);
    }
    // A name with a factory instead of a finished avatar, because shot() deletes what it draws and
    // each variant is drawn twice, alive and dead. The photo entry captures the pixmap by
    // reference, so the list must not outlive this function's locals.
    struct Kind {
        QString name;
        std::function<Avatar*()> make;
    };
    const std::vector<Kind> kinds = {
        {"photo",
         [&] {
             auto* a = make_avatar("Rana", "f");
             a->show_texture(photo);
             return a;
         }},
        {"portrait3", [] { return make_avatar("Omar", "m", 3); }},
        {"male", [] { return make_avatar("Karim", "m"); }},
        {"female", [] { return make_avatar("Lina", "f"); }},
        {"initial", [] { return make_avatar("zed", ""); }},
    };
    for (const auto& k : kinds)
        for (bool dead : {false, true}) {
            Avatar* a = k.make();
            a->set_dead(dead);
            a->set_level(7);
            g.shot(k.name + (dead ? "_dead" : "_alive"), on_paper(a, 8), QSize(80, 80));
        }
    // Each setter gets a comparison with the state's name, so exactly one of the four is on in a
    // picture. The clock is set by hand to two moments, which go into the names as "talking_t0"
    // and "talking_t0.4".
    for (const QString state : {"talking", "highlight", "selected", "ornate"}) {
        for (double t : {0.0, 0.4}) {
            Avatar* a = make_avatar("Sami", "m");
            a->set_talking(state == "talking");
            a->set_highlight(state == "highlight");
            a->set_selected(state == "selected");
            a->set_ornate(state == "ornate");
            a->set_clock(t);
            g.shot(QString("%1_t%2").arg(state).arg(t), on_paper(a, 8), QSize(80, 80));
        }
    }
    // The margin of 8 on both sides is added to the size, so the avatar has 42 or 90 pixels to
    // itself. The levels cover a badge with one digit and one with two.
    for (int size : {42, 90}) {
        Avatar* a = make_avatar("Nour", "f");
        a->set_level(size == 42 ? 3 : 27);
        g.shot(QString("badge_%1").arg(size), on_paper(a, 8), QSize(size + 16, size + 16));
    }
    g.section("frames", UI::BG);
    // Every frame in its drawn form: with no packaged art to find, each is drawn from its colours.
    QTemporaryDir no_art;
    // The asset root is set for the whole program, not for one avatar. It has to be put back at
    // the end of this function, since packaged_frames runs next and looks for the real pictures.
    gt::Progression::set_asset_root(no_art.path());
    for (const auto& f : gt::catalogue::FRAMES) {
        // The length is passed along with the pointer, so the id need not end in a null character.
        const QString id = QString::fromUtf8(f.id.data(), qsizetype(f.id.size()));
        for (double t : {0.0, 0.7}) {
            Avatar* a = make_avatar("Ali", "m");
            a->set_frame_id(id);
            a->set_level(12);
            a->set_clock(t);
            // The margin of 22 leaves 110 - 44 = 66 pixels for the avatar and keeps a border for a
            // frame that reaches past it.
            g.shot(QString("%1_t%2").arg(id).arg(t), on_paper(a, 22), QSize(110, 110));
        }
    }
    gt::Progression::set_asset_root(":/");
}

// The packaged frame pictures, large, alive and dead, plain and as an ornate seat.
void packaged_frames(Gallery& g) {
    g.section("frames_packaged", UI::BG);
    for (const auto& f : gt::catalogue::FRAMES) {
        const QString id = QString::fromUtf8(f.id.data(), qsizetype(f.id.size()));
        // Skips a frame that has neither layers nor a single picture, as it would only repeat the
        // drawn form from the "frames" section. This relies on the asset root pointing at the
        // packaged art again.
        if (gt::Progression::frame_layers(id).empty() && gt::Progression::frame_art(id).isNull()) continue;
        for (const QString form : {"plain", "ornate", "dead"}) {
            Avatar* a = make_avatar("Ali", "m", 5);
            a->set_frame_id(id);
            a->set_ornate(form == "ornate");
            a->set_dead(form == "dead");
            a->set_level(30);
            a->set_clock(0.8);
            // 260 - 2 * 70 leaves the avatar 120 pixels, with a wide border for frame art that
            // extends outside it.
            g.shot(QString("%1_%2").arg(id, form), on_paper(a, 70), QSize(260, 260));
        }
    }
}

void role_cards(Gallery& g) {
    g.section("role_cards", UI::BG);
    for (const QString role : {"mafia", "detective", "doctor", "citizen"}) {
        // The shot sizes include the margins: the large card gets 204 - 24 by 314 - 24, which is
        // 180 x 290, and the small one 80 x 106.
        g.shot(role + "_large", on_paper(new RoleCard(role, false), 12), QSize(204, 314));
        g.shot(role + "_small", on_paper(new RoleCard(role, true), 8), QSize(96, 122));
    }
}

void skies(Gallery& g) {
    g.section("skies", UI::BG);
    // The size appears twice, for the image and for the sky painted into it; the two must be
    // changed together or the sky will not match its picture.
    for (const QString key : {"night", "roles", "day", "discussion", "vote", "result", "ended", "home"})
        g.drawn(key, QSize(480, 270),
                [key](QPainter& p) { PhaseSky::paint_sky(p, QSize(480, 270), PhaseSky::light_for(key)); });
    g.drawn("glow", QSize(256, 256), [](QPainter& p) { p.drawImage(0, 0, PhaseSky::glow()); });
    g.drawn("grain", QSize(256, 256), [](QPainter& p) { p.drawImage(0, 0, PhaseSky::grain()); });
}

void decorations(Gallery& g) {
    g.section("decorations", UI::GLASS);
    g.shot("divider", on_paper(new Divider(170)), QSize(200, 34));
    g.shot("ornament_title", on_paper(UI::ornament_title("Public rooms", 20)), QSize(320, 50));
    // The shapes are placed by hand on the common middle line y = 45; the octagon's box, from 10
    // to 80, is centred on it too. A new shape needs a wider picture or it will be cut off.
    g.drawn("shapes", QSize(360, 90), [](QPainter& p) {
        Deco::sunburst(p, QPointF(45, 45), 40, 14, at(UI::ACCENT, 0.6));
        Deco::crescent(p, QPointF(135, 45), 34, -0.5, UI::ACCENT);
        Deco::fill(p, Deco::octagon(QRectF(185, 10, 80, 70), 12), UI::MANILA);
        Deco::diamond(p, QPointF(310, 45), 30, UI::ACCENT);
    });
    for (double strength : {0.35, 1.0}) {
        auto* frame = new DecoFrame(14, strength);
        auto* box = new QVBoxLayout(frame);
        box->addWidget(UI::typed_label("Case file no. 17", 16));
        box->addWidget(UI::hand_label("the butler did it", 20));
        g.shot(QString("deco_frame_%1").arg(strength), on_paper(frame), QSize(260, 130));
    }
    auto* translucent = new DecoFrame(14, 1.0);
    translucent->set_fill(at(UI::ACCENT, 0.22));
    translucent->set_line(UI::CLEAR);
    g.shot("deco_frame_translucent_fill_no_line", on_paper(translucent), QSize(200, 100));
    // Runs to Emoji::COUNT, so a larger count brings its pictures along without a change here.
    for (int i = 0; i < Emoji::COUNT; ++i)
        g.shot(QString("emoji_%1").arg(i), new Emoji(i, 34), QSize(40, 40));
}

void ranks(Gallery& g) {
    g.section("ranks", UI::BG);
    for (int r = 0; r < 12; ++r)
        for (bool dim : {false, true})
            for (double t : {0.0, 1.4}) {
                // The second moment is drawn only for ranks 8 to 11, undimmed. Ranks 0 to 7
                // therefore give two pictures each and the other four give three, 28 in all.
                if (t > 0 && (dim || r < 8)) continue;
                // Placed, as on a screen: what reaches beyond the emblem is painted by its layer.
                auto* holder = new QWidget;
                auto* e = new RankEmblem(r, 70, holder);
                // There is no layout, so the geometry is set by hand and leaves 14 pixels on every
                // side: 14 + 70 + 14 = 98 and 14 + 81 + 14 = 109. The holder is the emblem's
                // parent and takes it along when shot() deletes it.
                e->setGeometry(14, 14, 70, 81);
                e->set_dim(dim);
                e->set_clock(t);
                g.shot(QString("rank%1%2_t%3").arg(r).arg(dim ? "_dim" : "").arg(t), holder, QSize(98, 109));
            }
    // The drawn shields, as shown when the packaged rank pictures are missing.
    g.section("ranks_drawn", UI::BG);
    {
        // An empty directory serves as the asset root, so no rank picture is found there. The
        // inner block limits its life: the directory is removed at the closing brace, by which
        // time the root must point elsewhere.
        QTemporaryDir no_art;
        gt::Progression::set_asset_root(no_art.path());
        for (int r = 0; r < 12; ++r) {
            auto* holder = new QWidget;
            auto* e = new RankEmblem(r, 70, holder);
            e->setGeometry(14, 14, 70, 81);
            g.shot(QString("rank%1_drawn").arg(r), holder, QSize(98, 109));
        }
        g.section("ranks_placed", UI::BG); // the pieces above are drawn before the pictures return
        gt::Progression::set_asset_root(":/");
    }
    // Placed at the reward reveal's size, where a legendary picture's halo reaches beyond the emblem.
    for (int r = 8; r < 12; ++r) {
        auto* holder = new QWidget;
        auto* e = new RankEmblem(r, 96, holder);
        // Keeps the proportions of the smaller emblem, 96 * 81 / 70 being about 111. The border
        // grows to 30 pixels: 30 + 96 + 30 = 156 and 30 + 111 + 30 = 171.
        e->setGeometry(30, 30, 96, 111);
        g.shot(QString("rank%1_placed").arg(r), holder, QSize(156, 171));
    }
}

// The window theme on plain controls, next to the kit's own: the theme must not disturb the kit.
void themed(Gallery& g) {
    g.section("themed", UI::GLASS);
    auto* window = new QWidget;
    // The theme is installed on the window alone, and the plain and kit controls become its
    // children through the layout. Anything the theme changes on a kit control shows up beside the
    // "buttons" section's pictures.
    UI::install_theme(window, QApplication::font());
    auto* col = new QVBoxLayout(window);
    col->addWidget(new QPushButton("Plain themed button"));
    col->addWidget(new QLineEdit("Plain themed field"));
    col->addWidget(UI::button("Kit primary"));
    col->addWidget(UI::icon_button("gear", "Kit ghost icon"));
    col->addWidget(UI::field("Kit field"));
    col->addWidget(UI::label("A kit label that wraps over more than one line in the themed window", 16));
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    // Twelve rows give the scroll area a list to scroll within the space that the controls above
    // leave it.
    for (int i = 0; i < 12; ++i)
        rows->addWidget(UI::label(QString("Row %1").arg(i)));
    QScrollArea* area = UI::scroll(list);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // to see the themed bar
    col->addWidget(area);
    g.shot("window", window, QSize(320, 520));
}

// Right-to-left pieces under Arabic: the header's back button stays at the left, titles read right to left.
void right_to_left(Gallery& g) {
    g.section("rtl", UI::GLASS);
    // Applies to the whole application, so it must be set before the pieces are built and undone
    // at the end; otherwise the themed window, which is drawn next, would come out mirrored. Each
    // shot is rendered before the call returns, so none is left over when the direction changes
    // back.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // The Arabic texts are written as escapes, which keeps the source plain ASCII; fromUtf8 relies
    // on the compiler encoding narrow literals as UTF-8.
    g.shot("header_ar",
           on_paper(UI::header(QString::fromUtf8("\u0627\u0644\u0623\u0635\u062f\u0642\u0627\u0621"), [] {})),
           QSize(360, 110));
    g.shot("ornament_title_ar",
           on_paper(UI::ornament_title(
               QString::fromUtf8("\u0627\u0644\u063a\u0631\u0641 \u0627\u0644\u0639\u0627\u0645\u0629"), 20)),
           QSize(320, 50));
    g.shot("icon_button_ar",
           on_paper(UI::icon_button("play", QString::fromUtf8("\u0627\u0644\u0639\u0628"), "primary")),
           QSize(200, 70));
    g.shot(
        "label_ar",
        on_paper(UI::hand_label(
            QString::fromUtf8("\u0627\u0644\u0645\u0627\u0641\u064a\u0627 \u062a\u062e\u062a\u0627\u0631 "
                              "\u0636\u062d\u064a\u062a\u0647\u0627 \u0643\u0644 \u0644\u064a\u0644\u0629"),
            22)),
        QSize(260, 90));
    g.shot("room_badge_ar", on_paper(UI::room_badge(true)), QSize(140, 44));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

QPixmap sample_photo(QSize size) {
    QImage img(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixelColor(x, y, QColor(60 + 120 * x / size.width(), 90, 150 - 100 * y / size.height()));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xe8, 0xc0, 0x90));
    p.setPen(Qt::NoPen);
    // Centre and radii are fractions of the size, so the oval keeps its relative place: in a 200 x
    // 120 photo it is centred at (100, 36).
    p.drawEllipse(QPointF(size.width() / 2.0, size.height() * 0.3), size.width() * 0.12,
                  size.height() * 0.14);
    return QPixmap::fromImage(img);
}

void polaroids(Gallery& g) {
    g.section("polaroids", UI::BG);
    for (const QString pin : {"tape", "pin", "none"}) {
        auto* holder = new QWidget;
        // The "none" case also drops the caption, so the three pictures cover an empty caption and
        // tilts in both directions.
        auto* pol = new Polaroid(sample_photo(QSize(200, 120)), pin == "none" ? "" : "Rana, 1947",
                                 pin == "pin" ? -4 : 3);
        pol->set_pin(pin);
        pol->setParent(holder);
        // Placed by hand with 25 pixels free on each side, because a tilted card's corners reach
        // beyond its upright outline.
        pol->setGeometry(25, 25, 130, 160);
        g.shot("polaroid_" + pin, holder, QSize(180, 210));
    }
    auto* holder = new QWidget;
    // A photo much taller than it is wide, against the 200 x 120 ones above, shows how the card
    // fits a picture of the wrong shape.
    auto* tall = new Polaroid(sample_photo(QSize(90, 260)), "tall", 0);
    tall->setParent(holder);
    tall->setGeometry(20, 20, 130, 150);
    g.shot("polaroid_tall", holder, QSize(170, 190));
}

void brand(Gallery& g) {
    g.section("brand", UI::BG);
    for (double sweep : {-1.0, 0.5}) {
        auto* logo = new ZembrakLogo;
        logo->set_sweep(sweep);
        g.shot(QString("logo_sweep_%1").arg(sweep), logo, QSize(420, 300));
    }
    auto* emblem = new ZembrakLogo;
    emblem->set_show_text(false);
    g.shot("emblem_only", emblem, QSize(120, 120));
    g.shot("studio_brand_dark", new StudioBrand(true, 10), QSize(220, 60));
    // The backdrop belongs to the section, so the variant for a light ground needs a section of
    // its own.
    g.section("brand_light", UI::GLASS);
    g.shot("studio_brand", new StudioBrand(false, 11), QSize(220, 64));
}

void composites(Gallery& g) {
    g.section("composites", UI::GLASS);
    g.shot("header_short", on_paper(UI::header("Friends", [] {})), QSize(360, 140));
    // Inside the margins the header has 340 pixels, so this shows what becomes of a title too long
    // for its line.
    g.shot("header_long", on_paper(UI::header("A very long title for a narrow sheet", [] {})),
           QSize(360, 96));
    g.shot("screen_title", on_paper(UI::screen_title("Gloamtide")), QSize(320, 90));
    g.shot("room_badge_public", on_paper(UI::room_badge(true)), QSize(140, 44));
    g.shot("room_badge_private", on_paper(UI::room_badge(false)), QSize(140, 44));
    g.shot("chip", on_paper(UI::chip("Legendary", UI::GLASS_LIGHT, gt::ui::rgb(0xc8901f))), QSize(140, 44));
    // One, two and three digits, to show how the badge copes with a growing number. The badge is a
    // child of the button and the button of the holder, so deleting the holder frees all three.
    for (int n : {3, 42, 250}) {
        auto* holder = new QWidget;
        auto* b = UI::icon_button("chat", "", "ghost");
        b->setParent(holder);
        b->setGeometry(10, 10, 60, 50);
        UI::badge(n)->setParent(b);
        g.shot(QString("badge_%1").arg(n), holder, QSize(80, 70));
    }
    auto* cap = UI::capsule();
    auto* row = new QHBoxLayout(cap);
    // The layout's default margins would add space inside the capsule around its label.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(UI::label("01:30", 16));
    g.shot("capsule", on_paper(cap), QSize(120, 56));
    g.shot("field", on_paper(UI::field("Enter room code...")), QSize(260, 70));
    // The lambda is called on the spot, so the column of labels is built as the argument and its
    // ownership passes on to the holder.
    g.shot("labels", on_paper([] {
               auto* w = new QWidget;
               auto* col = new QVBoxLayout(w);
               col->addWidget(UI::title_label("Title face", 24));
               col->addWidget(UI::hand_label("Hand face", 22));
               col->addWidget(UI::typed_label("Typed face", 18));
               col->addWidget(UI::short_name("A rather long player name", 13, UI::TEXT, 80));
               return w;
           }()),
           QSize(260, 160));
    g.drawn("seat_cards", QSize(260, 110), [](QPainter& p) {
        // Three cards 60 wide with gaps and borders of 20: 20 + 3 * 60 + 2 * 20 + 20 = 260, the
        // picture's width.
        UI::seat_card(p, QRectF(20, 20, 60, 76));
        UI::seat_card(p, QRectF(100, 20, 60, 76), UI::TALKING);
        UI::seat_card(p, QRectF(180, 20, 60, 76), UI::CLEAR, true);
    });
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the argument check because QApplication removes the options Qt itself
    // understands, such as -platform, from argc and argv. It must also exist before any widget,
    // pixmap or font is used.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gallery OUT_DIR\n");
        return 2;
    }
    Loc loc;
    // Language and fonts are settled before the first piece, since each piece is rendered as soon
    // as it is built and would not pick up a later change.
    loc.set_lang_silently("en");
    UI::load_fonts();
    Gallery g(QString::fromLocal8Bit(argv[1]));
    // The order matters where program-wide settings are changed: avatars, ranks and right_to_left
    // each restore what they set, so the next group starts from the usual art and direction.
    glyphs(g);
    glyph_boards(g);
    buttons(g);
    avatars(g);
    packaged_frames(g);
    role_cards(g);
    skies(g);
    decorations(g);
    ranks(g);
    composites(g);
    polaroids(g);
    brand(g);
    right_to_left(g);
    themed(g);
    // Opening a section writes the sheet of the one before it, so without this call the last
    // section, "themed", would have no sheet.
    g.finish_section();
    // Counts the single pieces; contact sheets are not included. A failed save is not subtracted.
    std::printf("%d pictures written\n", g.written());
    return 0;
}
