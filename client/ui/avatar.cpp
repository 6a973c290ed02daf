/*
 * Paints a player's picture in two parts: a portrait (back and figure, grayed or veiled for the
 * dead) that is cached as a pixmap, and an overlay of rings, frame, level badge and cross. Setters
 * store their value, drop the caches it affects and recompute how far the overlay reaches beyond
 * the widget. When it reaches too far, an Overhang layer paints the overlay; otherwise the paint
 * event does. Everything is laid out from radius(), which depends on the widget's size and the
 * frame, and everything that moves is computed from the one clock value t_.
 */
#include "ui/avatar.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "catalogue/packaged_pictures.h"
#include "catalogue/progression.h"
#include "media/photo_source.h"
#include "ui/deco.h"
#include "ui/overhang.h"
#include "ui/scaled_pictures.h"
#include "ui/ui.h"

namespace gt::ui {

namespace {

constexpr double PI = M_PI;

QPointF unit(double a) {
    return {std::cos(a), std::sin(a)};
}

void gray_in_place(QImage& img) {
    // The gray material: g = (0.3 r + 0.59 g + 0.11 b) * 0.75 on every channel, opacity kept.
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The conversion above guarantees 32-bit pixels, so a scan line can be read as QRgb. The
    // weights add up to 1, so a gray value cannot exceed the pixel's alpha and the premultiplied
    // format stays valid; opaque white becomes 191.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = line[x];
            const int g = int((0.3 * qRed(px) + 0.59 * qGreen(px) + 0.11 * qBlue(px)) * 0.75);
            line[x] = qRgba(g, g, g, qAlpha(px));
        }
    }
}

void double_rim(QPainter& p, QPointF c, double R, double w, const QColor& col) {
    const double lw = std::max(1.0, 0.2 * w);
    Deco::circle(p, c, R + 0.42 * w, col, lw, 56);
    Deco::circle(p, c, R - 0.42 * w, col, lw, 56);
}

void crown(QPainter& p, QPointF c, double r, double w, const QColor& body, const QColor& gem) {
    // The y axis points down, so subtracting puts the crown at the top of the ring. The points
    // below are in units of s around T: the base lies at 0.3 and the middle spike rises to -0.9.
    // The gem comes last, or the body would cover it.
    const QPointF T = c + QPointF(0, -(r + 0.4 * w));
    const double s = 1.1 * w;
    QPolygonF poly;
    for (QPointF u : {QPointF(-1, 0.3), QPointF(-1, -0.6), QPointF(-0.5, -0.05), QPointF(0, -0.9),
                      QPointF(0.5, -0.05), QPointF(1, -0.6), QPointF(1, 0.3)})
        poly << T + u * s;
    Deco::fill(p, poly, body);
    Deco::disc(p, T + QPointF(0, -0.1 * s), 0.18 * s, gem);
}

void arc_stroke(QPainter& p, QPointF c, double R, double a, double b, int seg, const QColor& col,
                double width) {
    Q_UNUSED(seg);
    // Flat caps keep a dash at its exact angle; round ones would lengthen the short dashes and
    // close their gaps.
    Deco::stroke_arc(p, c, R, a, b, col, width, Qt::FlatCap);
}

