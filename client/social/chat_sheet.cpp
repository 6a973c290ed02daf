/*
 * Runs one chat with a friend: shows the history, sends text and pictures, and follows each send
 * until the server answers. A send gets a reference from PendingSends and a provisional row kept
 * in by_ref_; the message that comes back with that reference replaces the row, while an error or
 * a time-out gives it a retry button. Server messages enter through one slot that passes them on
 * by type. The list layout keeps the older button first and a stretch last, with the notice and
 * the rows between. The sheets share one list that decides whose chat Net treats as open.
 */
#include "social/chat_sheet.h"

#include "app/confirm_dialog.h"
#include "app/shell_access.h"
#include "diag/log.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "media/flags.h"
#include "media/photos.h"
#include "media/picture_decoding.h"
#include "media/picture_picker.h"
#include "net/message.h"
#include "net/net.h"
#include "net/protocol_names.h"
#include "social/image_viewer.h"
#include "ui/animation_clock.h"
#include "ui/avatar.h"
#include "ui/box.h"
#include "ui/button.h"
#include "ui/ui.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShowEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using gt::Flags;
using gt::Photos;
using gt::text;
using gt::ui::at;
using gt::ui::KitButton;
using gt::ui::UI;
namespace pictures = gt::pictures;

namespace {

// The marks sit on the player's own bubble, crimson paper, where neither the read mark's blue nor
// the failure's crimson would read: each of those two keeps its colour on a small light tag.
constexpr QColor READ_BLUE = QColor(0x1d, 0x5f, 0xa8);
constexpr int PICTURE_SIDE = 190;

enum class Mark { Sending, Sent, Read, Failed };

// Sets every part of the look on each call, so a mark can pass from any kind to any other: a
// failed one that is retried loses its tag, margins and bold type again.
void paint_mark(QLabel* mark, Mark kind) {
    // Failed has no entry, because its text is a translated phrase put together below.
    static const QHash<Mark, QString> texts{{Mark::Sending, QStringLiteral("…")},
                                            {Mark::Sent, QStringLiteral("✓")},
                                            {Mark::Read, QStringLiteral("✓✓")}};
    const bool failed = kind == Mark::Failed;
    const bool tagged = failed || kind == Mark::Read;
    mark->setText(failed ? QStringLiteral("! ") + text("not_sent") : texts.value(kind));
    QPalette pal = mark->palette();
    const QColor ink = failed ? UI::CRIMSON : kind == Mark::Read ? READ_BLUE : UI::INK;
    pal.setColor(QPalette::WindowText, ink);
    pal.setColor(QPalette::Text, ink);
    // Set for all kinds, but painted only where the background fill is turned on, that is for Read
    // and Failed.
    pal.setColor(QPalette::Window, UI::INK);
    mark->setPalette(pal);
    mark->setAutoFillBackground(tagged);
    mark->setContentsMargins(tagged ? QMargins(4, 1, 4, 1) : QMargins());
    QFont font = mark->font();
    font.setBold(tagged);
    mark->setFont(font);
}

// Chat sheets on screen, oldest first: the newest one's friend holds Net's open-chat mark.
QList<QPointer<ChatSheet>>& live_sheets() {
    // The entries turn null when their sheet is destroyed; release_open_chat_ sweeps such entries
    // out.
    static QList<QPointer<ChatSheet>> sheets;
    return sheets;
}

// A chat picture that opens the viewer when a press on it is released. It takes the picture's own
// aspect within PICTURE_SIDE × PICTURE_SIDE (a square until the picture is there), drawn at the
// screen's pixel density so that nothing of it is cut.
class ChatPicture : public QLabel {
public:
    ChatPicture() {
        setObjectName(QStringLiteral("chat_picture"));
        setFixedSize(PICTURE_SIDE, PICTURE_SIDE);
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::PointingHandCursor);
    }
    void show_picture(const QPixmap& picture) {
        // The unscaled picture is kept for the viewer. While it is null the square stays and a
        // click does nothing.
        full_ = picture;
        if (picture.isNull()) return;
        // A 1000 × 500 picture becomes 190 × 95. A strip of 4000 × 10 would come out 0 high, so
        // each side is raised to at least 1.
        const QSize fitted = picture.size().scaled(PICTURE_SIDE, PICTURE_SIDE, Qt::KeepAspectRatio).expandedTo({1, 1});
        setFixedSize(fitted);
        const qreal dpr = devicePixelRatioF();
        // The fitted size keeps the aspect to within a pixel; fitting again would lose that pixel.
        QPixmap shown = picture.scaled(fitted * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // At a pixel ratio of 2, a 190 × 95 label gets 380 × 190 pixels; without this line they
        // would be laid out at twice the label's size.
        shown.setDevicePixelRatio(dpr);
        setPixmap(shown);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Letting go outside the picture takes the press back.
        if (full_.isNull() || !rect().contains(event->position().toPoint())) return;
        UI::show_over(new ImageViewer(full_), this);
    }

private:
    QPixmap full_;
};

} // namespace

