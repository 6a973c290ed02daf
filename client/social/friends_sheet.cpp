/*
 * Shows three tabs over one scrolling body and turns the buttons in its rows into messages for the
 * server. build_ makes the fixed widgets once; after that redraw empties and refills the tab bar
 * and the rows from Net's current lists, with search results as the one list kept here. A click
 * sends a message and at most adjusts its own button; the lists themselves are left to Net, whose
 * messages lead back through on_message_ to redraw. Anything destructive or rare goes through the
 * actions card, and blocking through a further question.
 */
#include "social/friends_sheet.h"

#include "app/confirm_dialog.h"
#include "app/shell_access.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "media/flags.h"
#include "net/message.h"
#include "net/net.h"
#include "net/protocol_names.h"
#include "social/friend_actions.h"
#include "social/friend_rules.h"
#include "social/search_pacer.h"
#include "ui/avatar.h"
#include "ui/badge.h"
#include "ui/box.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/glyph.h"
#include "ui/ui.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using gt::Flags;
using gt::text;
using gt::ui::KitButton;
using gt::ui::UI;
namespace rules = friend_rules;

namespace {

constexpr QColor LEVEL_GOLD = QColor(0xcf, 0xa6, 0x46);
constexpr QColor LEVEL_BACK = QColor(0x2a, 0x1d, 0x12);

// States other than the two named here, offline among them, share the muted colour.
QColor presence_color(const QString& state) {
    if (state == QLatin1String("available")) return UI::TALKING;
    if (state == QLatin1String("playing")) return UI::CRIMSON;
    return UI::MUTED;
}

} // namespace

FriendsSheet::FriendsSheet(QWidget* parent)
    : Sheet(QStringLiteral("friends_title"), parent) {
    setObjectName(QStringLiteral("friends_sheet"));
}

// Order matters at the end: the message handler is connected before the friends list is asked for,
// and redraw comes last because it uses every widget made above it.
void FriendsSheet::build_() {
    Net& net = Net::instance();
    auto* code_card = new gt::ui::DecoFrame(10);
    auto* code_row = new QHBoxLayout(code_card);
    auto* code_col = new QVBoxLayout;
    code_col->setSpacing(0);
    code_col->addWidget(UI::label(text(QStringLiteral("your_friend_code")), 12, UI::MUTED));
    code_ = UI::typed_label(QString(), 18);
    code_->setObjectName(QStringLiteral("friend_code"));
    code_->setTextFormat(Qt::PlainText);
    code_col->addWidget(code_);
    code_row->addLayout(code_col, 1);
    copy_ = UI::icon_button(QStringLiteral("copy"), QString(), QStringLiteral("ghost"), 18);
    copy_->setObjectName(QStringLiteral("copy_code"));
    UI::compact(copy_, QSize(40, 40));
    // The label is the source of the copied text, so the clipboard gets exactly what is on screen.
    // redraw keeps the button disabled while the label holds only the "…" placeholder.
    connect(copy_, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(code_->text());
        ShellAccess::toast_from(this, text(QStringLiteral("copied")));
    });
    code_row->addWidget(copy_);
    col()->addWidget(code_card);

    tabs_ = new QHBoxLayout;
    tabs_->setSpacing(6);
    col()->addLayout(tabs_);

    search_row_ = new QWidget;
    auto* search_line = new QHBoxLayout(search_row_);
    search_line->setContentsMargins(0, 0, 0, 0);
    auto* lens = new gt::ui::Glyph(QStringLiteral("search"), 20);
    lens->setFixedSize(20, 20);
    search_line->addWidget(lens);
    search_ = UI::field(text(QStringLiteral("friend_search_hint")));
    search_->setObjectName(QStringLiteral("friend_search"));
    search_->setMaxLength(rules::SEARCH_MAX_CHARS);
    // The pacer is told of each change of the text and, separately, of the return key; this
    // callback only wraps the query it hands back in a message. The sheet is its parent and so
    // deletes it.
    search_pacer_ = new SearchPacer(
        [](const QString& q) {
            Net::instance().send({{QStringLiteral("t"), gt::msg::q(gt::msg::SEARCH)}, {QStringLiteral("q"), q}});
        },
        this);
    connect(search_, &QLineEdit::textChanged, search_pacer_, &SearchPacer::typed);
    connect(search_, &QLineEdit::returnPressed, this, [this] { search_pacer_->submitted(search_->text()); });
    search_line->addWidget(search_, 1);
    col()->addWidget(search_row_);

    body_ = new QWidget;
    rows_ = new QVBoxLayout(body_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
    scroll_ = UI::scroll(body_);
    col()->addWidget(scroll_, 1);

    connect(&net, &Net::message, this, &FriendsSheet::on_message_);
    // The callback is given to Net without a receiver object, so nothing disconnects it when the
    // sheet is destroyed. The guarded pointer turns null then and the request is skipped.
    QPointer<FriendsSheet> self(this);
    net.when_connected([self] {
        if (self) Net::instance().send({{QStringLiteral("t"), QStringLiteral("friends")}});
    });
    redraw();
}