// The ornament of a frame drawn in code, over its two base circles.
void ornament(QPainter& p, const QString& id, QPointF c, double r, double w, double R, double a, double t,
              const QColor& main, const QColor& edge, const QColor& accent_full) {
    // The accent's own opacity is multiplied by the frame's, so a dead player's ornament dims with
    // its base circles. An id without a branch below adds nothing, which leaves the two base
    // circles as the whole frame.
    const QColor acc = at(accent_full, accent_full.alphaF() * a);
    if (id == "gold" || id == "bronze" || id == "silver") {
        for (int k = 0; k < 12; ++k)
            Deco::disc(p, c + unit(2 * PI * k / 12) * R, 0.18 * w, acc);
    } else if (id == "detective") {
        arc_stroke(p, c, R, -0.4, 0.9, 16, acc, std::max(1.5, 0.25 * w));
    } else if (id == "mafia_boss") {
        const QPointF T = c + QPointF(0, -R);
        Deco::fill(p, Deco::ellipse(T, 1.4 * w, 0.35 * w), acc);
        p.setPen(Qt::NoPen);
        p.setBrush(acc);
        p.drawRect(QRectF(T + QPointF(-0.75 * w, -1.1 * w), QSizeF(1.5 * w, 1.0 * w)));
    } else if (id == "blood_red") {
        for (int k = 0; k < 3; ++k)
            Deco::disc(p, c + unit(0.35 * PI + 0.25 * k) * (r + 0.6 * w), 0.32 * w, acc);
    } else if (id == "noir") {
        // A dash starts every 15 degrees and is 6 degrees long, leaving gaps of 9.
        for (int k = 0; k < 24; ++k)
            arc_stroke(p, c, R, 2 * PI * k / 24, 2 * PI * k / 24 + 2 * PI / 60, 3, acc,
                       std::max(1.0, 0.3 * w));
    } else if (id == "elite") {
        double_rim(p, c, R, w, acc);
    } else if (id == "crimson_godfather") {
        double_rim(p, c, R, w, acc);
        const QPointF B = c + QPointF(0, r + 0.3 * w);
        for (int k = 0; k < 5; ++k)
            Deco::disc(p, B + unit(2 * PI * k / 5) * 0.45 * w, 0.38 * w, at(rgb(0xc8101e), a));
        Deco::disc(p, B, 0.3 * w, acc);
    } else if (id == "golden_empire") {
        for (int k = 0; k < 24; ++k) {
            const QPointF d = unit(2 * PI * k / 24);
            const double outer = k % 2 == 0 ? r + 1.1 * w : r + 0.85 * w;
            Deco::stroke(p, QPolygonF{c + d * (r + 0.6 * w), c + d * outer}, acc, std::max(1.0, 0.22 * w));
        }
    } else if (id == "brass_detective") {
        for (int k = 0; k < 16; ++k)
            arc_stroke(p, c, R, 2 * PI * k / 16, 2 * PI * k / 16 + 2 * PI / 40, 3, acc,
                       std::max(1.0, 0.25 * w));
        const QPointF L = c + unit(-PI / 4) * (r + 0.3 * w);
        Deco::circle(p, L, 0.9 * w, at(edge, a), 0.5 * w, 20);
        Deco::circle(p, L, 0.9 * w, acc, 0.3 * w, 20);
    } else if (id == "bloodline") {
        // Six drips start at 27 degrees, which is at the lower right because y points down, and
        // follow 0.14 radians apart. The remainder of k by 3 varies their length: 0.8, 1.05 and
        // 1.3 w, then the same again.
        for (int k = 0; k < 6; ++k) {
            const QPointF Q = c + unit(0.15 * PI + 0.14 * k) * (r + 0.3 * w);
            const double len = w * (0.8 + 0.25 * (k % 3));
            Deco::stroke(p, QPolygonF{Q, Q + QPointF(0, len)}, acc, 0.35 * w);
            Deco::disc(p, Q + QPointF(0, len), 0.28 * w, acc);
        }
    } else if (id == "shadow_king") {
        crown(p, c, r, w, at(edge, a), acc);
    } else if (id == "immortal" || id == "season_laurel") {
        // PI / 2 is the bottom of the ring. The leaves climb from there on both sides, from 0.5 to
        // 2.1 radians away, which leaves the top open.
        for (int side : {-1, 1})
            for (int k = 0; k < 6; ++k)
                Deco::fill(p,
                           Deco::ellipse(c + unit(PI / 2 + side * (0.5 + 0.32 * k)) * (r + 0.55 * w),
                                         0.45 * w, 0.22 * w),
                           acc);
    } else if (id == "season_star") {
        double_rim(p, c, R, w, acc);
        for (double ang : {-PI / 2, 0.0, PI / 2, PI})
            Deco::fill(p, Deco::star(c + unit(ang) * R, 0.75 * w, 0.32 * w), acc);
    } else if (id == "underworld_crown" || id == "season_crown") {
        double_rim(p, c, R, w, acc);
        crown(p, c, r, w, acc, at(rgb(0xb3141b), a));
    } else if (id == "last_don") {
        double_rim(p, c, R, w, at(rgb(0xcfa646), a));
        const QPointF S = c + QPointF(0, r + 0.2 * w);
        Deco::disc(p, S, 0.95 * w, at(edge, a));
        Deco::disc(p, S, 0.8 * w, acc);
        Deco::circle(p, S, 0.55 * w, at(rgb(0xcfa646), a), std::max(1.0, 0.15 * w), 16);
    } else if (id == "eternal_godfather") {
        double_rim(p, c, R, w, acc);
        for (int k = 0; k < 10; ++k) {
            // f is a puff's progress from 0 to 1, shifted by a tenth from puff to puff so they do
            // not leave together. A puff moves out from 0.6 w to 2.2 w and grows while its opacity
            // falls to 0, so the jump back to the start of its path is not seen.
            const double f = std::fmod(0.35 * t + k / 10.0, 1.0);
            const double th = 2 * PI * k / 10 + 0.25 * std::sin(0.6 * t + k);
            Deco::disc(p, c + unit(th) * (r + w * (0.6 + 1.6 * f)), w * (0.35 + 0.5 * f),
                       at(main, a * 0.55 * (1 - f)));
        }
        crown(p, c, r, w, at(main, a), acc);
    } else if (id == "phantom_legend") {
        for (int k = 0; k < 3; ++k) {
            const double th = t * (0.8 + 0.3 * k) + 2 * PI * k / 3;
            arc_stroke(p, c, r + w * (0.7 + 0.25 * k), th, th + 1.6, 18, at(edge, 0.7 * a), 0.6 * w);
        }
        Deco::disc(p, c + unit(-1.4 * t) * R, 0.45 * w, at(accent_full, a * (0.6 + 0.4 * std::sin(5 * t))));
    } else if (id == "emperor_of_crime") {
        double_rim(p, c, R, w, acc);
        // Six touching pieces of 0.06 radians make one gleam that runs round the ring. Their
        // opacity rises from 0.15 to 0.65, so the bright end leads and the faint end trails.
        const double sigma = 1.2 * t;
        for (int k = 0; k < 6; ++k)
            arc_stroke(p, c, R, sigma + 0.06 * k, sigma + 0.06 * k + 0.06, 4,
                       at(Qt::white, a * (0.15 + 0.1 * k)), 0.9 * w);
        crown(p, c, r, w, acc, at(main, a));
        for (int k = 0; k < 4; ++k) {
            const double tau = 0.5 + 0.5 * std::sin(3 * t + 1.7 * k);
            Deco::disc(p, c + unit(2 * PI * k / 4 + PI / 4) * (r + 0.9 * w), 0.22 * w * tau + 0.5,
                       at(accent_full, a * tau));
        }
    }
}

} // namespace