ChatSheet::ChatSheet(const QJsonObject& friend_entry, QWidget* parent)
    : Sheet(QStringLiteral("chat_title"), parent)
    , friend_(friend_entry)
    , friend_id_(Msg::str(friend_entry, u"id")) {
    setObjectName(QStringLiteral("chat_sheet"));
}

ChatSheet::~ChatSheet() {
    // For a sheet destroyed without having been closed or hidden; after either of those this does
    // nothing.
    release_open_chat_();
}

qint64 ChatSheet::now_ms_() const {
    // Clock seconds as whole milliseconds, 12.5 giving 12500. Sends are both stamped and expired
    // by this clock, so their ages are measured on one scale.
    return qint64(gt::ui::AnimationClock::shared().timer_now() * 1000.0);
}

void ChatSheet::build_() {
    Net& net = Net::instance();
    auto* head = new QHBoxLayout;
    gt::ui::Avatar* avatar = UI::player_avatar(friend_);
    avatar->setFixedSize(40, 40);
    head->addWidget(avatar);
    QLabel* name = UI::label(Msg::str(friend_, u"name"), 17);
    name->setTextFormat(Qt::PlainText);
    head->addWidget(name);
    head->addWidget(Flags::icon(Msg::str(friend_, u"country"), 14));
    head->addStretch(1);
    col()->addLayout(head);

    auto* content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(4, 4, 4, 4);
    list_->setSpacing(6);
    older_ = UI::button(text("older_messages"), QStringLiteral("ghost"));
    older_->setObjectName(QStringLiteral("older_messages"));
    UI::compact(older_, QSize(0, 32), 13);
    older_->hide();
    connect(older_, &QPushButton::clicked, this, [this] {
        // Stays disabled until a history answer enables it again, so quick clicks do not ask for
        // the same page twice. oldest_id_ is read at the click, so each request goes on from the
        // last page received.
        older_->setEnabled(false);
        Net::instance().send({{QStringLiteral("t"), QStringLiteral("msg_history")},
                              {QStringLiteral("with"), friend_id_},
                              {QStringLiteral("before"), oldest_id_}});
    });
    list_->addWidget(older_, 0, Qt::AlignHCenter);
    notice_ = UI::label(text("connecting"), 14, UI::MUTED, true);
    notice_->setObjectName(QStringLiteral("chat_notice"));
    list_->addWidget(notice_);
    list_->addStretch(1);
    scroll_ = UI::scroll(content);
    col()->addWidget(scroll_, 1);

    auto* input = new QHBoxLayout;
    input->setSpacing(6);
    const QString status = Msg::str(friend_, u"status");
    // A missing status counts as a friend. With any other status the attach button is left out,
    // while the text field stays.
    if (status.isEmpty() || status == QLatin1String("friend")) {
        KitButton* attach = UI::icon_button(QStringLiteral("plus"), QString(), QStringLiteral("ghost"), 18);
        attach->setObjectName(QStringLiteral("attach"));
        UI::compact(attach, QSize(42, 42));
        connect(attach, &QPushButton::clicked, this, [this] {
            pictures::pick_file(this, text("send_image"),
                                [this](const QString& path) { send_picture_file(path); });
        });
        input->addWidget(attach);
    }
    field_ = UI::field(text("type_message"));
    field_->setObjectName(QStringLiteral("chat_field"));
    field_->setMaxLength(MAX_TEXT);
    field_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(field_, &QLineEdit::returnPressed, this, &ChatSheet::send_text);
    input->addWidget(field_, 1);
    KitButton* send = UI::icon_button(QStringLiteral("send"), QString(), QStringLiteral("primary"), 18);
    send->setObjectName(QStringLiteral("chat_send"));
    UI::compact(send, QSize(42, 42));
    connect(send, &QPushButton::clicked, this, &ChatSheet::send_text);
    input->addWidget(send);
    col()->addLayout(input);

    // The newest sheet takes over the open-chat mark, even from a chat that is still open beneath
    // it.
    live_sheets().append(this);
    net.set_open_chat(friend_id_);
    net.clear_unread(friend_id_);
    // Connected only now because the handlers use the list, the notice and the scroll area without
    // checking for null.
    connect(&net, &Net::message, this, &ChatSheet::on_message_);
    if (Photos* photos = Photos::instance()) connect(photos, &Photos::image_ready, this, &ChatSheet::on_image_ready_);
    // The application can come back to the front without a show event for this sheet, so waiting
    // messages are reported from here too.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { tell_seen_(); });
    // The request may run only when a connection is up, and the sheet may be gone by then; the
    // guarded pointer turns it into nothing in that case.
    QPointer<ChatSheet> self(this);
    net.when_connected([self] {
        if (self)
            Net::instance().send({{QStringLiteral("t"), QStringLiteral("msg_history")}, {QStringLiteral("with"), self->friend_id_}});
    });
    schedule_check_();
}

