/*
 * Builds the interface's widgets in one style, from fonts, boxes, labels and buttons to panels,
 * and adds press and pop-in motion, overlay placement and a painted card. The label and button
 * factories set font and colours on the widget itself and return it without a parent, so whoever
 * places it takes ownership. Packaged fonts are loaded on first need and the resulting QFont
 * objects cached. Both animations work on the control's single TransformEffect and drop it once it
 * is at rest. install_theme styles the plain Qt controls under a window.
 */
#include "ui/ui.h"

#include <QApplication>
#include <QDirIterator>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

#include "ui/badge.h"
#include "ui/button.h"
#include "ui/elided_label.h"
#include "ui/fit_scroll.h"
#include "ui/kit_field.h"
#include "ui/transform_effect.h"
#include "ui/wrap_label.h"

namespace gt::ui {

namespace {

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Packaged families by the file they came from, so the kit does not depend on a face's internal name.
QHash<QString, QString>& loaded_families() {
    static QHash<QString, QString> families;
    return families;
}

// Finds the family by part of the file name, ignoring case. Several matches give whichever comes
// first in hash order, which is not fixed, so a stem has to belong to one family only. Without a
// match the given name is returned, and Qt looks for it among the system's fonts.
QString packaged_family(const QString& file_stem, const QString& fallback_name) {
    UI::load_fonts();
    for (auto it = loaded_families().cbegin(); it != loaded_families().cend(); ++it)
        if (it.key().contains(file_stem, Qt::CaseInsensitive)) return it.value();
    return fallback_name;
}

} // namespace

// ---- fonts -------------------------------------------------------------------------------------

void UI::load_fonts() {
    static bool loaded = false;
    if (loaded) return;
    // Set before the loop, so one pass is made per process even if some fonts fail to load. The
    // application object has to exist by the first call, since the font database depends on it.
    loaded = true;
    QDirIterator it(QStringLiteral(":/assets/fonts"), {"*.ttf", "*.otf"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) continue;
        const QStringList fams = QFontDatabase::applicationFontFamilies(id);
        if (!fams.isEmpty()) loaded_families().insert(QFileInfo(path).completeBaseName(), fams.first());
    }
}

QString UI::installed_family(const QStringList& families) {
    const QStringList have = QFontDatabase::families();
    for (const QString& name : families)
        if (have.contains(name, Qt::CaseInsensitive)) return name;
    return QStringLiteral("sans-serif");
}

QString UI::fallback_family() {
    static const QString family =
        installed_family({"Noto Sans Arabic", "Noto Naskh Arabic", "Segoe UI", "Tahoma"});
    return family;
}

QFont UI::packaged_font(const QString& family, int pixel_size) {
    // Pictures ask for the same few fonts every frame; resolving a font with its fallback is not cheap.
    static QHash<QString, QFont> made;
    const QString key = family + QLatin1Char('/') + QString::number(pixel_size);
    const auto it = made.constFind(key);
    if (it != made.constEnd()) return it.value();
    QFont f;
    // Glyphs that the first family lacks come from the second, which lets Arabic text appear in a
    // label set in a Latin face.
    f.setFamilies({family, fallback_family()});
    // Qt refuses a pixel size of zero or less, so such sizes become 1.
    f.setPixelSize(std::max(1, pixel_size));
    made.insert(key, f);
    return f;
}

QFont UI::title_font(int size) {
    return packaged_font(packaged_family("Rakkas", "Rakkas"), size);
}

QFont UI::hand_font(int size) {
    return packaged_font(packaged_family("ArefRuqaa", "Aref Ruqaa"), size);
}

QFont UI::typed_font(int size) {
    return packaged_font(packaged_family("SpecialElite", "Special Elite"), size);
}

// ---- boxes -------------------------------------------------------------------------------------

BoxStyle UI::box(const QColor& color, double radius, const QColor& border, double border_width, int margin) {
    BoxStyle s;
    s.fill = color;
    s.radius = radius;
    s.border = border;
    s.border_width = border_width;
    s.margins = QMargins(margin, margin, margin, margin);
    return s;
}

BoxStyle UI::card_box(const QColor& fill, const QColor& border) {
    BoxStyle s = box(fill, 3, border, 1, 10);
    s.shadow = at(Qt::black, 0.28);
    s.shadow_size = 3;
    s.shadow_offset = QPointF(0, 2);
    return s;
}

BoxStyle UI::field_box(const QColor& line) {
    BoxStyle s = box(rgb(0xfbf7ec), 2, line, 2, 10);
    s.bottom_border_only = true;
    return s;
}

// ---- theme -------------------------------------------------------------------------------------

QString UI::make_theme(const QFont& font) {
    Q_UNUSED(
        font); // fonts go through the window's font, since a style sheet font would override every factory's
    // The first arg call fills %1 to %9 in one pass; %10 is read as a two-digit marker and left
    // for the second call. The order of the arguments must follow the marker numbers, not the
    // order in which the markers appear in the text.
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid %2; border-radius: 3px; padding: 10px; "
               "color: %6; }"
               "QPushButton:pressed { background: %3; border-color: %4; }"
               "QPushButton:focus { outline: none; }"
               "QLineEdit { background: %1; border: 1px solid %5; border-radius: 3px; padding: 10px; color: "
               "%6;"
               " selection-background-color: %7; }"
               "QLineEdit:focus { border-color: %4; }"
               "QFrame[kit_panel=\"true\"] { background: %8; border: 1px solid %9; border-radius: 16px;"
               " padding: 12px; }"
               "QScrollBar:vertical { background: %10; border: none; border-radius: 4px; margin: 2px; width: "
               "10px; }"
               "QScrollBar::handle:vertical { background: %9; border-radius: 4px; min-height: 24px; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
        .arg(css(GLASS_LIGHT), css(at(ACCENT, 0.55)), css(at(ACCENT, 0.45)), css(ACCENT),
             css(at(ACCENT, 0.4)), css(TEXT), css(at(ACCENT, 0.3)), css(GLASS), css(at(ACCENT, 0.5)))
        .arg(css(at(ACCENT, 0.06)));
}

void UI::install_theme(QWidget* window, const QFont& font) {
    // The caller's font gives the family and style, while its size is replaced by 16 pixels.
    // Controls inherit this font and palette from the window unless they set their own, as the
    // label factories do for size and colour.
    QFont f = font;
    f.setPixelSize(16);
    window->setFont(f);
    QPalette pal = window->palette();
    pal.setColor(QPalette::WindowText, TEXT);
    pal.setColor(QPalette::Text, TEXT);
    pal.setColor(QPalette::ButtonText, TEXT);
    pal.setColor(QPalette::PlaceholderText, MUTED);
    pal.setColor(QPalette::Window, BG);
    window->setPalette(pal);
    window->setStyleSheet(make_theme(font));
}

// ---- text --------------------------------------------------------------------------------------

namespace {
void color_label(QLabel* l, const QColor& color) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    l->setPalette(pal);
}

QLabel* styled_label(const QString& text, const QFont& font, const QColor& color, bool wrap, bool center) {
    QLabel* l = new WrapLabel(text);
    l->setFont(font);
    color_label(l, color);
    l->setWordWrap(wrap);
    // Without this Qt guesses the format, and text that looks like HTML would be rendered as
    // markup instead of shown letter for letter.
    l->setTextFormat(Qt::PlainText);
    if (center) l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return l;
}

QFont sized(int size) {
    QFont f = QApplication::font();
    f.setPixelSize(std::max(1, size));
    return f;
}
} // namespace