// Both tables are indexed by the same variant, so entry 2 of one belongs with entry 2 of the
// other. variant_of returns 0 to 3; changing the number of entries means changing its modulus too.
const std::array<QColor, 4> Avatar::BACKS = {rgb(0x1a2742), rgb(0x2a1a33), rgb(0x13303a), rgb(0x2e2414)};
const std::array<QColor, 4> Avatar::ACCENTS = {rgb(0xc8102e), rgb(0xc8102e), rgb(0xe0b457), rgb(0xb0306a)};

Avatar::Avatar(const QString& name, bool dead, const QString& gender, const QString& seed, QWidget* parent)
    : QWidget(parent)
    , name_(name)
    , gender_(gender)
    , dead_(dead) {
    variant_ = variant_of(seed.isEmpty() ? name : seed);
    setMinimumSize(MIN_SIZE, MIN_SIZE);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // A parent passed to the constructor raises no ParentChange that this class's event() could
    // receive, so the first decision about the layer is made here.
    update_overhang_();
}

// Distance from the centre to the outermost painted pixel. The terms mirror the drawing code and
// must change with it: the highlight's dashes lie at r + 5 and are 2.5 wide, so they end at r +
// 6.25, covered by 6.5. Talking ends at r + 4.25 at its widest, and selection at r + 3.
double Avatar::overlay_extent_() const {
    const double r = radius();
    double e = r + 1.5;
    if (highlight_) e = std::max(e, r + 6.5);
    if (talking_) e = std::max(e, r + 4.5);
    if (selected_) e = std::max(e, r + 3.5);
    if (shows_level_badge()) e = std::max(e, 0.72 * r + std::max(8.0, 0.3 * r) + 2.5);
    // Layers may spin, so half the picture's side is multiplied by the square root of 2 to cover
    // the sweep of its corners. Still art needs only half its side, but at least 1.2 r for the
    // mythic sparks, which reach 1.18 r. A frame drawn in code gets 3.2 w, because the farthest
    // puffs reach r + 3.05 w.
    if (Progression::frame(frame_id_)) {
        if (!Progression::frame_layers(frame_id_).empty())
            e = std::max(e, 0.41 * r / Progression::frame_layers_hole(frame_id_) * M_SQRT2);
        else if (!Progression::frame_art(frame_id_).isNull())
            e = std::max(e, std::max(0.41 * r / std::max(0.15, Progression::frame_hole(frame_id_)), 1.2 * r));
        else
            e = std::max(e, r + 3.2 * std::max(2.5, 0.13 * r));
    } else if (ornate_) {
        // This is the outer edge of the ring's dark circle in paint_gold_ring: 0.15 w to its
        // middle line, then half of its width of w + 2.
        e = std::max(e, r + 0.65 * std::max(2.5, 0.12 * r) + 1);
    }
    return e;
}

int Avatar::overhang() const {
    // An 80 by 80 avatar without a frame has radius 37. With just the plain rim the extent is
    // 38.5, inside the half side of 40, and the result is 0. Highlighted, the extent is 43.5, so
    // 3.5 rounds up to 4 and the spare pixel makes 5.
    return std::max(0, int(std::ceil(overlay_extent_() - std::min(width(), height()) / 2.0)) + 1);
}