void ChatSheet::schedule_check_() {
    // Each run arms the next one, which makes a repeating check out of single delays.
    gt::ui::AnimationClock::after(this, CHECK_EVERY, [this] {
        check_sends();
        schedule_check_();
    });
}

void ChatSheet::release_open_chat_() {
    // Closing, hiding and destruction all lead here, and only the first of them may act.
    if (released_) return;
    released_ = true;
    auto& sheets = live_sheets();
    const bool was_live = sheets.removeAll(QPointer<ChatSheet>(this)) > 0;
    sheets.removeAll(QPointer<ChatSheet>());
    // A sheet that never got as far as joining the list in build_ does not hold the mark and must
    // not change it.
    if (!was_live) return;
    // With chat A open and B opened over it, closing B gives the mark back to A. Closing the last
    // one passes an empty id.
    Net::instance().set_open_chat(sheets.isEmpty() ? QString() : sheets.last()->friend_id());
}

void ChatSheet::close_overlay() {
    // Done before the base class closes the sheet, so the mark does not wait for the hide or the
    // destruction that follows.
    release_open_chat_();
    Sheet::close_overlay();
}

void ChatSheet::hideEvent(QHideEvent* event) {
    // A spontaneous hide is the window's (minimised, or the app sent to the background): the chat
    // is still the open one and comes back with the window.
    if (event->spontaneous())
        window_hidden_ = true;
    else
        release_open_chat_();
    Sheet::hideEvent(event);
}

void ChatSheet::showEvent(QShowEvent* event) {
    Sheet::showEvent(event);
    // A show that the program itself asks for is not spontaneous. Only the window's return clears
    // the flag and reports what came in meanwhile.
    if (!event->spontaneous()) return;
    window_hidden_ = false;
    tell_seen_();
}

// A window that is visible but not active still counts as seen, for example beside another
// application. Only a hidden or minimised window, or a hidden or suspended application, rules it
// out.
bool ChatSheet::seen_() const {
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    const QWidget* top = window();
    return isVisible() && !window_hidden_ && !(top && top->isMinimized()) && state != Qt::ApplicationHidden &&
           state != Qt::ApplicationSuspended;
}

void ChatSheet::tell_seen_() {
    // unseen_ stays set while the chat is out of sight, so several messages that arrive then are
    // reported by a single msg_seen when it comes back.
    if (released_ || !unseen_ || !seen_()) return;
    unseen_ = false;
    Net::instance().send({{QStringLiteral("t"), gt::msg::q(gt::msg::MSG_SEEN)}, {QStringLiteral("with"), friend_id_}});
}

