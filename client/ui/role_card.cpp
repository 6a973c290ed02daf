/*
 * Draws a role card: a framed portrait, a ribbon with the role's name and, on the large size, a
 * hint below. The portrait is built from simple shapes by paint_art, which paintEvent calls with
 * the painter moved and clipped to portrait_rect. The glow around the card lies outside the
 * widget, so an overhang layer paints it through paint_halo_. The role string ties the parts
 * together, choosing the colour, the figure and the text keys.
 */
#include "ui/role_card.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "loc/text.h"
#include "ui/deco.h"
#include "ui/overhang.h"
#include "ui/ui.h"

namespace gt::ui {

namespace {

constexpr double PI = M_PI;

// Lets the figures be drawn in fractions of the picture, so that one set of numbers serves every
// card size: at(0.5, 0.5) on a 132 by 129 portrait is (66, 64.5). It holds the painter by
// reference and must not outlive it.
struct Art {
    QPainter& p;
    QSizeF s;
    QPointF at(double x, double y) const { return {x * s.width(), y * s.height()}; }
    QPolygonF pts(std::initializer_list<QPointF> list) const {
        QPolygonF out;
        for (QPointF u : list)
            out << at(u.x(), u.y());
        return out;
    }
    void poly(std::initializer_list<QPointF> list, const QColor& c) const { Deco::fill(p, pts(list), c); }
    void line(std::initializer_list<QPointF> list, const QColor& c, double w) const {
        Deco::stroke(p, pts(list), c, w);
    }
    void rect(double x, double y, double w, double h, const QColor& c) const {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(at(x, y), QSizeF(w * s.width(), h * s.height())));
    }
    void ell(double x, double y, double rx, double ry, const QColor& c, int n = 32) const {
        Deco::fill(p, Deco::ellipse(at(x, y), rx * s.width(), ry * s.height(), n), c);
    }
    // Lengths taken from the width alone keep round and square details in proportion when the
    // picture is not square.
    double sx(double v) const { return v * s.width(); }
};

// Painted back to front: the lapels go over the shirt's slanted edges, and the rim lines come last
// so that the coat does not cover them.
void torso(const Art& a, const QColor& coat, const QColor& shirt, const QColor& rim) {
    a.poly({{0.06, 1.0}, {0.14, 0.72}, {0.36, 0.62}, {0.5, 0.6}, {0.64, 0.62}, {0.86, 0.72}, {0.94, 1.0}},
           coat);
    a.poly({{0.41, 0.62}, {0.5, 0.86}, {0.59, 0.62}}, shirt);
    const QColor lapel = lightened(coat, 0.08);
    a.poly({{0.36, 0.62}, {0.5, 0.9}, {0.42, 0.62}}, lapel);
    a.poly({{0.64, 0.62}, {0.5, 0.9}, {0.58, 0.62}}, lapel);
    a.line({{0.06, 1.0}, {0.14, 0.72}, {0.36, 0.62}}, rim, 2);
    a.line({{0.64, 0.62}, {0.86, 0.72}, {0.94, 1.0}}, rim, 2);
}

void head(const Art& a, const QColor& face, const QColor& eyes) {
    // The neck goes first so that the face covers its upper end.
    a.rect(0.44, 0.5, 0.12, 0.14, darkened(face, 0.2));
    a.ell(0.5, 0.42, 0.15, 0.13, face);
    // A fully transparent eye colour means a face without eyes, as the detective and the citizen
    // have.
    if (eyes.alpha() > 0) {
        a.ell(0.5 - 0.055, 0.43, 0.022, 0.009, eyes, 12);
        a.ell(0.5 + 0.055, 0.43, 0.022, 0.009, eyes, 12);
    }
}

// Call this after head(): the brim at 0.31 has to cover the top of the face, which reaches up to
// 0.29. The other parts are placed relative to y0, so the hat moves as one piece.
void fedora(const Art& a, const QColor& hat, const QColor& band, const QColor& rim) {
    const double y0 = 0.31;
    a.ell(0.5, y0, 0.29, 0.045, hat);
    a.poly({{0.33, y0},
            {0.35, y0 - 0.12},
            {0.44, y0 - 0.16},
            {0.5, y0 - 0.13},
            {0.56, y0 - 0.16},
            {0.65, y0 - 0.12},
            {0.67, y0}},
           hat);
    a.rect(0.335, y0 - 0.04, 0.33, 0.035, band);
    a.line({{0.21, y0 + 0.005}, {0.5, y0 + 0.045}, {0.79, y0 + 0.005}}, rim, 1.5);
}

} // namespace