void Avatar::update_overhang_() {
    rim_cache_ = QPixmap(); // every change that moves the overhang may change the still rim too
    // Frames and rings that reach well beyond the square are painted by an overhang layer over the
    // avatar; one whose overlay stays within a pixel or two of its square paints it itself.
    const int m = overhang();
    Overhang* layer = Overhang::of(this);
    // Without a parent the avatar paints its overlay itself; event() calls this method again once
    // a parent is set.
    if (m > CLIP_TOLERANCE && parentWidget()) {
        layer = Overhang::attach(this, m, [this](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            paint_overlay_(p, QPointF(width() / 2.0, height() / 2.0), radius());
        });
    } else if (layer) {
        layer->set_margin(0);
    }
    // This comes after the layer has been set up, since redraw_ chooses between the layer and the
    // widget by whether the layer is active.
    redraw_();
}

bool Avatar::overlay_in_layer_() const {
    const Overhang* layer = Overhang::of(const_cast<Avatar*>(this));
    return layer && layer->active();
}

void Avatar::redraw_() {
    ++redraws_;
    // The layer covers the avatar, so repainting it repaints the portrait beneath as well.
    if (Overhang* layer = Overhang::of(this); layer && layer->active())
        layer->update();
    else
        update();
}

bool Avatar::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange) update_overhang_();
    return QWidget::event(e);
}

int Avatar::variant_of(const QString& text) {
    // FNV-1a over the UTF-8 bytes: the same value for the same text on every run.
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : text.toUtf8()) {
        h ^= ch;
        h *= 16777619u;
    }
    // The hash is read as a signed number and widened to 64 bits before abs, because the smallest
    // 32-bit value has no positive counterpart in 32 bits. A hash of 0xFFFFFFFE reads as -2 and
    // gives variant 2.
    return int(std::abs(std::int64_t(std::int32_t(h))) % 4);
}

QString Avatar::avatar_gender(int n) {
    return n % 2 == 1 ? "m" : "f";
}

QPixmap Avatar::portrait_texture(int n) {
    // Numbers outside 1 to AVATAR_COUNT give a null pixmap, which paint_back_ checks for. The name
    // is padded to two digits, so 7 asks for "avatar_07".
    if (n < 1 || n > AVATAR_COUNT) return {};
    return gt::Pictures::named(QString::asprintf("avatar_%02d", n));
}

void Avatar::set_player_name(const QString& name) {
    // The variant, and with it the colours, stays as it was; only the constructor and refresh
    // compute it.
    name_ = name;
    invalidate_portrait_();
}
void Avatar::set_gender(const QString& g) {
    gender_ = g;
    invalidate_portrait_();
}
void Avatar::set_dead(bool d) {
    dead_ = d;
    invalidate_portrait_();
    update_animation_();
}
void Avatar::set_talking(bool on) {
    talking_ = on;
    update_overhang_();
    update_animation_();
}
void Avatar::set_highlight(bool on) {
    highlight_ = on;
    update_overhang_();
    update_animation_();
}
// The selection ring stands still, so unlike talking and highlight it does not affect the
// animation.
void Avatar::set_selected(bool on) {
    selected_ = on;
    update_overhang_();
}
void Avatar::set_portrait(int n) {
    // Zero stands for no numbered portrait and selects the drawn figure or the initial; any number
    // out of range ends up there too.
    portrait_ = (n >= 1 && n <= AVATAR_COUNT) ? n : 0;
    invalidate_portrait_();
}
void Avatar::set_frame_id(const QString& id) {
    frame_id_ = id;
    update_animation_();
    // The frame lies in the overlay, yet the portrait must go as well: frame_shrink depends on the
    // frame and changes the radius the portrait was drawn with. The same holds for the ornate and
    // compact settings.
    invalidate_portrait_();
}
void Avatar::set_ornate(bool on) {
    ornate_ = on;
    invalidate_portrait_();
}
void Avatar::set_compact(bool on) {
    compact_ = on;
    invalidate_portrait_();
}
void Avatar::set_level(int level) {
    level_ = level;
    update_overhang_();
}

void Avatar::set_photo(const QString& account, const QString& version) {
    // Another player's photo must not stand in while this one's is fetched; the same player's
    // older photo may, until the new version arrives.
    const bool other_player = !photo_account_.isEmpty() && account != photo_account_;
    photo_account_ = account;
    photo_version_ = version;
    if (other_player) {
        photo_ = QPixmap();
        invalidate_portrait_();
    }
    // Without an account or a version there is nothing to fetch, so the avatar goes back to its
    // portrait or figure.
    if (account.isEmpty() || version.isEmpty()) {
        photo_ = QPixmap();
        invalidate_portrait_();
        return;
    }
    PhotoSource* source = PhotoSource::current();
    const QPixmap pic = source ? source->photo_texture(account, version) : QPixmap();
    if (!pic.isNull()) {
        photo_ = pic;
        invalidate_portrait_();
        return;
    }
    // The connection outlives a single answer and serves later set_photo calls too. Remembering
    // the source avoids connecting to it twice, which would run the slot twice per signal.
    if (source && waiting_on_ != source) {
        waiting_on_ = source;
        connect(source, &PhotoSource::photo_ready, this, &Avatar::on_photo_ready_);
    }
}