QList<qint64> ChatSheet::shown_ids() const {
    QList<qint64> ids;
    for (int i = 0; i < list_->count(); ++i) {
        QWidget* w = list_->itemAt(i)->widget();
        // The older button and the notice carry no message_id and the stretch has no widget, so
        // all three are passed over.
        if (w && w->property("message_id").isValid()) ids << w->property("message_id").toLongLong();
    }
    return ids;
}

int ChatSheet::index_of_(QWidget* widget) const {
    return widget ? list_->indexOf(widget) : -1;
}

void ChatSheet::on_message_(const QJsonObject& m) {
    const QString type = Msg::type(m);
    if (type == QLatin1String("history")) {
        on_history_(m);
    } else if (type == QLatin1String("msg")) {
        on_msg_(m);
    } else if (type == QLatin1String("img_failed")) {
        mark_failed_(Msg::str(m, u"ref"));
    } else if (type == QLatin1String("msg_hidden")) {
        hide_message_(Msg::integer(m, u"id"));
    } else if (type == QLatin1String("reported")) {
        if (m.contains(QLatin1String("message"))) ShellAccess::toast_from(this, text("report_sent"));
    } else if (type == QLatin1String("error")) {
        // No reference is read from this error, so every send still tracked is marked failed. Rows
        // that already have a retry button stay as they are.
        if (Msg::str(m, u"code") == QLatin1String("not_friends"))
            for (const QString& ref : pending_.refs())
                mark_failed_(ref);
    } else if (type == QLatin1String("msg_read")) {
        if (Msg::str(m, u"by") != friend_id_) return;
        // One msg_read turns all the sent marks at once. The pointers are guarded because a row
        // may have been replaced since; a mark still at Sending is not in this list and keeps its
        // look.
        for (const QPointer<QLabel>& mark : unread_marks_)
            if (mark) paint_mark(mark, Mark::Read);
        unread_marks_.clear();
    }
}

void ChatSheet::clear_rows_() {
    // Goes backwards so that a removal does not shift the items still to visit. The older button
    // and the notice are made once, in build_, and must survive.
    for (int i = list_->count() - 1; i >= 0; --i) {
        QWidget* w = list_->itemAt(i)->widget();
        if (!w || w == older_) continue;
        if (w == notice_) {
            notice_->hide();
            continue;
        }
        list_->removeWidget(w);
        w->deleteLater();
    }
    // The rows this map points to are going. If a send is still waiting, its answer finds no row
    // to replace and is added at the end.
    by_ref_.clear();
    unread_marks_.clear();
}

void ChatSheet::on_history_(const QJsonObject& m) {
    if (Msg::str(m, u"with") != friend_id_) return;
    const QJsonArray messages = Msg::list(m, u"messages");
    // A before above 0 marks an older page, to be added on top. Anything else is the newest page
    // and replaces all the rows.
    const bool older = Msg::integer(m, u"before") > 0;
    if (!older) {
        clear_rows_();
        notice_->setText(text("say_hello"));
        notice_->setVisible(messages.isEmpty());
        int index = list_->count() - 1; // before the closing stretch
        for (const QJsonValue& v : messages)
            insert_row_(index++, v.toObject());
        scroll_to_bottom_();
    } else {
        // Right after the older button, in the page's own order, leaving the view where it was.
        QScrollBar* bar = scroll_->verticalScrollBar();
        // Rows added above do not change the distance from the bottom. With a maximum of 500 and a
        // value of 100 it is 400; if the maximum grows to 900, the value becomes 500 and the same
        // rows stay in view.
        const int from_end = bar->maximum() - bar->value();
        int index = list_->indexOf(older_) + 1;
        if (notice_->isVisible()) ++index;
        for (const QJsonValue& v : messages)
            insert_row_(index++, v.toObject());
        // Gives the content its new height now, so that the maximum read on the next line takes in
        // the added rows.
        scroll_->widget()->adjustSize();
        bar->setValue(bar->maximum() - from_end);
    }
    // The first message of a page is drawn highest, so its id is where the next older request goes
    // on from. An empty page leaves the id alone.
    if (!messages.isEmpty()) oldest_id_ = Msg::integer(messages.first().toObject(), u"id");
    older_->setVisible(Msg::flag(m, u"more"));
    older_->setEnabled(true);
}