const QHash<QString, QColor> RoleCard::COLORS = {{"mafia", rgb(0xe0283f)},
                                                 {"detective", rgb(0xe0b457)},
                                                 {"doctor", rgb(0x3fa2ff)},
                                                 {"citizen", rgb(0x7fb89a)}};

RoleCard::RoleCard(const QString& role, bool small, QWidget* parent)
    : QWidget(parent)
    , role_(COLORS.contains(role) ? role : QStringLiteral("citizen"))
    , compact_(small) {
    setMinimumSize(small ? QSize(64, 86) : QSize(150, 230));
    // Setting the direction explicitly stops the card from inheriting a right-to-left layout from
    // its parent.
    setLayoutDirection(Qt::LeftToRight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // This has an effect when a parent is given here; a card placed later is attached by event().
    attach_halo_();
}

bool RoleCard::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange) attach_halo_();
    return QWidget::event(e);
}

void RoleCard::attach_halo_() {
    // The halo reaches 9 beyond the card's edges: an overhang layer paints it once the card is placed.
    if (parentWidget()) Overhang::attach(this, HALO_REACH, [this](QPainter& p) { paint_halo_(p); });
}

void RoleCard::paint_halo_(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const QColor C = color();
    // The radius has to match the one in paintEvent, or the clip would not follow the card's
    // corners.
    const double R = compact_ ? 10 : 16;
    const QRectF card(0, 0, width(), height());
    // Drawn under the card's face: only the part outside the card shows, so clip the card out.
    QPainterPath outside;
    outside.addRect(card.adjusted(-HALO_REACH - 2, -HALO_REACH - 2, HALO_REACH + 2, HALO_REACH + 2));
    QPainterPath inner;
    inner.addRoundedRect(card, R, R);
    p.setClipPath(outside.subtracted(inner));
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(at(C, 0.12 - 0.025 * i), 3));
        p.setBrush(Qt::NoBrush);
        // The outlines lie 0, 3, 6 and 9 outside the card, with opacity falling from 0.12 to
        // 0.045. The radius grows by the same step, which keeps the corners concentric.
        p.drawRoundedRect(card.adjusted(-3 * i, -3 * i, 3 * i, 3 * i), R + 3 * i, R + 3 * i);
    }
}

QColor RoleCard::color_of(const QString& role) {
    return COLORS.value(role, COLORS.value("citizen"));
}

QColor RoleCard::color() const {
    return color_of(role_);
}

QRectF RoleCard::portrait_rect() const {
    const double p = compact_ ? 6 : 9;
    // The same height fraction is used in paintEvent to place the ribbon, so change both together.
    // A large card of 150 by 230 has ph = 138 and a portrait of 132 by 129 at (9, 9).
    const double ph = height() * (compact_ ? 0.78 : 0.6);
    return QRectF(p, p, width() - 2 * p, ph - p);
}