void Avatar::on_photo_ready_(const QString& account) {
    // The signal names just an account, so answers for other players are dropped here. The picture
    // is then looked up with the version wanted now, not the one wanted when the request was made.
    if (account.isEmpty() || account != photo_account_ || !window() || !parentWidget()) return;
    PhotoSource* source = PhotoSource::current();
    if (!source) return;
    const QPixmap pic = source->photo_texture(photo_account_, photo_version_);
    if (pic.isNull()) return;
    photo_ = pic;
    invalidate_portrait_();
}

void Avatar::show_texture(const QPixmap& picture) {
    // Clearing the account makes on_photo_ready_ ignore an answer still on its way, which would
    // otherwise replace this picture.
    photo_account_.clear();
    photo_version_.clear();
    photo_ = picture;
    invalidate_portrait_();
}

void Avatar::refresh() {
    variant_ = variant_of(name_);
    invalidate_portrait_();
}

// Keeps a frame picture from outgrowing its seat. paint_frame makes the picture 0.82 r / h wide,
// so scaling the radius by SEAT_FRAME_MAX * h / 0.82 gives a width of SEAT_FRAME_MAX times the
// unshrunk radius. Frames with a smaller product than that are not enlarged, and frames drawn in
// code return 1. The order of layers, then art, then code must match paint_frame and
// overlay_extent_.
double Avatar::frame_shrink() const {
    if (!(ornate_ || compact_) || !Progression::frame(frame_id_)) return 1.0;
    double h = 0;
    if (!Progression::frame_layers(frame_id_).empty())
        h = Progression::frame_layers_hole(frame_id_);
    else if (!Progression::frame_art(frame_id_).isNull())
        h = std::max(0.15, Progression::frame_hole(frame_id_));
    return h > 0 ? std::min(1.0, SEAT_FRAME_MAX * h / 0.82) : 1.0;
}

double Avatar::radius() const {
    return (std::min(width(), height()) / 2.0 - 3) * frame_shrink();
}

bool Avatar::clips_figure() const {
    // A numbered portrait is drawn by paint_back_ at 2.08 r, slightly wider than the disc, and a
    // clip would trim it. Photos are square and the drawn shoulders reach below the disc, so those
    // need cutting.
    return has_photo() || portrait_ == 0;
}

bool Avatar::grayed() const {
    // The drawn figure is left out because paint_figure_ marks death itself, with a dark veil or a
    // paler initial.
    return dead_ && (has_photo() || portrait_ != 0);
}

bool Avatar::shows_level_badge() const {
    return level_ > 0 && radius() >= 16;
}

bool Avatar::wants_animation() const {
    if (talking_ || highlight_) return true;
    // A dead player's frame is drawn still, so it needs no frames. paint_overlay_ tests the same
    // condition to decide whether the rim may be cached, and the two must agree.
    return !dead_ && Progression::frame(frame_id_) && Progression::frame_animated(frame_id_);
}

void Avatar::set_clock(double t) {
    t_ = t;
    redraw_();
}

void Avatar::advance(double dt) {
    t_ += dt;
    // An avatar scrolled out of its list keeps its clock but costs no painting.
    if (!Overhang::in_view(this)) return;
    // Skipping paints loses nothing, since the motion is computed from t_ and not from the
    // previous picture.
    redraw_();
}

void Avatar::update_animation_() {
    // A setter called while the avatar is hidden starts nothing; showEvent asks again when it
    // appears.
    set_animating(wants_animation() && isVisible());
}

void Avatar::invalidate_portrait_() {
    // For changes that touch the portrait or its radius. Setters that affect just the overlay call
    // update_overhang_ directly and keep the portrait, which is costlier to draw.
    portrait_cache_ = QPixmap();
    update_overhang_();
}

void Avatar::resizeEvent(QResizeEvent*) {
    portrait_cache_ = QPixmap();
    update_overhang_();
}

void Avatar::showEvent(QShowEvent*) {
    update_animation_();
}

void Avatar::hideEvent(QHideEvent*) {
    set_animating(false);
}

void Avatar::paint_back_(QPainter& p, QPointF c, double r) const {
    if (has_photo()) {
        Deco::disc(p, c, r, Qt::white);
        return;
    }
    if (portrait_ != 0) {
        const QPixmap pic = portrait_texture(portrait_);
        if (!pic.isNull()) {
            const double side = 2.08 * r;
            // The picture is scaled to whole pixels, rounded up, and then drawn into the exact
            // fractional square. If it is missing, control falls through to the drawn back.
            const QPixmap small = scaled_picture(pic, QSize(int(std::ceil(side)), int(std::ceil(side))), device_ratio(p));
            p.drawPixmap(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), small, QRectF(small.rect()));
            return;
        }
    }
    Deco::disc(p, c, r, BACKS[std::size_t(variant_)]);
    Deco::disc(p, c + QPointF(0, -0.25 * r), 0.62 * r, at(UI::ACCENT, 0.16));
    Deco::disc(p, c + QPointF(0, -0.25 * r), 0.4 * r, at(UI::ACCENT_SOFT, 0.12));
}