void FriendsSheet::set_tab(const QString& tab) {
    tab_ = tab;
    // Before build_ has run there are no widgets to fill. The stored tab is enough, since build_
    // ends with a redraw that reads it.
    if (built()) redraw();
}

void FriendsSheet::on_message_(const QJsonObject& m) {
    const QString type = Msg::type(m);
    if (type == QLatin1String("search")) {
        // Results are kept even when another tab is open, so they are there when the player comes
        // back to the search.
        results_ = Msg::list(m, u"results");
        if (tab_ == QLatin1String("add")) redraw();
    } else if (type == QLatin1String("friends") || type == QLatin1String("me") || type == QLatin1String("msg")) {
        // Nothing in these messages is read here. redraw takes names, lists and unread counts from
        // Net, which therefore has to be up to date by the time it emits the signal.
        redraw();
    }
}

// The buttons are made anew each time instead of being updated, so the highlighted tab and the
// request badge follow tab_ and Net's list without any bookkeeping.
void FriendsSheet::rebuild_tabs_() {
    UI::clear_layout(tabs_);
    const struct {
        const char* tab;
        const char* key;
        const char* glyph;
    } tabs[] = {{"friends", "friends_tab", "friends"}, {"requests", "requests_tab", "request"}, {"add", "add_tab", "add_user"}};
    // Counted once before the loop; only the requests tab uses it, and at zero that tab carries no
    // badge.
    const int incoming = rules::incoming_count(Net::instance().friends());
    for (const auto& tab : tabs) {
        const QString name = QString::fromLatin1(tab.tab);
        KitButton* b = UI::icon_button(QString::fromLatin1(tab.glyph), text(QString::fromLatin1(tab.key)),
                                       name == tab_ ? QStringLiteral("primary") : QStringLiteral("ghost"), 18);
        b->setObjectName(name + QStringLiteral("_tab"));
        UI::compact(b, QSize(0, 40), 14);
        // `name` is copied because the button outlives this loop. The click runs through set_tab
        // and redraw back into this method, which clears the button that is still emitting.
        connect(b, &QPushButton::clicked, this, [this, name] { set_tab(name); });
        if (name == QLatin1String("requests") && incoming > 0) {
            auto* badge = new gt::ui::Badge(incoming, b);
            badge->setObjectName(QStringLiteral("requests_badge"));
        }
        tabs_->addWidget(b, 1);
    }
}

// Needs build_ to have made the widgets, which is why set_tab checks built() first. It works for
// any tab: the code, the tab bar and the search row are brought up to date before the rows.
void FriendsSheet::redraw() {
    const Net& net = Net::instance();
    code_->setText(rules::friend_code(net.player_name(), net.my_tag()));
    // A code without its tag finds nobody: nothing to copy until the server has sent it.
    copy_->setEnabled(net.my_tag() > 0);
    rebuild_tabs_();
    search_row_->setVisible(tab_ == QLatin1String("add"));
    // A redraw keeps the list where the player had scrolled it.
    const int scrolled = scroll_->verticalScrollBar()->value();
    // The scroll position has to be read before this, because an emptied body has no range left to
    // hold it.
    UI::clear_layout(rows_);
    // An unknown tab name falls through to the friends list.
    if (tab_ == QLatin1String("requests"))
        fill_requests_();
    else if (tab_ == QLatin1String("add"))
        fill_results_();
    else
        fill_friends_();
    // Takes up the spare height, so a short list stays at the top instead of spreading its rows.
    rows_->addStretch(1);
    // Resizes the body to its new rows first, so the scroll bar has a range to restore into. If
    // the list has become shorter, setValue stops at the new end.
    body_->adjustSize();
    scroll_->verticalScrollBar()->setValue(scrolled);
}

