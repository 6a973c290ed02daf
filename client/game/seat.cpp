/*
 * Draws a seat in layers: a cached pixmap with the card, ring, number, name and badge, then the
 * live avatar, then a layer for the marks. set_entry() compares the new portrait and look with the
 * held ones and refreshes the parts that differ. Clearing the cache is how a change asks for a new
 * render, which happens at the next paint. Painting uses unscaled card units, with scale_ and PAD
 * applied to the painter. The seat handles press and release itself and reports a tap with its id,
 * while SeatFiller takes up the same space and paints nothing.
 */
#include "game/seat.h"

#include "media/flags.h"
#include "ui/avatar.h"
#include "ui/glyph.h"
#include "ui/palette.h"
#include "ui/practice_mark.h"
#include "ui/role_card.h"
#include "ui/ui.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using gt::ui::Avatar;
using gt::ui::Glyph;
using gt::ui::RoleCard;
using gt::ui::UI;
namespace practice_mark = gt::ui::practice_mark;

namespace {

// The portrait fields of an entry; a change in any of them redraws the avatar.
// A layer over the avatar for the marks; it ignores the pointer like the avatar.
class SeatMarks : public QWidget {
public:
    // The seat is also the parent, so it outlives this layer and the plain pointer stays valid
    // while the layer paints.
    explicit SeatMarks(Seat* seat)
        : QWidget(seat)
        , seat_(seat) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        seat_->paint_marks(p);
    }

private:
    Seat* seat_;
};

// Each side is rounded by itself, with halves going up: 81 x 99 at 0.5 gives 41 x 50.
QSize scaled(double w, double h, double s) {
    return QSize(int(std::lround(w * s)), int(std::lround(h * s)));
}

} // namespace

Seat::Seat(const QString& id, QWidget* parent)
    : QWidget(parent)
    , id_(id) {
    setObjectName(QStringLiteral("seat_") + id);
    setAttribute(Qt::WA_NoSystemBackground);
    avatar_ = new Avatar(QString(), false, QString(), id, this);
    avatar_->set_ornate(true);
    // The seat takes the press, so a tap on the portrait is a tap on the seat.
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    marks_ = new SeatMarks(this);
    marks_->raise();
    // The size must be fixed before the avatar is placed, because place_avatar_() gives the marks
    // layer the seat's rect().
    setFixedSize(sizeHint());
    place_avatar_();
}

QSize Seat::sizeHint() const {
    return scaled(WIDTH + 2 * PAD, HEIGHT + 2 * PAD, scale_);
}

void Seat::set_entry(const QJsonObject& entry, const Look& look) {
    const QJsonObject portrait = UI::portrait_fields(entry);
    // The portrait is compared apart from the look, so a new portrait alone does not cost a new
    // render of the card.
    if (portrait != portrait_) {
        portrait_ = portrait;
        QJsonObject seated = entry;
        // The avatar gets the seat's own id, whatever id the entry holds.
        seated.insert(QStringLiteral("id"), id_);
        UI::show_entry(avatar_, seated);
        avatar_->refresh();
        marks_on_top_();
    }
    // An unchanged look is skipped only when a card drawn from it exists.
    if (look == look_ && !cache_.isNull()) return;
    // Must be worked out before look_ is overwritten. These three fields are the ones
    // paint_marks() reads, so a change in another field needs no update of that layer.
    const bool marks_moved =
        look.muted != look_.muted || look.role_mark != look_.role_mark || look.practice != look_.practice;
    look_ = look;
    // Several changes before the next paint cost a single render.
    cache_ = QPixmap();
    update();
    if (marks_moved) marks_->update();
}

void Seat::set_marks(bool highlighted, bool selected) {
    if (avatar_->highlight() != highlighted) avatar_->set_highlight(highlighted);
    if (avatar_->selected() != selected) avatar_->set_selected(selected);
    marks_on_top_();
}

void Seat::marks_on_top_() {
    // The avatar's rings may reach over the marks in a layer of their own, raised whenever they change:
    // the marks stay readable above them.
    marks_->raise();
}

void Seat::showEvent(QShowEvent* event) {
    // The avatar's layer raised itself as the avatar was shown, just before this.
    marks_on_top_();
    QWidget::showEvent(event);
}