QLabel* UI::label(const QString& text, int size, const QColor& color, bool center) {
    return styled_label(text, sized(size), color, true, center);
}

QLabel* UI::title_label(const QString& text, int size, const QColor& color) {
    return styled_label(text, title_font(size), color, false, false);
}

QLabel* UI::hand_label(const QString& text, int size, const QColor& color) {
    return styled_label(text, hand_font(size), color, true, false);
}

QLabel* UI::typed_label(const QString& text, int size, const QColor& color) {
    return styled_label(text, typed_font(size), color, true, false);
}

QLabel* UI::short_name(const QString& text, int size, const QColor& color, int width) {
    auto* l = new ElidedLabel(text);
    l->setFont(sized(size));
    color_label(l, color);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(width);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// ---- buttons -----------------------------------------------------------------------------------

KitButton* UI::button(const QString& text, const QString& kind) {
    // Any kind other than ghost or danger gets the dark box, and of those only primary uses INK.
    // An unknown kind therefore gives a usable button with TEXT as its ink, not an error.
    KitButton::Look look;
    if (kind == "ghost") {
        look.normal = card_box(GLASS_LIGHT, at(LINE, 0.55));
        look.pressed = card_box(rgb(0xe8dcbd), ACCENT);
        look.ink = TEXT;
    } else if (kind == "danger") {
        look.normal = card_box(CRIMSON, rgb(0x6b0a0f));
        look.pressed = card_box(darkened(CRIMSON, 0.15), rgb(0x6b0a0f));
        look.ink = INK;
    } else {
        look.normal = card_box(rgb(0x2a1d12), rgb(0x120b06));
        look.pressed = card_box(rgb(0x3d2a1a), ACCENT);
        look.ink = kind == "primary" ? INK : TEXT;
    }
    look.hover = look.normal;
    look.disabled = card_box(rgb(0xe9e0cb), at(LINE, 0.3));
    look.disabled_ink = at(MUTED, 0.7);
    auto* b = new KitButton(text, look);
    b->setProperty("kind", kind);
    b->setMinimumHeight(46);
    b->setFont(sized(17));
    press_effect(b);
    return b;
}

// look is a copy, so the changes count only after set_look. The font is set before sizeHint is
// asked, so that the hint measures the new text size. The hint limits only the width: a minimum of
// 60 by 30 with a hint of 84 by 40 gives 84 by 30.
void UI::compact(KitButton* button, QSize min_size, int font_size) {
    button->setFont(sized(font_size));
    KitButton::Look look = button->look();
    for (BoxStyle* s : {&look.normal, &look.hover, &look.pressed, &look.disabled}) {
        s->margins.setTop(1);
        s->margins.setBottom(1);
        s->radius = 3;
        if (s->has_shadow()) s->shadow_size = 1;
    }
    button->set_look(look);
    // A minimum set outright overrides what the content needs: never less than its text.
    button->setMinimumSize(min_size.expandedTo(QSize(button->sizeHint().width(), 0)));
}

// One animation per button serves both directions, shrinking to 0.96 in 60 ms and returning to 1
// in 120 ms. After the shrink the effect is not at rest, so the finished handler leaves it while
// the button is held. After the return it is removed, unless a pop_in fade on the same effect is
// still below full opacity.
void UI::press_effect(QPushButton* button) {
    // The effect exists only while the button moves: an idle control paints without one.
    auto* anim = new QPropertyAnimation(button);
    anim->setPropertyName("scale");
    QObject::connect(anim, &QAbstractAnimation::finished, button,
                     [button] { TransformEffect::drop_when_at_rest(button); });
    auto run = [anim, button](double to, int ms, QEasingCurve::Type curve) {
        auto* effect = TransformEffect::of(button);
        // Qt will not change the target of a running animation, and the target may be a new effect
        // because the old one was dropped after the last press.
        anim->stop();
        anim->setTargetObject(effect);
        // Starting from the current scale avoids a jump when the button is released early: at
        // 0.98, it grows back from there.
        anim->setStartValue(effect->scale());
        anim->setEndValue(to);
        anim->setDuration(ms);
        anim->setEasingCurve(curve);
        anim->start();
    };
    QObject::connect(button, &QPushButton::pressed, anim, [run] { run(0.96, 60, QEasingCurve::OutQuad); });
    QObject::connect(button, &QPushButton::released, anim, [run] { run(1.0, 120, QEasingCurve::InOutBack); });
}

// ---- containers ----------------------------------------------------------------------------------

BoxPanel* UI::capsule(int margin) {
    BoxStyle s = card_box(GLASS_LIGHT, at(LINE, 0.6));
    s.margins = QMargins(margin + 6, margin, margin + 6, margin);
    auto* p = new BoxPanel(s);
    p->setAttribute(Qt::WA_TransparentForMouseEvents);
    return p;
}

QLineEdit* UI::field(const QString& placeholder, const QString& text) {
    auto* f = new KitField(text);
    f->setPlaceholderText(placeholder);
    f->setAlignment(Qt::AlignCenter);
    f->setMinimumHeight(46);
    f->setFont(sized(18));
    QPalette pal = f->palette();
    pal.setColor(QPalette::Text, TEXT);
    pal.setColor(QPalette::PlaceholderText, MUTED);
    f->setPalette(pal);
    // The writing line under the text turns crimson while typing.
    f->setStyleSheet(
        QStringLiteral("QLineEdit { background: #fbf7ec; border: none; border-bottom: 2px solid %1;"
                       " border-radius: 2px; padding: 10px; color: %3; }"
                       "QLineEdit:focus { border-bottom: 2px solid %2; }")
            .arg(css(at(LINE, 0.8)), css(ACCENT), css(TEXT)));
    return f;
}

BoxPanel* UI::chip(const QString& text, const QColor& bg, const QColor& fg) {
    auto* p = new BoxPanel(box(bg, 2, at(fg, 0.7), 2, 5));
    p->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps the chip at its content's width and height when the layout has room to spare.
    p->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(p);
    row->setContentsMargins(0, 0, 0, 0);
    auto* l = label(text, 12, fg);
    l->setWordWrap(false);
    row->addWidget(l);
    return p;
}

BoxPanel* UI::badge(int n) {
    return new Badge(n);
}

// ---- animation ---------------------------------------------------------------------------------

void UI::pop_in(QWidget* control) {
    auto* effect = TransformEffect::of(control);
    effect->set_opacity(0.0);
    effect->set_scale(0.92);
    auto* group = new QParallelAnimationGroup(control);
    auto* fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(220);
    // OutBack overshoots its end value, so the opacity passes 1 for a moment, which
    // TransformEffect::draw caps.
    fade->setEasingCurve(QEasingCurve::OutBack);
    auto* grow = new QPropertyAnimation(effect, "scale", group);
    grow->setStartValue(0.92);
    grow->setEndValue(1.0);
    grow->setDuration(320);
    grow->setEasingCurve(QEasingCurve::OutBack);
    group->addAnimation(fade);
    group->addAnimation(grow);
    // The group finishes with its longer part, at 320 ms, which is 100 ms after the fade. It is a
    // child of the control, so destroying the control early ends it too.
    QObject::connect(group, &QAbstractAnimation::finished, control,
                     [control] { TransformEffect::drop_when_at_rest(control); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- placement ---------------------------------------------------------------------------------

void UI::show_in(QWidget* overlay, QWidget* parent) {
    // setParent hides the overlay, so show has to come after it; raise then puts it above its
    // siblings.
    overlay->setParent(parent);
    overlay->setGeometry(parent->rect());
    overlay->show();
    overlay->raise();
}

void UI::show_over(QWidget* overlay, QWidget* from) {
    QWidget* over = host(from);
    // host returns null for a window without a parent; the overlay then goes inside from itself.
    show_in(overlay, over ? over : from);
}

// Tries the current screen of the widget named Main first, whether that is the window or lies
// inside it, and falls back to the direct parent. A missing "current" property reads as null and
// takes the same fallback. When from is itself the window, the search is skipped.
QWidget* UI::host(QWidget* from) {
    if (!from) return nullptr;
    QWidget* root = from->window();
    if (root != from) {
        QWidget* main =
            root->objectName() == QLatin1String("Main") ? root : root->findChild<QWidget*>("Main");
        if (main) {
            // The shell keeps its current screen in the "current" property.
            auto* current = main->property("current").value<QWidget*>();
            if (current) return current;
        }
    }
    return from->parentWidget();
}

QWidget* UI::rule(Qt::Orientation orientation, const QColor& color) {
    auto* line = new QWidget;
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, color);
    line->setPalette(pal);
    return line;
}

void UI::clear_layout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden now and deleted later from the event loop, since the call may come from a
            // signal of one of these very widgets.
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clear_layout(inner);
        }
        // An item does not own its widget, so w is left to deleteLater. For a nested layout the
        // item is the layout itself, so it has to be emptied before this line.
        delete item;
    }
}