// Stands in for the rows of a tab with nothing to list. The fill methods return through it, so no
// rows follow the hint.
void FriendsSheet::empty_state_(const char* hint_key) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->addSpacing(30);
    auto* glyph = new gt::ui::Glyph(QStringLiteral("friends"), 56);
    QColor faded = UI::ACCENT;
    faded.setAlphaF(0.45f);
    glyph->set_color(faded);
    glyph->setFixedSize(56, 56);
    col->addWidget(glyph, 0, Qt::AlignHCenter);
    col->addWidget(UI::label(text(QString::fromLatin1(hint_key)), 15, UI::MUTED, true));
    box->setObjectName(QStringLiteral("empty_hint"));
    rows_->addWidget(box);
}

// Builds the part that all tabs share and adds the row to the body at once. The returned layout is
// still open at its end: callers append their buttons there, and the stretching text column pushes
// them to the far side. An empty status leaves out the second line altogether.
QHBoxLayout* FriendsSheet::add_row_(const QJsonObject& entry, const QString& status, const QColor& status_color) {
    auto* row = new gt::ui::DecoFrame(8, 0.6);
    row->setObjectName(QStringLiteral("row_") + Msg::str(entry, u"id"));
    auto* line = new QHBoxLayout(row);
    line->setSpacing(8);
    gt::ui::Avatar* avatar = UI::player_avatar(entry);
    avatar->setFixedSize(48, 48);
    UI::set_talking(avatar, entry.value(QLatin1String("online")).toBool());
    line->addWidget(avatar);
    // This local hides the text() translation helper for the rest of the method, so callers pass
    // `status` already translated.
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    auto* name_line = new QHBoxLayout;
    name_line->setSpacing(6);
    QLabel* name = UI::label(Msg::str(entry, u"name"), 16);
    // Names come from other players and are shown literally, never parsed as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(false);
    name_line->addWidget(name);
    name_line->addWidget(Flags::icon(Msg::str(entry, u"country"), 14));
    const int level = int(Msg::integer(entry, u"level"));
    // A missing level is treated like zero and gets no chip.
    if (level > 0) {
        gt::ui::BoxPanel* chip = UI::chip(QStringLiteral("LV %1").arg(level), LEVEL_BACK, LEVEL_GOLD);
        // Keeps "LV" before the number even when the application runs in a right-to-left language.
        chip->setLayoutDirection(Qt::LeftToRight);
        name_line->addWidget(chip);
    }
    name_line->addStretch(1);
    text->addLayout(name_line);
    if (!status.isEmpty()) {
        auto* status_line = new QHBoxLayout;
        status_line->setSpacing(4);
        // The dot depends on the entry having a "state" key, not on the tab. An entry without one
        // shows its status as words alone, for example the tag of a search result.
        if (entry.contains(QLatin1String("state"))) {
            auto* dot = new gt::ui::Glyph(Msg::str(entry, u"state") == QLatin1String("offline") ? QStringLiteral("dot_off")
                                                                                                : QStringLiteral("dot_on"),
                                          10);
            dot->set_color(status_color);
            dot->setFixedSize(10, 10);
            status_line->addWidget(dot);
        }
        QLabel* label = UI::label(status, 13, status_color);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(false);
        status_line->addWidget(label);
        status_line->addStretch(1);
        text->addLayout(status_line);
    }
    line->addLayout(text, 1);
    rows_->addWidget(row);
    return line;
}

// The object name is a prefix plus the player's id, as in "invite_" + id, which keeps the same
// kind of button apart from row to row.
KitButton* FriendsSheet::small_button_(const QString& text_key, const QString& kind, const QString& name) {
    KitButton* b = UI::button(text(text_key), kind);
    UI::compact(b, QSize(0, 34), 13);
    b->setObjectName(name);
    return b;
}