void ChatSheet::on_msg_(const QJsonObject& m) {
    const QJsonObject record = Msg::object(m, u"m");
    const QString me = Net::instance().account();
    const QString sender = Msg::str(record, u"sender");
    const QString receiver = Msg::str(record, u"receiver");
    // Messages of other chats come through the same signal, so the pair must match in one
    // direction or the other.
    if (!((sender == me && receiver == friend_id_) || (sender == friend_id_ && receiver == me))) return;
    const qint64 id = Msg::integer(record, u"id");
    const QString ref = Msg::str(m, u"ref");
    // Gives null for an empty or unknown reference. The entry is taken out at once because its row
    // is about to be replaced or removed.
    QPointer<QWidget> pending_row = by_ref_.take(ref);
    const bool mine = !ref.isEmpty() && pending_.has(ref);
    if (mine) pending_.forget(ref);
    // A repeated answer (a retry after a lost one) never shows the same message twice.
    if (id > 0 && shown_ids().contains(id)) {
        if (pending_row) {
            list_->removeWidget(pending_row);
            pending_row->deleteLater();
        }
        return;
    }
    notice_->hide();
    // The friend's message lands in front of the player: it is read as it arrives.
    if (sender == friend_id_ && id > 0) {
        unseen_ = true;
        tell_seen_();
    }
    if (mine && pending_row) {
        // The index is read before the row is removed, so the confirmed message stands where the
        // provisional one stood, even if others have been added below it.
        const int index = index_of_(pending_row);
        list_->removeWidget(pending_row);
        pending_row->deleteLater();
        insert_row_(index, record);
        return;
    }
    insert_row_(list_->count() - 1, record);
    scroll_to_bottom_();
}

void ChatSheet::on_image_ready_(qint64 id) {
    for (int i = 0; i < list_->count(); ++i) {
        QWidget* w = list_->itemAt(i)->widget();
        // Only rows flagged as pictures hold a ChatPicture to fill. One built before its image had
        // arrived shows an empty square until this call.
        if (!w || w->property("message_id").toLongLong() != id || !w->property("image").toBool()) continue;
        if (auto* picture = w->findChild<ChatPicture*>()) picture->show_picture(Photos::instance()->image_texture(id));
    }
}

void ChatSheet::hide_message_(qint64 id) {
    // The older button and the notice have no message_id, which reads as 0, so an id of 0 would
    // match and replace them.
    if (id <= 0) return;
    for (int i = 0; i < list_->count(); ++i) {
        QWidget* w = list_->itemAt(i)->widget();
        if (!w || w->property("message_id").toLongLong() != id) continue;
        list_->removeWidget(w);
        w->deleteLater();
        // The notice takes the removed row's index, so the number of items and the loop's position
        // stay right.
        insert_row_(i, {{QStringLiteral("id"), id}, {QStringLiteral("sender"), QString()}, {QStringLiteral("hidden"), true}});
    }
}

void ChatSheet::insert_row_(int index, const QJsonObject& record, const QImage& local, bool sending, const QString& ref) {
    QWidget* w = bubble_(record, local, sending);
    list_->insertWidget(index, w);
    if (!ref.isEmpty()) by_ref_.insert(ref, w);
}