void Avatar::paint_figure_(QPainter& p, QPointF c, double r) const {
    if (has_photo()) {
        const int side = std::min(photo_.width(), photo_.height());
        // Takes the largest centred square, so the photo is cropped and not stretched: 300 by 200
        // uses the 200 by 200 part starting at x = 50.
        const QRect src((photo_.width() - side) / 2, (photo_.height() - side) / 2, side, side);
        p.drawPixmap(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), photo_, QRectF(src));
        return;
    }
    if (portrait_ != 0) return;
    if (gender_.isEmpty()) {
        const QString letter = name_.isEmpty() ? QString() : name_.left(1).toUpper();
        if (letter.isEmpty()) return;
        QFont f = font();
        f.setPixelSize(std::max(1, int(0.95 * r)));
        p.setFont(f);
        const QFontMetricsF fm(f);
        const double tw = fm.horizontalAdvance(letter);
        p.setPen(dead_ ? at(UI::TEXT, 0.4) : UI::TEXT);
        // drawText takes the baseline. With ascent 30 and descent 10 it lies 10 below the centre,
        // so the line's box spans 20 above to 20 below.
        p.drawText(QPointF(c.x() - tw / 2, c.y() + fm.ascent() - fm.height() / 2), letter);
        return;
    }
    // The helpers take coordinates in units of r from the centre, with y pointing down, so the
    // figure scales with the avatar. Shapes are painted in call order, and the accent pieces must
    // follow the shapes they lie on.
    auto P = [&](double x, double y) { return c + QPointF(x * r, y * r); };
    auto ell = [&](double x, double y, double rx, double ry, const QColor& col) {
        Deco::fill(p, Deco::ellipse(P(x, y), rx * r, ry * r), col);
    };
    auto rect = [&](double x, double y, double w, double h, const QColor& col) {
        p.setPen(Qt::NoPen);
        p.setBrush(col);
        p.drawRect(QRectF(P(x, y), QSizeF(w * r, h * r)));
    };
    auto poly = [&](std::initializer_list<QPointF> pts, const QColor& col) {
        QPolygonF out;
        for (QPointF u : pts)
            out << P(u.x(), u.y());
        Deco::fill(p, out, col);
    };
    const QColor accent = ACCENTS[std::size_t(variant_)];
    const QColor rim = at(UI::ACCENT, 0.55);
    if (gender_ == "f") {
        ell(0, 1.05, 0.62, 0.42, SKIN);
        rect(-0.09, 0.35, 0.18, 0.4, SKIN);
        ell(0, 0.08, 0.36, 0.38, SKIN);
        ell(0, 0.02, 0.25, 0.3, SKIN);
        ell(0, -0.2, 0.38, 0.22, SKIN);
        rect(-0.36, -0.2, 0.72, 0.07, accent);
        poly({{0.22, -0.3}, {0.5, -0.62}, {0.3, -0.22}}, accent);
        poly({{-0.2, 0.62}, {0, 0.8}, {0.2, 0.62}, {0, 0.7}}, accent);
        Deco::stroke_arc(p, P(0, 1.05), 0.62 * r, 1.12 * PI, 1.88 * PI, rim, 1.2);
    } else {
        ell(0, 1.08, 0.72, 0.46, SKIN);
        rect(-0.1, 0.3, 0.2, 0.4, SKIN);
        ell(0, 0.08, 0.26, 0.32, SKIN);
        ell(0, -0.17, 0.56, 0.1, SKIN);
        poly({{-0.32, -0.17},
              {-0.28, -0.48},
              {-0.1, -0.58},
              {0, -0.5},
              {0.1, -0.58},
              {0.28, -0.48},
              {0.32, -0.17}},
             SKIN);
        rect(-0.31, -0.3, 0.62, 0.09, accent);
        poly({{-0.05, 0.64}, {0.05, 0.64}, {0.08, 0.95}, {0, 1.02}, {-0.08, 0.95}}, accent);
        Deco::stroke_arc(p, P(0, 1.08), 0.72 * r, 1.1 * PI, 1.9 * PI, rim, 1.2);
    }
    if (dead_) Deco::disc(p, c, r, at(Qt::black, 0.45));
}

QPixmap Avatar::render_portrait_() const {
    const qreal dpr = devicePixelRatioF();
    QImage img(QSize(width(), height()) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before gray_in_place replaces the image and rewrites
        // its pixels.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF c(width() / 2.0, height() / 2.0);
        const double r = radius();
        paint_back_(p, c, r);
        if (clips_figure()) {
            // The figure is cut to the disc the back layer draws.
            QPainterPath disc;
            disc.addEllipse(c, r, r);
            p.setClipPath(disc);
        }
        paint_figure_(p, c, r);
    }
    if (grayed()) gray_in_place(img);
    return QPixmap::fromImage(img);
}