void FriendsSheet::add_more_button_(QHBoxLayout* row, const QJsonObject& entry, bool is_friend) {
    KitButton* more = UI::icon_button(QStringLiteral("more"), QString(), QStringLiteral("ghost"), 18);
    more->setObjectName(QStringLiteral("more_") + Msg::str(entry, u"id"));
    UI::compact(more, QSize(36, 36));
    // The entry is captured by value as it was when the row was drawn, so the click doesn't depend
    // on the list this method was called from.
    connect(more, &QPushButton::clicked, this, [this, entry, is_friend] { open_actions_(entry, is_friend); });
    row->addWidget(more);
}

// True means only that the message was handed to Net while connected, not that the server agreed.
// Callers use it to decide whether to change their button, close the sheet or show a toast; on
// false they leave things as they are, so the player can press again.
bool FriendsSheet::send_or_warn_(const QJsonObject& message) {
    if (!Net::instance().connected()) {
        ShellAccess::toast_from(this, text(QStringLiteral("offline_banner")));
        return false;
    }
    Net::instance().send(message);
    return true;
}

void FriendsSheet::fill_friends_() {
    const Net& net = Net::instance();
    // Pending requests share Net's list with friends and are left out here by their status.
    // Friends who are online come first.
    const QJsonArray list = rules::with_status(net.friends(), {QStringLiteral("friend")}, true);
    if (list.isEmpty()) return empty_state_("no_friends");
    // Read once for the whole pass, so every row is judged against the same room.
    const bool in_room = !net.room().isEmpty();
    const QStringList in_my_room = net.room_accounts();
    for (const QJsonValue& v : list) {
        const QJsonObject e = v.toObject();
        const QString id = Msg::str(e, u"id");
        // Uses the same default as room_action, so the words, the colour and the offered button
        // agree. It also keeps the key from ending as a bare "state_".
        const QString state = Msg::str(e, u"state").isEmpty() ? QStringLiteral("offline") : Msg::str(e, u"state");
        const QString gender = Msg::str(e, u"gender");
        QHBoxLayout* row =
            add_row_(e, gt::text_for(QStringLiteral("state_") + state, gender), presence_color(state));
        const rules::RoomAction action = rules::room_action(e, in_room, in_my_room);
        // At most one of the two room buttons appears: invite when the player has a room to offer,
        // otherwise join or ask when the friend's game allows it.
        if (action == rules::RoomAction::Invite) {
            KitButton* b = small_button_(QStringLiteral("invite"), QStringLiteral("primary"), QStringLiteral("invite_") + id);
            connect(b, &QPushButton::clicked, this, [this, b, id, gender] {
                if (!send_or_warn_(
                        {{QStringLiteral("t"), QStringLiteral("invite")}, {QStringLiteral("to"), id}}))
                    return;
                // Reached only once the invitation has gone out. Disabling the button prevents a
                // second one from the same row; the next redraw makes a fresh button.
                b->setText(gt::text_for(QStringLiteral("invited"), gender));
                b->setEnabled(false);
            });
            row->addWidget(b);
        } else if (action != rules::RoomAction::None) {
            const bool direct = action == rules::RoomAction::Join;
            KitButton* b = small_button_(direct ? QStringLiteral("join") : QStringLiteral("ask_join"), QStringLiteral("primary"),
                                         QStringLiteral("join_") + id);
            connect(b, &QPushButton::clicked, this, [this, b, id, direct] {
                if (!send_or_warn_({{QStringLiteral("t"), QStringLiteral("join_friend")}, {QStringLiteral("id"), id}})) return;
                // A direct join leaves the sheet at once. Asking keeps it open, because the friend
                // still has to answer, and the button shows that the question was sent.
                if (direct) return close_overlay();
                b->setText(text(QStringLiteral("asked")));
                b->setEnabled(false);
            });
            row->addWidget(b);
        }
        // A friend's game under way may be followed from outside the table, by whoever sits at none.
        if (Msg::flag(e, u"watch") && !in_room) {
            KitButton* watch = small_button_(QStringLiteral("watch"), QStringLiteral("ghost"), QStringLiteral("watch_") + id);
            connect(watch, &QPushButton::clicked, this, [this, id] {
                // The sheet closes only if the request went out; offline it stays open under the
                // warning.
                if (send_or_warn_({{QStringLiteral("t"), QStringLiteral("watch")}, {QStringLiteral("friend"), id}}))
                    close_overlay();
            });
            row->addWidget(watch);
        }
        KitButton* chat = UI::icon_button(QStringLiteral("chat"), QString(), QStringLiteral("ghost"), 18);
        chat->setObjectName(QStringLiteral("chat_") + id);
        UI::compact(chat, QSize(40, 36));
        const int unread = int(Msg::integer(e, u"unread"));
        // The badge is a child of the chat button and goes away with it when the rows are cleared.
        if (unread > 0) {
            auto* badge = new gt::ui::Badge(unread, chat);
            badge->setObjectName(QStringLiteral("unread_") + id);
        }
        connect(chat, &QPushButton::clicked, this, [this, e] { open_chat(e); });
        row->addWidget(chat);
        // Only this tab passes true, which adds the remove button to the card and makes the block
        // question mention the friendship.
        add_more_button_(row, e, true);
    }
}