// Draws from the origin to size s, back to front: sky, glow, skyline, figure. Some shapes run past
// s, such as the skyline's lower edge, so the caller has to clip.
void RoleCard::paint_art(QPainter& p, QSizeF s, const QString& role) {
    const QColor C = color_of(role);
    const Art a{p, s};
    QLinearGradient sky(QPointF(0, 0), QPointF(0, s.height()));
    sky.setColorAt(0, at(darkened(C, 0.55), 0.9));
    sky.setColorAt(1, rgb(0x070a12));
    p.fillRect(QRectF(QPointF(0, 0), s), sky);
    // Eight faint discs shrink from 0.55 to 0.2 of the width, and their overlap makes the glow
    // strongest in the middle, at about a third opacity.
    for (int i = 0; i < 8; ++i)
        Deco::disc(p, a.at(0.5, 0.38), (0.55 - 0.05 * i) * s.width(), at(C, 0.05));
    const double edges[] = {0, 0.12, 0.2, 0.32, 0.4, 0.55, 0.63, 0.75, 0.83, 0.95, 1.0};
    const double heights[] = {0.1, 0.16, 0.08, 0.2, 0.12, 0.18, 0.09, 0.22, 0.12, 0.15};
    for (int i = 0; i < 10; ++i) {
        const double x = edges[i] * s.width();
        const double top = (0.86 - heights[i]) * s.height();
        p.setPen(Qt::NoPen);
        p.setBrush(at(rgb(0x05070d), 0.85));
        // Block i spans edges[i] to edges[i + 1], so edges needs one entry more than heights. The
        // extra pixel of width closes gaps between neighbours.
        p.drawRect(QRectF(x, top, (edges[i + 1] - edges[i]) * s.width() + 1, s.height() - top + 2));
    }
    if (role == "mafia") {
        torso(a, rgb(0x0a0b11), rgb(0x1a1c26), at(C, 0.8));
        a.poly({{0.47, 0.64}, {0.53, 0.64}, {0.55, 0.84}, {0.5, 0.9}, {0.45, 0.84}}, C);
        // The head follows the torso to cover the collar, and the hat follows the head.
        head(a, INK, at(lightened(C, 0.3), 0.9));
        fedora(a, INK, C, at(C, 0.9));
        Deco::disc(p, a.at(0.31, 0.72), a.sx(0.03), C);
    } else if (role == "detective") {
        const QColor coat = rgb(0x6b4e2a);
        torso(a, coat, rgb(0x2a2016), at(C, 0.85));
        a.poly({{0.3, 0.63}, {0.44, 0.6}, {0.4, 0.76}}, lightened(coat, 0.15));
        a.poly({{0.7, 0.63}, {0.56, 0.6}, {0.6, 0.76}}, lightened(coat, 0.15));
        head(a, rgb(0x2b1e14), QColor(0, 0, 0, 0));
        fedora(a, rgb(0x3e2a16), rgb(0x1a120a), at(C, 0.85));
        const QPointF G = a.at(0.64, 0.66);
        // The handle goes first so that the lens and its ring lie over its upper end.
        Deco::stroke(
            p,
            QPolygonF{G + QPointF(a.sx(0.06), 0.05 * s.height()), G + QPointF(a.sx(0.16), 0.16 * s.height())},
            rgb(0x3a2a18), a.sx(0.05));
        Deco::disc(p, G, a.sx(0.1), at(rgb(0x9fd6ff), 0.25));
        Deco::circle(p, G, a.sx(0.1), C, a.sx(0.025), 32);
        Deco::stroke_arc(p, G + QPointF(-a.sx(0.03), -a.sx(0.03)), a.sx(0.05), 1.1 * PI, 1.6 * PI,
                         at(Qt::white, 0.6), 1.5);
    } else if (role == "doctor") {
        torso(a, rgb(0xe6ecf3), rgb(0x2c6fb8), at(C, 0.9));
        Deco::stroke_arc(p, a.at(0.5, 0.64), a.sx(0.13), 0.05 * PI, 0.95 * PI, rgb(0x1c2230), a.sx(0.022));
        Deco::disc(p, a.at(0.6, 0.8), a.sx(0.035), rgb(0x9aa6b8));
        Deco::disc(p, a.at(0.6, 0.8), a.sx(0.02), rgb(0x5c6778));
        const QPointF B = a.at(0.33, 0.78);
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0xd2283c));
        // Two crossed bars with lengths taken from the width, so that the arms of the cross come
        // out equal.
        p.drawRect(QRectF(B.x() - a.sx(0.012), B.y() - a.sx(0.035), a.sx(0.024), a.sx(0.07)));
        p.drawRect(QRectF(B.x() - a.sx(0.035), B.y() - a.sx(0.012), a.sx(0.07), a.sx(0.024)));
        head(a, rgb(0xc79a7c), rgb(0x2a1e18));
        a.ell(0.5, 0.33, 0.16, 0.06, rgb(0xc9ced6));
        a.poly({{0.35, 0.36}, {0.36, 0.44}, {0.39, 0.36}}, rgb(0xc9ced6));
        a.poly({{0.65, 0.36}, {0.64, 0.44}, {0.61, 0.36}}, rgb(0xc9ced6));
    } else {
        // The citizen, and any role string not named above; color_of falls back to the citizen's
        // colour in the same way.
        torso(a, rgb(0x2c3a36), rgb(0xc9c2ae), at(C, 0.8));
        head(a, rgb(0x2a221c), QColor(0, 0, 0, 0));
        a.poly({{0.33, 0.35}, {0.36, 0.27}, {0.5, 0.24}, {0.64, 0.27}, {0.69, 0.33}, {0.72, 0.35}},
               rgb(0x3b4a44));
        a.line({{0.33, 0.35}, {0.5, 0.36}, {0.72, 0.35}}, at(C, 0.9), 1.5);
    }
}

void RoleCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor C = color();
    const bool large = !compact_;
    const double w = width(), h = height();
    const double R = large ? 16 : 10;
    const QRectF card(0, 0, w, h);
    // The halo is painted around the card by its overhang layer (see event()).
    const double bw = large ? 3 : 2;
    p.setPen(QPen(C, bw));
    p.setBrush(rgb(0x0b0f1c));
    // The inset of half the border width keeps the whole stroke inside the widget, where its outer
    // half would otherwise be cut off.
    p.drawRoundedRect(card.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), R, R);
    p.setPen(QPen(at(C, 0.45), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(5.5, 5.5, -5.5, -5.5), R - 4, R - 4);

    const QRectF win = portrait_rect();
    const double ph = h * (large ? 0.6 : 0.78);
    {
        // The save and restore confine the clip and the shifted origin to the portrait; the ribbon
        // and text below need card coordinates.
        p.save();
        QPainterPath clip;
        const double corner = large ? 12 : 8;
        clip.addRoundedRect(win, corner, corner);
        p.setClipPath(clip);
        p.translate(win.topLeft());
        paint_art(p, win.size(), role_);
        p.restore();
    }
    // The ribbon straddles the portrait's lower edge: on a 230 high large card ph is 138 and the
    // ribbon runs from 120 to 152.
    const double rib_top = ph - (large ? 18 : 10);
    const double rib_h = large ? 32 : 18;
    const QRectF ribbon(4, rib_top, w - 8, rib_h);
    p.setPen(QPen(C, 1));
    p.setBrush(darkened(C, 0.45));
    p.drawRoundedRect(ribbon.adjusted(0.5, 0.5, -0.5, -0.5), rib_h / 2, rib_h / 2);
    if (large) {
        Deco::diamond(p, QPointF(ribbon.left() + 10, ribbon.center().y()), 4, lightened(C, 0.4));
        Deco::diamond(p, QPointF(ribbon.right() - 10, ribbon.center().y()), 4, lightened(C, 0.4));
    }
    QFont f = font();
    f.setPixelSize(large ? 20 : 11);
    f.setBold(true);
    p.setFont(f);
    // On the large card this box and the ribbon share a middle line, 2 above ph.
    const QRectF name_rect(0, ph - (large ? 16 : 8), w, large ? 28 : 18);
    const QString name = gt::text("role_" + role_);
    p.setPen(at(Qt::black, 0.8));
    // The dark copy, 2 pixels lower, goes first and serves as a shadow under the white name.
    p.drawText(name_rect.translated(0, 2), Qt::AlignCenter | Qt::TextSingleLine, name);
    p.setPen(Qt::white);
    p.drawText(name_rect, Qt::AlignCenter | Qt::TextSingleLine, name);
    if (large) {
        QFont hf = font();
        hf.setPixelSize(13);
        p.setFont(hf);
        p.setPen(UI::SILVER);
        // The hint starts 4 below the ribbon and its box ends 6 above the card's lower edge; at
        // height 230 that is 156 to 224.
        p.drawText(QRectF(12, ph + 18, w - 24, h - ph - 24),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, gt::text("role_hint_" + role_));
    }
}

} // namespace gt::ui