void Seat::set_pickable(bool on) {
    if (on == pickable_) return;
    pickable_ = on;
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void Seat::set_talking(bool on) {
    if (avatar_->talking() != on) UI::set_talking(avatar_, on);
}

void Seat::set_scale(double scale) {
    // Scales less than 0.001 apart count as equal, which spares a new layout and render.
    if (std::abs(scale - scale_) < 1e-3) return;
    scale_ = scale;
    setFixedSize(sizeHint());
    place_avatar_();
    cache_ = QPixmap();
    update();
}

void Seat::place_avatar_() {
    // The avatar does not shrink below MIN_SIZE, even when the scale asks for less. It is placed
    // by its centre, so it stays in position at that limit too.
    const int side = std::max(Avatar::MIN_SIZE, int(std::lround(AVATAR * scale_)));
    const double cx = (PAD + WIDTH / 2.0) * scale_;
    // The portrait's centre is 31 units below the card's top; paint_ring_() draws the speaker's
    // ring around the same point, so the two must change together.
    const double cy = (PAD + 31.0) * scale_;
    avatar_->setFixedSize(side, side);
    avatar_->move(int(std::lround(cx - side / 2.0)), int(std::lround(cy - side / 2.0)));
    marks_->setGeometry(rect());
    marks_on_top_();
}

void Seat::paint_marks(QPainter& p) const {
    if (!look_.muted && look_.role_mark.isEmpty() && !look_.practice) return;
    p.setRenderHint(QPainter::Antialiasing);
    // The same transform as in render_(): a point (x, y) lands at ((x + PAD) * scale_, (y + PAD) *
    // scale_), which keeps the marks in line with the cached card.
    p.scale(scale_, scale_);
    p.translate(PAD, PAD);
    if (look_.muted) {
        const QRectF mute = MUTE_MARK;
        p.setPen(Qt::NoPen);
        p.setBrush(UI::CRIMSON);
        p.drawEllipse(mute);
        Glyph::paint(p, mute.adjusted(3, 3, -3, -3), QStringLiteral("mic_off"), UI::INK);
    }
    if (!look_.role_mark.isEmpty())
        Glyph::paint(p, QRectF(56, 0, 18, 18), Glyph::for_role(look_.role_mark),
                     RoleCard::color_of(look_.role_mark));
    // On the card's top edge, above the portrait, where no other mark sits.
    if (look_.practice) practice_mark::paint(p, QPointF(WIDTH / 2.0, -3), font());
}

void Seat::paint_ring_(QPainter& p) const {
    if (look_.ring == Ring::None) return;
    p.save();
    p.setBrush(Qt::NoBrush);
    if (look_.ring == Ring::Speaker) {
        // A bright halo around the portrait: the speaker's ring reads on the dark red card.
        const QPointF centre(WIDTH / 2.0, 31.0);
        // From wide and faint to narrow and strong: pens of 9.5, 7 and 4.5 at opacities 0.18, 0.36
        // and 0.54, so the halo fades outwards.
        for (int i = 3; i >= 1; --i) {
            p.setPen(QPen(gt::ui::at(SPEAKER_COLOR, 0.18 * (4 - i)), 2.5 * i + 2.0));
            p.drawEllipse(centre, 33.5, 33.5);
        }
        p.setPen(QPen(SPEAKER_COLOR, 3.0));
        p.drawEllipse(centre, 33.0, 33.0);
        p.restore();
        return;
    }
    // Around the whole card, outside its edge.
    const QRectF around = QRectF(0, 0, WIDTH, HEIGHT).adjusted(-4, -4, 4, 4);
    if (look_.ring == Ring::Pick) {
        // Built like the speaker's halo, at opacities 0.2, 0.4 and 0.6. The widest pen reaches 4 +
        // 4.75 = 8.75 units past the card; the pixmap cuts off what goes beyond PAD.
        for (int i = 3; i >= 1; --i) {
            p.setPen(QPen(gt::ui::at(PICK_COLOR, 0.2 * (4 - i)), 2.5 * i + 2.0));
            p.drawRoundedRect(around, 7, 7);
        }
        p.setPen(QPen(PICK_COLOR, 3.5));
        p.drawRoundedRect(around, 7, 7);
    } else {
        QPen dashes(TEAM_COLOR, 3.0, Qt::DashLine);
        // The pattern counts in pen widths: at a width of 3 the dashes are 9 long with gaps of 6.
        dashes.setDashPattern({3, 2});
        p.setPen(dashes);
        p.drawRoundedRect(around, 7, 7);
    }
    p.restore();
}

void Seat::render_() {
    ++renders_;
    const qreal dpr = devicePixelRatioF();
    cache_ = QPixmap(size() * dpr);
    // With the ratio set before the painter opens, the coordinates below stay logical while the
    // pixmap holds device pixels.
    cache_.setDevicePixelRatio(dpr);
    cache_.fill(Qt::transparent);
    QPainter p(&cache_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale_, scale_);
    p.translate(PAD, PAD);
    UI::seat_card(p, QRectF(0, 0, WIDTH, HEIGHT), UI::CLEAR, !look_.alive);
    // Painted before the number and the name, so both stay on top of the ring.
    paint_ring_(p);

    // Seat number: ink on a small accent disc with a gold rim.
    const QRectF number(4, 46, 16, 16);
    p.setPen(QPen(gt::ui::rgb(0xc9a24a), 1.2));
    p.setBrush(UI::ACCENT);
    p.drawEllipse(number);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(UI::INK);
    p.drawText(number, Qt::AlignCenter, QString::number(look_.number));

    // Name row: the flag, then the name cut with an ellipsis at 62 wide, centred together.
    const QRectF name_row(-4, 63, 84, 15);
    f.setBold(false);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(look_.own ? gt::ui::rgb(0xe8c875) : gt::ui::rgb(0xf2e3bd));
    const QFontMetricsF metrics(f);
    const QString name = metrics.elidedText(look_.name, Qt::ElideRight, 62);
    const QPixmap flag = look_.country.isEmpty() ? QPixmap() : gt::Flags::texture(look_.country);
    // With no country, or no picture for it, the name is centred alone.
    if (flag.isNull()) {
        p.drawText(name_row, Qt::AlignCenter | Qt::TextSingleLine, name);
    } else {
        const QSizeF flag_size(FLAG_HEIGHT * 4.0 / 3.0, FLAG_HEIGHT);
        const double gap = 3;
        const double name_w = std::min(metrics.horizontalAdvance(name), 62.0);
        // Flag, gap and name are centred as one group around x = 38. Were the flag 12 wide and the
        // name 45, the group would be 60 wide and start at 8, with the name at 23; right to left,
        // the name starts at 8 and the flag at 56.
        const double left = name_row.center().x() - (flag_size.width() + gap + name_w) / 2;
        const bool rtl = look_.rtl;
        const double flag_x = rtl ? left + name_w + gap : left;
        const double name_x = rtl ? left : left + flag_size.width() + gap;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(QPointF(flag_x, name_row.center().y() - flag_size.height() / 2), flag_size), flag,
                     QRectF(flag.rect()));
        p.drawText(QRectF(name_x, name_row.top(), name_w + 1, name_row.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    }

    if (!look_.badge.isEmpty()) {
        f.setPixelSize(10);
        f.setBold(true);
        // The font must be set before p.fontMetrics() is read below, or the badge would be cut to
        // the width of the name's font.
        p.setFont(f);
        p.setPen(gt::ui::rgb(0xe8c875));
        const QRectF badge(-6, 78, 88, 13);
        p.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(look_.badge, Qt::ElideRight, 88));
    }
}

void Seat::paintEvent(QPaintEvent*) {
    // The size check catches a changed pixel ratio, for example after a move to another screen,
    // which does not clear the cache by itself.
    if (cache_.isNull() || cache_.size() != size() * devicePixelRatioF()) render_();
    QPainter p(this);
    p.drawPixmap(0, 0, cache_);
}

void Seat::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // A press only arms the seat. Qt sends the matching release here even when the pointer has
    // left, so mouseReleaseEvent() can settle it.
    pressed_ = true;
    event->accept();
}

void Seat::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // A tap needs a press that began here and a release inside the seat, so dragging off cancels
    // it. The flag is cleared in both cases before the signal goes out.
    const bool tap = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (tap) emit tapped(id_);
}

SeatFiller::SeatFiller(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void SeatFiller::set_scale(double scale) {
    // Stored first, because sizeHint() reads it.
    scale_ = scale;
    setFixedSize(sizeHint());
}

QSize SeatFiller::sizeHint() const {
    // As wide as a seat so the rows stay in columns.
    return scaled(Seat::WIDTH + 2 * Seat::PAD, Seat::HEIGHT + 2 * Seat::PAD, scale_);
}