void FriendsSheet::fill_requests_() {
    const Net& net = Net::instance();
    // Both directions stay in one list in Net's order; each row's own status decides its text and
    // colour below.
    const QJsonArray list = rules::with_status(net.friends(), {QStringLiteral("incoming"), QStringLiteral("outgoing")});
    const QJsonArray blocked = net.blocked();
    // The hint needs both lists to be empty, since blocked players alone still fill this tab.
    if (list.isEmpty() && blocked.isEmpty()) return empty_state_("no_requests");
    for (const QJsonValue& v : list) {
        const QJsonObject e = v.toObject();
        const QString id = Msg::str(e, u"id");
        const bool incoming = Msg::str(e, u"status") == QLatin1String("incoming");
        QHBoxLayout* row = add_row_(
            e,
            gt::text_for(incoming ? QStringLiteral("wants_to_be_friends") : QStringLiteral("request_sent"),
                         Msg::str(e, u"gender")),
            incoming ? UI::ACCENT_SOFT : UI::MUTED);
        // Only the receiver can answer. An outgoing request shows its status and the "more"
        // button.
        if (incoming) {
            // One pass makes accept and the next decline. `accept` picks the icon, the look and
            // the object name, and is also the value sent with the answer.
            for (const bool accept : {true, false}) {
                KitButton* b = UI::icon_button(accept ? QStringLiteral("check") : QStringLiteral("x"), QString(),
                                               accept ? QStringLiteral("primary") : QStringLiteral("ghost"), 18);
                b->setObjectName((accept ? QStringLiteral("accept_") : QStringLiteral("decline_")) + id);
                UI::compact(b, QSize(40, 36));
                // The result is ignored because nothing on the button changes. The row stays until
                // a message from the server brings a redraw with a new list.
                connect(b, &QPushButton::clicked, this, [this, id, accept] {
                    send_or_warn_({{QStringLiteral("t"), QStringLiteral("friend_respond")},
                                   {QStringLiteral("from"), id},
                                   {QStringLiteral("accept"), accept}});
                });
                row->addWidget(b);
            }
        }
        add_more_button_(row, e, false);
    }
    // Returning here keeps the heading from standing over an empty section.
    if (blocked.isEmpty()) return;
    rows_->addWidget(UI::label(text(QStringLiteral("blocked_title")), 15, UI::SILVER));
    for (const QJsonValue& v : blocked) {
        const QJsonObject e = v.toObject();
        const QString id = Msg::str(e, u"id");
        // Blocked rows offer unblocking and nothing else, so they get no "more" button.
        QHBoxLayout* row =
            add_row_(e, gt::text_for(QStringLiteral("blocked"), Msg::str(e, u"gender")), UI::CRIMSON);
        KitButton* b = small_button_(QStringLiteral("unblock"), QStringLiteral("ghost"), QStringLiteral("unblock_") + id);
        connect(b, &QPushButton::clicked, this, [this, id] {
            send_or_warn_({{QStringLiteral("t"), QStringLiteral("unblock")}, {QStringLiteral("id"), id}});
        });
        row->addWidget(b);
    }
}