QWidget* ChatSheet::bubble_(const QJsonObject& record, const QImage& local, bool sending) {
    const bool mine = Msg::str(record, u"sender") == Net::instance().account();
    const qint64 id = Msg::integer(record, u"id");
    auto* row = new QWidget;
    // Later lookups by id rely on this property: the check for repeated messages, hiding, and
    // filling in a picture.
    row->setProperty("message_id", id);
    row->setObjectName(id > 0 ? QStringLiteral("message_%1").arg(id) : QStringLiteral("message_pending"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // A stretch in front pushes the player's own bubble to the far end of the line; a friend's row
    // gets its stretch behind.
    if (mine) line->addStretch(1);
    // Returns before a picture, body, mark or report button is made. The image property stays
    // unset as well, so a picture that arrives later is not put into this row.
    if (Msg::flag(record, u"hidden")) {
        QLabel* notice = UI::label(text("msg_hidden"), 13, UI::MUTED);
        notice->setObjectName(QStringLiteral("hidden_notice"));
        notice->setWordWrap(false);
        line->addWidget(notice);
        if (!mine) line->addStretch(1);
        return row;
    }
    auto* bubble = new gt::ui::BoxPanel(mine ? UI::box(at(UI::ACCENT, 0.9), 14, UI::CLEAR, 0, 8)
                                             : UI::box(UI::CARD, 14, at(UI::ACCENT, 0.35), 1, 8));
    auto* col = new QVBoxLayout(bubble);
    col->setSpacing(4);
    const QColor ink = mine ? UI::INK : UI::TEXT;
    const bool image = Msg::flag(record, u"image") || !local.isNull();
    row->setProperty("image", image);
    if (image) {
        auto* picture = new ChatPicture;
        // The local image comes first, so a picture being sent is visible at once, before the
        // server has given it an id.
        const QPixmap shown = !local.isNull() ? QPixmap::fromImage(local)
                              : Photos::instance()  ? Photos::instance()->image_texture(id)
                                                    : QPixmap();
        if (!shown.isNull()) picture->show_picture(shown);
        col->addWidget(picture);
    }
    const QString body = Msg::str(record, u"body");
    if (!body.isEmpty()) {
        QLabel* text = UI::label(body, 15, ink);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        // The direction follows the message's own text, not the interface language.
        text->setLayoutDirection(body.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        text->setAlignment(body.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
        // The bubble is as wide as the text on one line, within limits: a text 100 wide gets 104,
        // one of 600 gets 240 and wraps, and a single letter still gets 30.
        const int natural = text->fontMetrics().horizontalAdvance(body) + 4;
        text->setFixedWidth(std::clamp(natural, 30, 240));
        col->addWidget(text);
    }
    auto* footer = new QHBoxLayout;
    footer->setSpacing(6);
    footer->addStretch(1);
    QLabel* clock = UI::label(chat_text::local_clock(Msg::str(record, u"created_at")), 11, mine ? UI::INK : UI::MUTED);
    clock->setWordWrap(false);
    footer->addWidget(clock);
    auto* status = UI::label(QString(), 11, ink);
    status->setWordWrap(false);
    status->setObjectName(QStringLiteral("mark"));
    if (mine && sending) {
        paint_mark(status, Mark::Sending);
    } else if (mine) {
        const bool read = Msg::flag(record, u"read");
        paint_mark(status, read ? Mark::Read : Mark::Sent);
        // Remembered so that a later msg_read can turn this mark to Read.
        if (!read) unread_marks_ << status;
    }
    footer->addWidget(status);
    col->addLayout(footer);
    line->addWidget(bubble);
    if (!mine && id > 0) {
        KitButton* report = UI::flat_icon_button(QStringLiteral("flag"), QString(), UI::MUTED, 14);
        report->setObjectName(QStringLiteral("report_%1").arg(id));
        report->setToolTip(text("report_message"));
        // The record is copied into the handler, since the click comes long after this call has
        // returned.
        connect(report, &QPushButton::clicked, this, [this, record] { report_(record); });
        line->addWidget(report, 0, Qt::AlignBottom);
    }
    if (!mine) line->addStretch(1);
    return row;
}

void ChatSheet::report_(const QJsonObject& record) {
    const bool image = Msg::flag(record, u"image");
    const QString title = text(image ? "report_image" : "report_message");
    const qint64 id = Msg::integer(record, u"id");
    // The callback holds plain values and not the sheet, so it does not matter whether the chat is
    // still there when the player confirms.
    auto* dialog = new ConfirmDialog(title, text("report_abuse") + QStringLiteral("?"), text("cancel"), title, [id, image] {
        Net::instance().send({{QStringLiteral("t"), QStringLiteral("report_msg")},
                              {QStringLiteral("id"), id},
                              {QStringLiteral("reason"), image ? QStringLiteral("image") : QStringLiteral("message")}});
    });
    QWidget* host = UI::host(this);
    ConfirmDialog::open_in(host ? host : this, dialog);
}

void ChatSheet::send_text() {
    const QString text = field_->text().trimmed();
    if (text.isEmpty()) return;
    field_->clear();
    // The record has no id or created_at yet, so the row is named as pending and its clock shows
    // the current time.
    const QJsonObject record{{QStringLiteral("sender"), Net::instance().account()}, {QStringLiteral("body"), text}};
    send_pending_({{QStringLiteral("t"), QStringLiteral("msg_send")}, {QStringLiteral("to"), friend_id_}, {QStringLiteral("body"), text}},
                  record, {});
}

void ChatSheet::send_picture_file(const QString& path) {
    QFile file(path);
    // The size is checked before the file is read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > pictures::MAX_FILE_BYTES) {
        Log::warn(QStringLiteral("cannot use picked image: %1").arg(path));
        return;
    }
    const QImage picture = Photos::load_image(file.readAll());
    // A file that does not decode as a picture ends here, with no row added and nothing sent.
    if (picture.isNull()) return;
    const QImage shown = pictures::chat_scaled(picture);
    const QByteArray jpeg = pictures::chat_jpeg(picture);
    const QJsonObject record{{QStringLiteral("sender"), Net::instance().account()}, {QStringLiteral("body"), QString()}};
    send_pending_({{QStringLiteral("t"), QStringLiteral("img_send")},
                   {QStringLiteral("to"), friend_id_},
                   {QStringLiteral("data"), QString::fromLatin1(jpeg.toBase64())}},
                  record, shown);
}

void ChatSheet::send_pending_(QJsonObject payload, const QJsonObject& record, const QImage& local) {
    // add writes the reference into this copy of the payload, so it must come before the send. The
    // row is registered under the same reference first as well, ready for the answer.
    const QString ref = pending_.add(payload, now_ms_());
    notice_->hide();
    insert_row_(list_->count() - 1, record, local, true, ref);
    Net::instance().send(payload);
    scroll_to_bottom_();
}

void ChatSheet::check_sends() {
    for (const QString& ref : pending_.expire(now_ms_()))
        mark_failed_(ref);
}

void ChatSheet::mark_failed_(const QString& ref) {
    // expire() has already marked its own; img_failed and not_friends mark here.
    pending_.fail(ref);
    QWidget* row = by_ref_.value(ref);
    // A retry button already in the row means the failure is shown, so a second report does not
    // add another button.
    if (!row || row->findChild<QWidget*>(QStringLiteral("retry"))) return;
    if (auto* mark = row->findChild<QLabel*>(QStringLiteral("mark"))) paint_mark(mark, Mark::Failed);
    KitButton* retry = UI::button(text("retry"), QStringLiteral("ghost"));
    retry->setObjectName(QStringLiteral("retry"));
    UI::compact(retry, QSize(0, 28), 12);
    connect(retry, &QPushButton::clicked, this, [this, ref] { retry_(ref); });
    if (auto* bubble = row->findChild<gt::ui::BoxPanel*>())
        if (auto* col = qobject_cast<QVBoxLayout*>(bubble->layout())) col->addWidget(retry);
}

void ChatSheet::retry_(const QString& ref) {
    QWidget* row = by_ref_.value(ref);
    // Nothing is left to retry once an answer has removed the entry or a fresh history has cleared
    // the row.
    if (!row || !pending_.has(ref)) return;
    if (QWidget* button = row->findChild<QWidget*>(QStringLiteral("retry"))) button->deleteLater();
    if (auto* mark = row->findChild<QLabel*>(QStringLiteral("mark"))) paint_mark(mark, Mark::Sending);
    // The same reference goes out again, so whichever attempt is answered first settles this row.
    Net::instance().send(pending_.retry(ref, now_ms_()));
}

void ChatSheet::scroll_to_bottom_() {
    // Two frames, so that the new rows have their sizes.
    QPointer<QScrollArea> area(scroll_);
    gt::ui::AnimationClock::after(this, 0.0, [this, area] {
        gt::ui::AnimationClock::after(this, 0.0, [area] {
            if (area) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        });
    });
}
