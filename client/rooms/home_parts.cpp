/*
 * Draws and fills the parts of the home screen: folder tabs, a tilted stamp, the player's identity
 * card and the column that holds the card with three role photographs. The card builds its widgets
 * once, and refresh_profile() then fills them from Net, so it has to be called again when the
 * profile changes. SideColumn has no Qt layout; it places its children by hand on each resize.
 * Decorative children let the mouse through, which leaves the card as the one thing in the column
 * that reacts to a click.
 */
#include "rooms/home_parts.h"

#include "app/shell_access.h"
#include "assets/asset_paths.h"
#include "catalogue/progression.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/net.h"
#include "rooms/flag_holder.h"
#include "rooms/room_lists.h"
#include "ui/avatar.h"
#include "ui/elided_label.h"
#include "ui/glyph.h"
#include "ui/palette.h"
#include "ui/polaroid.h"
#include "ui/ui.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using gt::ui::UI;

// ---- FolderTab ----

FolderTab::FolderTab(const QString& key, const QString& glyph, const QString& text, QWidget* parent)
    : QPushButton(text, parent)
    , key_(key)
    , glyph_(glyph) {
    setObjectName(QStringLiteral("tab_") + key);
    setFont(UI::typed_font(FONT));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(38);
}

void FolderTab::set_current(bool on) {
    if (current_ == on) return;
    current_ = on;
    update();
}

QSize FolderTab::sizeHint() const {
    const QFontMetrics fm(font());
    // The 6 between glyph and text is repeated in paintEvent and has to match it. PAD covers both
    // sides together, since the content is painted centred.
    return {GLYPH + 6 + fm.horizontalAdvance(text()) + PAD, 38};
}

void FolderTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 0, -1, 0);
    QPainterPath tab;
    // The shape runs 8 pixels below the widget and its corner radius is 7, so the lower curves
    // fall outside the clip and the tab meets the bottom edge square.
    tab.addRoundedRect(r.adjusted(0, 0, 0, 8), 7, 7);
    p.setClipRect(rect());
    p.fillPath(tab, current_ ? gt::ui::lightened(UI::MANILA, 0.35) : gt::ui::darkened(UI::MANILA, 0.12));
    if (current_) p.fillRect(QRectF(r.left() + 4, 0, r.width() - 8, 3), UI::CRIMSON);
    const QColor ink = current_ ? UI::TEXT : UI::SILVER;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QFontMetrics fm(font());
    const double content = GLYPH + 6 + fm.horizontalAdvance(text());
    // x is the margin on either side of the centred content. With a width of 120 and content of 80
    // it is 20: left to right, the glyph starts at 20 and the text follows; right to left, the
    // glyph ends at 100 and the text starts at 20.
    double x = (width() - content) / 2;
    const QRectF glyph_box(rtl ? width() - x - GLYPH : x, (height() - GLYPH) / 2.0 + 1, GLYPH, GLYPH);
    gt::ui::Glyph::paint(p, glyph_box, glyph_, current_ ? UI::CRIMSON : UI::SILVER);
    const QRectF text_box(rtl ? x : x + GLYPH + 6, 0, fm.horizontalAdvance(text()) + 2, height());
    p.setPen(ink);
    p.setFont(font());
    p.drawText(text_box, Qt::AlignVCenter | Qt::AlignLeft, text());
}

// ---- Stamp ----

Stamp::Stamp(const QString& text, QWidget* parent)
    : QWidget(parent)
    , text_(text) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(UI::typed_font(18));
}

QSize Stamp::sizeHint() const {
    const QFontMetrics fm(font());
    // The allowance is larger than the frame drawn in paintEvent because the frame is turned. Text
    // of 100 by 20 gets a frame of 120 by 28, which covers about 123 by 46 when turned 9 degrees
    // and fits the hint of 148 by 56.
    return {fm.horizontalAdvance(text_) + 48, fm.height() + 36};
}

void Stamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.85);
    // The origin moves to the centre first, so the rotation turns the stamp about its middle and
    // the box below can be laid out around zero.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(-9);
    const QFontMetrics fm(font());
    const QRectF box(-fm.horizontalAdvance(text_) / 2.0 - 10, -fm.height() / 2.0 - 4,
                     fm.horizontalAdvance(text_) + 20, fm.height() + 8);
    p.setPen(QPen(UI::CRIMSON, 2.5));
    p.drawRoundedRect(box, 3, 3);
    p.setFont(font());
    p.drawText(box, Qt::AlignCenter, text_);
}

// ---- IdCard ----

IdCard::IdCard(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("id_card"));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 14, 18, 12);
    col->setSpacing(4);
    auto* heading = UI::typed_label(Loc::instance().t("detective_card"), 13, UI::MUTED);
    col->addWidget(heading);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    photo_ = new QWidget;
    photo_->setFixedSize(72, 72);
    photo_->setStyleSheet(QStringLiteral("background: #fbf8f0; border: 1px solid #cbb98f;"));
    auto* photo_box = new QVBoxLayout(photo_);
    // Margins of 4 inside the fixed 72 leave 64, the size refresh_profile() gives the avatar;
    // change the three together.
    photo_box->setContentsMargins(4, 4, 4, 4);
    row->addWidget(photo_, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    // A long name ends in an ellipsis, so the flag after it stays on the card.
    auto* name = new gt::ui::ElidedLabel(QString());
    name->setFont(UI::title_font(20));
    QPalette ink = name->palette();
    ink.setColor(QPalette::WindowText, UI::TEXT);
    name->setPalette(ink);
    name_ = name;
    title_ = UI::hand_label("", 15);
    tag_ = UI::typed_label("", 13, UI::SILVER);
    // The "#" and "LV" line keeps its order and its left alignment in a right-to-left language as
    // well.
    tag_->setLayoutDirection(Qt::LeftToRight);
    tag_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Plain text shows a player name containing markup characters as typed instead of interpreting
    // it.
    for (QLabel* l : {name_, title_, tag_})
        l->setTextFormat(Qt::PlainText);
    // The name is followed by the player's flag.
    auto* name_row = new QHBoxLayout;
    name_row->setSpacing(8);
    name_row->addWidget(name_);
    flag_ = new FlagHolder(FLAG_H);
    name_row->addWidget(flag_, 0, Qt::AlignVCenter);
    // The stretch takes up the spare width, so the flag stays next to a short name.
    name_row->addStretch(1);
    text->addLayout(name_row);
    text->addWidget(title_);
    text->addWidget(tag_);
    text->addStretch(1);
    row->addLayout(text, 1);
    // The nested layouts have no widget of their own until this point; attaching them here makes
    // their labels, photo and flag children of the card, which the findChildren() pass below
    // depends on.
    col->addLayout(row);
    note_ = UI::hand_label("", 15);
    note_->setObjectName(QStringLiteral("id_note"));
    col->addWidget(note_);
    col->addStretch(1);
    // With the children transparent to the mouse, a press anywhere on the card goes to the card
    // itself and reaches mouseReleaseEvent.
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes last because it writes to the labels, the flag and the photo box created above.
    refresh_profile();
}

QString IdCard::tag_line(int tag, int level) {
    QString line;
    // A tag or level of zero or less leaves its part out: 12 and 3 give "#12   LV 3", 12 and 0
    // give "#12", and 0 and 0 give an empty line.
    if (tag > 0) line = QStringLiteral("#%1").arg(tag);
    if (level > 0) line += QStringLiteral("   LV %1").arg(level);
    return line;
}