void FriendsSheet::fill_results_() {
    // The same hint covers a search not yet made and one that found nobody.
    if (results_.isEmpty()) return empty_state_("search_hint_empty");
    // The relation is looked up in Net's own list on each redraw, not in the stored results. A
    // friends message arriving later thus corrects the buttons without a new search.
    const QJsonArray friends = Net::instance().friends();
    for (const QJsonValue& v : results_) {
        const QJsonObject e = v.toObject();
        const QString id = Msg::str(e, u"id");
        QHBoxLayout* row = add_row_(e, QStringLiteral("#%1").arg(Msg::integer(e, u"tag")), UI::MUTED);
        const rules::AddState state = rules::add_state(id, friends);
        const QString key = state == rules::AddState::Add              ? QStringLiteral("add_friend")
                            : state == rules::AddState::AlreadyFriends ? QStringLiteral("friends_already")
                                                                       : QStringLiteral("request_sent");
        KitButton* b = small_button_(key, QStringLiteral("primary"), QStringLiteral("add_") + id);
        // The other two states use the button as a plain label, so it can't send a second request.
        b->setEnabled(state == rules::AddState::Add);
        connect(b, &QPushButton::clicked, this, [this, b, id] {
            if (!send_or_warn_({{QStringLiteral("t"), QStringLiteral("friend_request")}, {QStringLiteral("to"), id}})) return;
            // The same wording a redraw gives once Net's list holds the request, so the button
            // doesn't change again when that arrives.
            b->setText(text(QStringLiteral("request_sent")));
            b->setEnabled(false);
        });
        row->addWidget(b);
        add_more_button_(row, e, false);
    }
}

// Works from the entry captured with the row. The card knows nothing of Net: it reports a short
// action string, and the lambda here turns that string into a message.
void FriendsSheet::open_actions_(const QJsonObject& entry, bool is_friend) {
    const QString id = Msg::str(entry, u"id");
    QPointer<FriendsSheet> self(this);
    // The action comes back at a later click, by which time the sheet may have been destroyed;
    // `self` is then null and the action is dropped.
    auto* card = new FriendActions(entry, is_friend, [self, id, entry, is_friend](const QString& action) {
        if (!self) return;
        if (action == QLatin1String("remove"))
            self->send_or_warn_({{QStringLiteral("t"), QStringLiteral("friend_remove")}, {QStringLiteral("id"), id}});
        else if (action == QLatin1String("block"))
            self->ask_block_(entry, is_friend);
        else if (action.startsWith(QLatin1String("report:"))) {
            // "report:" is 7 characters long, so mid(7) turns "report:spam" into the reason
            // "spam".
            const QJsonObject report{{QStringLiteral("t"), QStringLiteral("report")},
                                     {QStringLiteral("id"), id},
                                     {QStringLiteral("reason"), action.mid(7)}};
            // Thanks the player only when the report went out; otherwise the offline toast has
            // already been shown.
            if (self->send_or_warn_(report)) ShellAccess::toast_from(self, text(QStringLiteral("report_sent")));
        }
    });
    UI::show_over(card, this);
}

void FriendsSheet::ask_block_(const QJsonObject& entry, bool is_friend) {
    const QString id = Msg::str(entry, u"id");
    // The confirm callback needs only the id and a guarded pointer. It runs when the player
    // answers, possibly after the sheet has gone.
    QPointer<FriendsSheet> self(this);
    // Blocking ends a friendship for good: the player hears so before it happens.
    auto* dialog = new ConfirmDialog(
        gt::text_with(QStringLiteral("block_title"), Msg::str(entry, u"name")),
        text(is_friend ? QStringLiteral("block_removes_friend") : QStringLiteral("block_no_contact")),
        text(QStringLiteral("cancel")), text(QStringLiteral("block")), [self, id] {
            if (self) self->send_or_warn_({{QStringLiteral("t"), gt::msg::q(gt::msg::BLOCK)}, {QStringLiteral("id"), id}});
        });
    dialog->setObjectName(QStringLiteral("block_dialog"));
    // The dialog opens over the host widget when there is one, and over the sheet itself when
    // host() is null.
    QWidget* over = host();
    ConfirmDialog::open_in(over ? over : this, dialog);
}

void FriendsSheet::open_chat(const QJsonObject& entry) {
    // The sheet has no chat of its own. Without a shell around it the call does nothing.
    if (ShellAccess* shell = ShellAccess::find(this)) shell->open_chat(entry);
}