void Avatar::paint_gold_ring(QPainter& p, QPointF c, double r, bool dead) {
    const double w = std::max(2.5, 0.12 * r);
    const double a = dead ? 0.45 : 1.0;
    const double R = r + 0.15 * w;
    // The dark circle is 2 wider than the gold one over it, which leaves a 1-pixel edge on both
    // sides. The light arc runs from -126 to -52 degrees, across the top and leaning left.
    Deco::circle(p, c, R, at(rgb(0x3d2a05), a), w + 2, 64);
    Deco::circle(p, c, R, at(rgb(0xcfa646), a), w, 64);
    arc_stroke(p, c, R - 0.25 * w, -2.2, -0.9, 24, at(rgb(0xfff0bf), 0.8 * a), std::max(1.0, 0.3 * w));
    for (int k = 0; k < 8; ++k)
        Deco::disc(p, c + unit(2 * PI * k / 8) * R, 0.16 * w, at(rgb(0xf3dc9e), a));
}

void Avatar::paint_frame(QPainter& p, QPointF c, double r, const QString& frame_id, bool dead, double t) {
    const auto* rec = Progression::frame(frame_id);
    if (!rec) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto& layers = Progression::frame_layers(frame_id);
    if (!layers.empty()) {
        // The side times the hole is 0.82 r whatever the picture: with r = 50 and a hole of 0.41
        // the side is 100. An avatar's portrait thus meets different frames at the same radius.
        const double side = 0.82 * r / Progression::frame_layers_hole(frame_id);
        const QRectF square(c.x() - side / 2, c.y() - side / 2, side, side);
        for (const auto& layer : layers) {
            p.save();
            // A pulsing layer swings between 0.1 and 1.0. Opacity and rotation are set inside save
            // and restore, or they would carry over to the next layer.
            p.setOpacity(dead ? 0.45 : (layer.pulse ? 0.55 + 0.45 * std::sin(2.4 * t) : 1.0));
            const double spin = dead ? 0.0 : layer.spin;
            if (spin != 0.0) {
                // Rotation acts about the origin, so the centre is moved there and back; without
                // this the layer would circle the widget's corner.
                p.translate(c);
                p.rotate(std::fmod(spin * t, 360.0));
                p.translate(-c);
            }
            const QPixmap pic =
                scaled_picture(layer.picture, QSize(int(std::ceil(side)), int(std::ceil(side))), device_ratio(p));
            p.drawPixmap(square, pic, QRectF(pic.rect()));
            p.restore();
        }
        return;
    }
    const QPixmap art = Progression::frame_art(frame_id);
    if (!art.isNull()) {
        // The lower bound of 0.15 limits the side to about 5.5 r. overlay_extent_ and frame_shrink
        // apply the same bound and must keep it.
        const double side = 0.82 * r / std::max(0.15, Progression::frame_hole(frame_id));
        p.save();
        p.setOpacity(dead ? 0.45 : 1.0);
        const QPixmap pic = scaled_picture(art, QSize(int(std::ceil(side)), int(std::ceil(side))), device_ratio(p));
        p.drawPixmap(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), pic, QRectF(pic.rect()));
        p.restore();
        if (rec->rarity == "mythic" && !dead) {
            for (int k = 0; k < 3; ++k) {
                const double ang = t * (0.9 + 0.4 * k) + 2 * PI * k / 3;
                Deco::disc(p, c + unit(ang) * 1.12 * r, 0.06 * r * (0.6 + 0.4 * std::sin(4 * t + k)),
                           QColor::fromRgbF(1.0f, 0.93f, 0.7f, 0.85f));
            }
        }
        return;
    }
    const QColor main = Progression::color(rec->main);
    const QColor edge = Progression::color(rec->edge);
    const QColor accent = Progression::color(rec->accent);
    const double w = std::max(2.5, 0.13 * r);
    const double a = dead ? 0.45 : 1.0;
    const double R = r + 0.15 * w;
    Deco::circle(p, c, R, at(edge, a), w + 2, 56);
    Deco::circle(p, c, R, at(main, a), w, 56);
    ornament(p, QString::fromUtf8(rec->id.data(), qsizetype(rec->id.size())), c, r, w, R, a, t, main, edge,
             accent);
}