QScrollArea* UI::scroll(QWidget* content, bool expand) {
    auto* area = new QScrollArea;
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setSizePolicy(QSizePolicy::Expanding, expand ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    area->viewport()->setAutoFillBackground(false);
    // setWidget turns this on for the content, so it has to be turned off afterwards for whatever
    // lies behind to show through.
    content->setAutoFillBackground(false);
    return area;
}

QScrollArea* UI::fit_scroll(QWidget* content, int width, int margin) {
    return new FitScroll(content, width, margin);
}

void UI::seat_card(QPainter& p, const QRectF& seat, const QColor& ring, bool dim) {
    const QRectF r = seat.adjusted(-6, -8, 6, 4);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(at(Qt::black, 0.45));
    p.drawRect(r.translated(2, 4));
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, dim ? rgb(0x3a2a26) : rgb(0x5a161b));
    body.setColorAt(1, dim ? rgb(0x1e1614) : rgb(0x2a090b));
    p.setBrush(body);
    p.drawRect(r);
    // Without this the outlines below would be filled with the body gradient again.
    p.setBrush(Qt::NoBrush);
    // A ring colour with alpha 0 means no ring. Centred 2 outside the edge and 3 wide, the ring
    // spans 0.5 to 3.5 beyond the card.
    if (ring.alpha() > 0) {
        p.setPen(QPen(ring, 3));
        p.drawRect(r.adjusted(-2, -2, 2, 2));
    }
    p.setPen(QPen(dim ? rgb(0x6d5a38) : rgb(0xc9a24a), 1.2));
    p.drawRect(r);
    p.setPen(QPen(at(Qt::black, 0.35), 1));
    p.drawRect(r.adjusted(3, 3, -3, -3));
    p.restore();
}

} // namespace gt::ui