void IdCard::refresh_profile() {
    const Net& net = Net::instance();
    // Deleting the old avatar also removes it from the photo's layout, so repeated refreshes do
    // not stack pictures.
    delete avatar_;
    avatar_ = UI::my_avatar();
    avatar_->set_compact(true);
    avatar_->setFixedSize(64, 64);
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    photo_->layout()->addWidget(avatar_);
    const QString name = net.player_name().isEmpty() ? gt::text_for(QStringLiteral("guest"), net.gender()) : net.player_name();
    name_->setText(name);
    flag_->set_code(net.country());
    const QString title = net.progress().value("title").toString();
    title_->setText(title.isEmpty() ? QString() : gt::Progression::title_name(title));
    // A hidden label takes no room in the layout, so the tag line moves up when no title is worn.
    title_->setVisible(!title.isEmpty());
    tag_->setText(tag_line(net.my_tag(), net.progress().value("level").toInt(0)));
}

void IdCard::set_note(const QString& note) {
    if (note_->text() != note) note_->setText(note);
}

void IdCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The paper turns 2 degrees anticlockwise; the lettering stays upright to stay sharp.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(-2);
    // The inset of 6 leaves room for the turned corners. On a card of 300 by 200 the paper is 288
    // by 188 and reaches about 147 by 99 from the centre, within the 150 by 100 available.
    const QRectF paper(-width() / 2.0 + 6, -height() / 2.0 + 6, width() - 12, height() - 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(paper.translated(2, 3), 4, 4);
    p.setBrush(UI::CARD);
    p.setPen(QPen(UI::LINE, 1));
    p.drawRoundedRect(paper, 4, 4);
    // The paper clip over the top edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x8d, 0x94, 0x9c), 2.2));
    // At the card's end corner, clear of the heading in either direction.
    const QPointF clip(isRightToLeft() ? paper.left() + 22 : paper.right() - 34, paper.top() - 6);
    p.drawRoundedRect(QRectF(clip, QSizeF(12, 34)), 6, 6);
    p.drawRoundedRect(QRectF(clip + QPointF(3, 5), QSizeF(6, 22)), 3, 3);
}

void IdCard::mouseReleaseEvent(QMouseEvent* event) {
    // Qt delivers the release to the widget that was pressed even if the pointer has left it, so
    // the rectangle test lets a player cancel by dragging off the card.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // Does nothing when no shell is found from this widget.
    if (ShellAccess* shell = ShellAccess::find(this)) shell->show_profile();
}

// ---- SideColumn ----

namespace {

gt::ui::Polaroid* role_photo(const QString& role, const QString& caption_key, double tilt, QWidget* parent) {
    auto* photo = new gt::ui::Polaroid(QPixmap(gt::assets::role_card(role)), Loc::instance().t(caption_key), tilt,
                                       parent);
    photo->setObjectName(QStringLiteral("photo_") + role);
    photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    return photo;
}

} // namespace

SideColumn::SideColumn(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("side_column"));
    big_ = role_photo("mafia", "first_suspect", -5, this);
    left_ = role_photo("detective", "role_detective", 6, this);
    right_ = role_photo("doctor", "role_doctor", -4, this);
    card_ = new IdCard(this);
}

void SideColumn::resizeEvent(QResizeEvent*) {
    // The rectangles depend on nothing but the column's size, so a resize is enough to place
    // everything again.
    const auto l = SideColumnLayout::compute(width(), height());
    // The photographs stand left to right as drawn, whatever the language.
    card_->setGeometry(l.card.toRect());
    big_->setGeometry(l.big.toRect());
    left_->setGeometry(l.left.toRect());
    right_->setGeometry(l.right.toRect());
    // A photograph given an empty rectangle by the layout is hidden, and it comes back when a
    // later resize gives it room.
    for (QWidget* w : {static_cast<QWidget*>(big_), static_cast<QWidget*>(left_), static_cast<QWidget*>(right_)})
        w->setVisible(w->width() > 0 && w->height() > 0);
    // Keeps the card in front wherever a photograph overlaps it.
    card_->raise();
}