void Avatar::paint_level_badge(QPainter& p, QPointF c, double r, int level) {
    const double br = std::max(8.0, 0.3 * r);
    // The offset of 0.72 r on both axes lies 1.02 r from the centre, so the badge sits on the rim
    // at the lower right.
    const QPointF pc = c + QPointF(0.72 * r, 0.72 * r);
    Deco::disc(p, pc + QPointF(1, 1.5), br, at(Qt::black, 0.4));
    Deco::disc(p, pc, br, rgb(0x6e5214));
    Deco::disc(p, pc, br - 1.5, rgb(0xcfa646));
    const QString digits = QString::number(level);
    // Longer numbers get a smaller font to fit the disc: at r = 50 the badge radius is 15, giving
    // size 16 for one digit and 13 for more.
    const QFont f = UI::typed_font(int(digits.size() == 1 ? br * 1.1 : br * 0.9));
    const QFontMetricsF fm(f);
    p.setFont(f);
    p.setPen(rgb(0x2a1d12));
    p.drawText(QPointF(pc.x() - fm.horizontalAdvance(digits) / 2, pc.y() + fm.ascent() / 2 - 1), digits);
}

void Avatar::paint_overlay_(QPainter& p, QPointF c, double r) const {
    if (highlight_) {
        for (int k = 0; k < 12; ++k) {
            const double a = 1.6 * t_ + 2 * PI * k / 12;
            arc_stroke(p, c, r + 5, a, a + 2 * PI / 24, 6, UI::ACCENT_SOFT, 2.5);
        }
        Deco::circle(p, c, r + 2, at(UI::ACCENT, 0.5 + 0.3 * std::sin(4 * t_)), 2, 48);
    }
    if (talking_) {
        const double pulse = 0.5 + 0.5 * std::sin(7 * t_);
        Deco::circle(p, c, r + 2.5, at(UI::TALKING, 0.55 + 0.45 * pulse), pulse + 2.5, 48);
    }
    if (selected_) Deco::circle(p, c, r + 1.5, rgb(0xff3a55), 3, 48);
    // A moving frame changes with t_ and would be frozen by the cache, so its whole rim is drawn
    // directly each time.
    const bool frame_moves =
        !dead_ && Progression::frame(frame_id_) && Progression::frame_animated(frame_id_);
    if (frame_moves) {
        paint_rim_(p, c, r);
        return;
    }
    // A still rim, badge and cross are drawn once into a picture: thick anti-aliased circles are
    // costly, and a seat's talking ring redraws the overlay every frame.
    const int m = overhang();
    // A null pixmap is the sole sign that the rim is out of date, so a change to anything
    // paint_rim_ reads must go through update_overhang_, which clears it. The picture has a border
    // of m on every side for the parts outside the widget.
    if (rim_cache_.isNull()) {
        const qreal dpr = devicePixelRatioF();
        QImage img(QSize(width() + 2 * m, height() + 2 * m) * dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        QPainter rp(&img);
        rp.setRenderHint(QPainter::Antialiasing);
        rp.setRenderHint(QPainter::SmoothPixmapTransform);
        // Shifting by m lets paint_rim_ use widget coordinates; drawing the picture at (-m, -m)
        // below undoes the shift.
        rp.translate(m, m);
        paint_rim_(rp, c, r);
        rp.end();
        rim_cache_ = QPixmap::fromImage(img);
    }
    p.drawPixmap(QPointF(-m, -m), rim_cache_);
}

void Avatar::paint_rim_(QPainter& p, QPointF c, double r) const {
    // A known frame wins over the ornate ring, and the ring over the plain rim. The badge and then
    // the cross come last so that neither is hidden by a frame.
    if (Progression::frame(frame_id_))
        paint_frame(p, c, r, frame_id_, dead_, t_);
    else if (ornate_)
        paint_gold_ring(p, c, r, dead_);
    else
        Deco::circle(p, c, r - 0.5, at(UI::ACCENT, dead_ ? 0.35 : 0.95), 1.6, 48);
    if (shows_level_badge()) paint_level_badge(p, c, r, level_);
    if (dead_) {
        Deco::stroke(p, QPolygonF{c + QPointF(-0.55 * r, -0.55 * r), c + QPointF(0.55 * r, 0.55 * r)},
                     UI::CRIMSON, 3);
        Deco::stroke(p, QPolygonF{c + QPointF(0.55 * r, -0.55 * r), c + QPointF(-0.55 * r, 0.55 * r)},
                     UI::CRIMSON, 3);
    }
}

void Avatar::paintEvent(QPaintEvent*) {
    // The size is compared in widget pixels after rounding: at a ratio of 1.5, a side of 61 is
    // stored as 92 pixels, which reads back as 61.33.
    if (portrait_cache_.isNull() || portrait_cache_.deviceIndependentSize().toSize() != size())
        portrait_cache_ = render_portrait_();
    QPainter p(this);
    p.drawPixmap(0, 0, portrait_cache_);
    // While the layer is active it paints the overlay; painting it here as well would lay the
    // translucent rings down twice.
    if (!overlay_in_layer_()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        paint_overlay_(p, QPointF(width() / 2.0, height() / 2.0), radius());
    }
}

} // namespace gt::ui
