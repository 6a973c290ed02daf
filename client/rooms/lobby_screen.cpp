/*
 * Builds the waiting room page and keeps it in step with the room record. build_ makes the lasting
 * widgets once; update_room then stores each record in room_, derives host_ and is_ready_ from it,
 * and has the fill methods rewrite texts, settings, buttons and seats. A tap on a setting only
 * sends a message, and the page changes when the next record arrives. Seats are kept by player id
 * in seats_, with their avatars in avatars_ for the talking marks set on each frame. While
 * departed seats fade out, fading_ holds back further changes to the seats.
 */
#include "rooms/lobby_screen.h"

#include "app/confirm_dialog.h"
#include "app/sheet.h"
#include "app/shell_access.h"
#include "app/switch_toggle.h"
#include "loc/strings.h"
#include "net/net.h"
#include "net/protocol_names.h"
#include "net/room_state.h"
#include "rooms/frame_follower.h"
#include "rooms/lobby_parts.h"
#include "rooms/lobby_rules.h"
#include "rooms/slim_sides.h"
#include "ui/arena.h"
#include "ui/avatar.h"
#include "ui/box.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/glyph.h"
#include "ui/sky.h"
#include "ui/ui.h"
#include "voice/voice.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

using gt::RoomState;
using gt::ui::KitButton;
using gt::ui::UI;

namespace {

constexpr const char* NO_CODE = "----";

// The two looks of a choice button, made once.
const KitButton::Look& choice_look(bool current) {
    // Builds a throwaway button of the given kind, compacts it and copies its look before deleting
    // it, so the result does not depend on the button. The statics below are filled on the first
    // call, which needs a running QApplication because a widget is made.
    static const auto make = [](const char* kind) {
        KitButton* b = UI::button("", kind);
        UI::compact(b, QSize(28, 26), 12);
        KitButton::Look look = b->look();
        delete b;
        slim_sides(look);
        return look;
    };
    static const KitButton::Look primary = make("primary");
    static const KitButton::Look ghost = make("ghost");
    return current ? primary : ghost;
}

QLabel* row_title(const QString& glyph, const QString& text, QHBoxLayout* into) {
    auto* g = new gt::ui::Glyph(glyph, 18);
    g->set_color(UI::SILVER);
    g->setFixedSize(18, 18);
    // The glyph keeps its 18 pixels and the label takes the stretch, so whatever a caller adds to
    // the row afterwards ends up at its far end.
    into->addWidget(g);
    auto* l = UI::label(text, 14, UI::TEXT);
    into->addWidget(l, 1);
    return l;
}

} // namespace

LobbyScreen::LobbyScreen(PageMakers pages, QWidget* parent)
    : Screen(parent)
    , pages_(std::move(pages)) {
    // Must come first: restyle_mic_, on_frame and update_room all use widgets or maps that belong
    // to the built page.
    build_();
    connect(&Voice::instance(), &Voice::mute_changed, this, &LobbyScreen::restyle_mic_);
    frame_follower::follow(this, [this](double) { on_frame(); });
    // Fills the page from the room already held by Net, without waiting for the next change. If
    // that record is empty, the page keeps the placeholders set in build_.
    update_room(Net::instance().room());
}

LobbyScreen::~LobbyScreen() = default;

void LobbyScreen::build_() {
    const Loc& loc = Loc::instance();
    auto* sky = new gt::ui::PhaseSky(QStringLiteral("lobby"), this);
    sky->set_top_shade(0.7);
    sky->lower();

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(18, 14, 18, 14);
    outer->setSpacing(18);

    auto* folder = new gt::ui::DecoFrame(12, 1.0);
    folder->setObjectName(QStringLiteral("lobby_folder"));
    folder->setFixedWidth(FOLDER_W);
    auto* fcol = new QVBoxLayout(folder);
    fcol->setContentsMargins(4, 4, 4, 4);
    fcol->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* back = UI::icon_button("back", "", "ghost", 20);
    back->setObjectName(QStringLiteral("back"));
    back->setFixedSize(44, 44);
    connect(back, &QPushButton::clicked, this, [this] {
        // The tap itself does not leave: leave_room is called from the callback handed to the
        // dialog. When no UI host is found, the dialog opens in this screen.
        ConfirmDialog::open_in(UI::host(this) ? UI::host(this) : this,
                               ConfirmDialog::leave([] { Net::instance().leave_room(); }));
    });
    header->addWidget(back);
    title_ = UI::title_label(loc.t("waiting_room"), 22);
    title_->setObjectName(QStringLiteral("lobby_title"));
    header->addWidget(title_, 1);
    fcol->addLayout(header);

    // Only the two cards go into the scroll area. The status line and the action buttons are added
    // to the folder after it, so a long settings list cannot push them out of view.
    auto* body = new QWidget;
    auto* bcol = new QVBoxLayout(body);
    bcol->setContentsMargins(2, 0, 2, 0);
    bcol->setSpacing(10);
    bcol->addWidget(build_code_card_());
    bcol->addWidget(build_settings_card_());
    bcol->addStretch(1);
    fcol->addWidget(UI::scroll(body), 1);

    status_ = UI::label("", 13, UI::MUTED, true);
    status_->setObjectName(QStringLiteral("lobby_status"));
    status_->setWordWrap(true);
    fcol->addWidget(status_);
    // The host's own setting of a private room, kept in sight above the start button.
    add_bot_ = UI::icon_button("add_user", loc.t("add_bot"), "ghost", 18);
    add_bot_->setObjectName(QStringLiteral("add_bot"));
    add_bot_->setFixedHeight(52);
    // Hidden until update_buttons_ has a record that shows the viewer may change practice players.
    add_bot_->hide();
    connect(add_bot_, &QPushButton::clicked, this, [this] {
        // Checked again at the tap, because the room may have changed since the button was shown.
        if (changes_bots_()) Net::instance().send({{"t", gt::msg::q(gt::msg::ADD_BOT)}});
    });
    fcol->addWidget(add_bot_);
    ready_ = UI::button(loc.t("ready"), "primary");
    ready_->setObjectName(QStringLiteral("ready"));
    ready_->setFixedHeight(52);
    connect(ready_, &QPushButton::clicked, this, [this] {
        // The wish is flipped here so that the message carries the new value: from false, a tap
        // sends true. The button's text is left alone until update_buttons_ runs, and the next
        // record overwrites is_ready_ with what the room says.
        is_ready_ = !is_ready_;
        Net::instance().send({{"t", gt::msg::q(gt::msg::READY)}, {"value", is_ready_}});
    });
    fcol->addWidget(ready_);
    start_ = UI::icon_button("play", loc.t("start"), "danger", 20);
    start_->setObjectName(QStringLiteral("start"));
    start_->setFixedHeight(52);
    connect(start_, &QPushButton::clicked, this, [] { Net::instance().send({{"t", gt::msg::q(gt::msg::START)}}); });
    fcol->addWidget(start_);
    outer->addWidget(folder);

    auto* board = new gt::ui::Arena;
    auto* wcol = new QVBoxLayout(board);
    wcol->setContentsMargins(0, 0, 0, 0);
    auto* players_head = new QHBoxLayout;
    players_head->addWidget(UI::title_label(loc.t("player_arena"), 22, UI::DESK_TEXT));
    players_head->addStretch(1);
    count_ = UI::label("", 16, UI::DESK_TEXT);
    count_->setObjectName(QStringLiteral("count"));
    // Keeps "3 / 15" in that order when the page itself runs from right to left.
    count_->setLayoutDirection(Qt::LeftToRight);
    players_head->addWidget(count_);
    auto* invite = UI::icon_button("friends", loc.t("invite_friends"), "ghost", 18);
    invite->setObjectName(QStringLiteral("invite"));
    // Without a maker for the friends page there is nothing to open, so the button is not offered.
    invite->setVisible(bool(pages_.friends));
    connect(invite, &QPushButton::clicked, this, &LobbyScreen::invite_);
    players_head->addWidget(invite);
    wcol->addLayout(players_head);
    grid_box_ = new QWidget;
    grid_box_->setObjectName(QStringLiteral("seat_grid"));
    grid_ = new QGridLayout(grid_box_);
    grid_->setHorizontalSpacing(18);
    grid_->setVerticalSpacing(22);
    grid_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* grid_scroll = UI::scroll(grid_box_);
    grid_scroll->setObjectName(QStringLiteral("seat_scroll"));
    wcol->addWidget(grid_scroll, 1);
    outer->addWidget(board, 1);
}

QWidget* LobbyScreen::build_code_card_() {
    const Loc& loc = Loc::instance();
    auto* card = new gt::ui::BoxPanel(UI::card_box(UI::CARD, UI::LINE));
    card->setObjectName(QStringLiteral("code_card"));
    auto* col = new QVBoxLayout(card);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->addWidget(UI::typed_label(loc.t("room_code"), 14, UI::SILVER), 1);
    // The badge sits alone in a holder, so update_room can delete it and add a new one without
    // disturbing its place in the header row.
    badge_holder_ = new QWidget;
    auto* badge_box = new QHBoxLayout(badge_holder_);
    badge_box->setContentsMargins(0, 0, 0, 0);
    badge_ = UI::room_badge(false);
    badge_box->addWidget(badge_);
    head->addWidget(badge_holder_);
    col->addLayout(head);
    auto* code_row = new QHBoxLayout;
    code_ = UI::title_label(NO_CODE, 32, UI::ACCENT);
    code_->setObjectName(QStringLiteral("code"));
    code_->setTextFormat(Qt::PlainText);
    code_->setLayoutDirection(Qt::LeftToRight);
    code_row->addWidget(code_, 1);
    auto* copy = UI::icon_button("copy", loc.t("copy_code"), "ghost", 16);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setMinimumSize(150, 40);
    copy->setEnabled(false);
    connect(copy, &QPushButton::clicked, this, &LobbyScreen::copy_code_);
    copy_ = copy;
    code_row->addWidget(copy);
    col->addLayout(code_row);
    return card;
}

QWidget* LobbyScreen::build_settings_card_() {
    const Loc& loc = Loc::instance();
    auto* card = new gt::ui::BoxPanel(UI::card_box(UI::CARD, UI::LINE));
    card->setObjectName(QStringLiteral("settings_card"));
    auto* col = new QVBoxLayout(card);
    col->setSpacing(6);
    // Captures col by value because add_choice_row copies this lambda and both use the same
    // column. The row is returned so that the caller can append its control after the title.
    auto add_row = [col](const QString& glyph, const QString& text) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        row_title(glyph, text, line);
        col->addLayout(line);
        return line;
    };
    // A choice row's title stands on its own line, its choices under it: in the longer languages the
    // choices alone fill the card's width.
    auto add_choice_row = [col, add_row](const QString& glyph, const QString& text) {
        add_row(glyph, text);
        auto* choices = new QHBoxLayout;
        choices->setSpacing(6);
        // Two leading items stand where a title row has its glyph and title: an indent under the glyph.
        choices->addSpacing(24);
        // A spacing of 0 is still a layout item. fill_option_row_ takes a count of exactly 2 to
        // mean that the buttons are not made yet, and finds the first button at index 2. With one
        // leading item fewer it would make no buttons and then read past the end of the row.
        choices->addSpacing(0);
        col->addLayout(choices);
        choices->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        return choices;
    };
    pace_row_ = add_choice_row("clock", loc.t("round_length"));
    talk_row_ = add_choice_row("infinity", loc.t("discussion_length"));
    QHBoxLayout* count_row = add_row("people", loc.t("player_count"));
    minus_ = UI::button(QStringLiteral("\u2212"), "ghost");
    minus_->setObjectName(QStringLiteral("seats_minus"));
    plus_ = UI::button(QStringLiteral("+"), "ghost");
    plus_->setObjectName(QStringLiteral("seats_plus"));
    seats_label_ = UI::label("15", 15, UI::TEXT, true);
    seats_label_->setObjectName(QStringLiteral("seats_value"));
    seats_label_->setFixedWidth(34);
    for (KitButton* b : {minus_, plus_}) {
        UI::compact(b, QSize(34, 26), 15);
        b->setFixedWidth(34);
    }
    // The new value comes from room_ at the moment of the tap, not from the label: with 8 seats,
    // minus sends 7. Two taps before the next record therefore both send 7. The limits are kept by
    // fill_stepper_, which disables the button at the end of the range.
    connect(minus_, &QPushButton::clicked, this,
            [this] { send_setting_("maxPlayers", int(RoomState::max_seats(room_) - 1)); });
    connect(plus_, &QPushButton::clicked, this,
            [this] { send_setting_("maxPlayers", int(RoomState::max_seats(room_) + 1)); });
    // The stepper reads minus, number, plus from left to right in every language.
    auto* stepper = new QWidget;
    stepper->setLayoutDirection(Qt::LeftToRight);
    auto* srow = new QHBoxLayout(stepper);
    srow->setContentsMargins(0, 0, 0, 0);
    srow->setSpacing(2);
    srow->addWidget(minus_);
    srow->addWidget(seats_label_);
    srow->addWidget(plus_);
    count_row->addWidget(stepper);
    mafia_row_ = add_choice_row("hat", loc.t("mafia_count"));
    QHBoxLayout* mic_row = add_row("mic", loc.t("microphone"));
    // The settings window's switch: on while the microphone is not muted.
    mic_ = new SwitchToggle(!Voice::instance().muted(), [](bool wanted) {
        Voice& voice = Voice::instance();
        // "Wanted" means on and muted() means off, so equal values mean that the two disagree:
        // wanted true while muted true toggles, wanted true while muted false is already right.
        // The return value is read back from Voice rather than assumed from the wish.
        if (wanted == voice.muted()) voice.toggle_mute();
        return !voice.muted();
    });
    mic_->setObjectName(QStringLiteral("mic"));
    mic_row->addWidget(mic_);
    return card;
}

void LobbyScreen::update_room(const QJsonObject& room) {
    // An empty record leaves the page and room_ as they were.
    if (room.isEmpty()) return;
    room_ = room;
    const QString my_id = Net::instance().my_id();
    // host_ and is_ready_ are set before anything is filled, because the fill methods and
    // changes_bots_ read them together with room_. Filling earlier would mix the new record with
    // the old role.
    host_ = RoomState::is_host(room_, my_id);
    is_ready_ = RoomState::is_ready(room_, my_id);
    const Loc& loc = Loc::instance();

    const QString title = loc.t(host_ ? "room_settings" : "waiting_room");
    if (title_->text() != title) title_->setText(title);
    const QString code = RoomState::code(room_);
    const QString shown = code.isEmpty() ? QString::fromLatin1(NO_CODE) : code;
    if (code_->text() != shown) code_->setText(shown);
    // Nothing worth copying until the server has given the room its code.
    copy_->setEnabled(!code.isEmpty());
    const bool is_public = RoomState::is_public(room_);
    // The badge is rebuilt only when the room turns public or private. Deleting the old widget
    // also takes it out of the holder's layout, so the new one stands there alone.
    if (is_public != badge_public_) {
        badge_public_ = is_public;
        delete badge_;
        badge_ = UI::room_badge(is_public);
        badge_holder_->layout()->addWidget(badge_);
    }
    const QString count = QStringLiteral("%1 / %2").arg(RoomState::players(room_).size()).arg(RoomState::max_seats(room_));
    if (count_->text() != count) count_->setText(count);

    fill_options_();
    fill_stepper_();
    update_buttons_();
    fill_seats_();
}

void LobbyScreen::fill_options_() {
    const Loc& loc = Loc::instance();
    // Choices and labels are paired by index, so both lists must keep the same order and length.
    // The current value has to be of the same JSON type as the choices, since QJsonValue does not
    // treat false and 0 as equal.
    fill_option_row_(pace_row_, "pace", {"short", "medium", "long"},
                     {loc.t("pace_short"), loc.t("pace_medium"), loc.t("pace_long")}, RoomState::pace(room_),
                     lobby_rules::NO_CAP);
    fill_option_row_(talk_row_, "openTalk", {false, true}, {loc.t("talk_limited"), loc.t("talk_open")},
                     RoomState::open_talk(room_), lobby_rules::NO_CAP);
    // Choice 0 is the automatic count and passes any cap. With a cap of 2, the host can pick 0, 1
    // or 2, while 3 and 4 are disabled.
    fill_option_row_(mafia_row_, "mafia", {0, 1, 2, 3, 4}, {loc.t("mafia_auto"), "1", "2", "3", "4"},
                     int(RoomState::mafia(room_)), int(RoomState::mafia_max(room_)));
}

void LobbyScreen::fill_option_row_(QHBoxLayout* row, const QString& key, const QJsonArray& choices,
                                   const QStringList& labels, const QJsonValue& current, int cap) {
    // The row holds its glyph and title first; the choice buttons follow and are made once.
    constexpr int FIRST = 2;
    // True only on the first call for a row; later calls skip to restyling. The labels are read
    // only here, and each later call must pass the same choices in the same order, because the
    // buttons are found again by index.
    if (row->count() == FIRST) {
        for (int i = 0; i < choices.size(); ++i) {
            const QJsonValue choice = choices[i];
            KitButton* b = UI::button(labels[i], "ghost");
            // -1 marks a choice that is not a count, which choice_enabled lets through for every
            // cap. The object names come out as "pace_short", "openTalk_true" or "mafia_2".
            const int number = choice.isDouble() ? choice.toInt() : -1;
            const QString value = choice.isBool() ? (choice.toBool() ? "true" : "false")
                                  : choice.isDouble() ? QString::number(number)
                                                      : choice.toString();
            b->setObjectName(key + QLatin1Char('_') + value);
            UI::compact(b, QSize(number > 0 ? 28 : 50, 26), 12);
            b->setFixedHeight(26); // as wide as its label needs, at least as compacted
            // key and choice are copied into the lambda because it outlives this call, while host_
            // is read at the tap. The check matters for guests: their current choice stays
            // enabled, so it can be tapped, but it must send nothing.
            connect(b, &QPushButton::clicked, this, [this, key, choice] {
                if (host_) send_setting_(key, choice);
            });
            row->addWidget(b);
        }
    }
    for (int i = 0; i < choices.size(); ++i) {
        // The cast is unchecked and relies on every item from FIRST on being a button made above.
        // Anything else added to the row would break it.
        auto* b = static_cast<KitButton*>(row->itemAt(FIRST + i)->widget());
        const QJsonValue choice = choices[i];
        const bool is_current = choice == current;
        const int number = choice.isDouble() ? choice.toInt() : -1;
        b->set_look(choice_look(is_current));
        // For a guest only the current choice stays enabled, so the row still shows the setting;
        // the host gets every choice within the cap.
        b->setEnabled(lobby_rules::choice_enabled(host_, is_current, number, cap));
    }
}

void LobbyScreen::fill_stepper_() {
    const int max = int(RoomState::max_seats(room_));
    const int seated = int(RoomState::players(room_).size());
    seats_label_->setText(QString::number(max));
    minus_->setEnabled(lobby_rules::minus_enabled(host_, max, seated));
    plus_->setEnabled(lobby_rules::plus_enabled(host_, max));
}

void LobbyScreen::update_buttons_() {
    const Loc& loc = Loc::instance();
    // Ready and start never show together: both need the lobby phase and a player who is not
    // waiting, and then host_ picks one. Outside that, both are hidden.
    const bool in_lobby = RoomState::phase(room_) == QLatin1String("lobby");
    const bool waiting = RoomState::waiting(room_);
    ready_->setVisible(lobby_rules::shows_ready(in_lobby, waiting, host_));
    start_->setVisible(lobby_rules::shows_start(in_lobby, waiting, host_));
    add_bot_->setVisible(changes_bots_());
    add_bot_->setEnabled(lobby_rules::add_bot_enabled(int(RoomState::max_seats(room_)),
                                                      int(RoomState::players(room_).size())));
    const QString ready_text = loc.t(is_ready_ ? "cancel_ready" : "ready");
    if (ready_->text() != ready_text) ready_->setText(ready_text);
    const QString key = lobby_rules::status_key(waiting, RoomState::auto_start_at(room_), host_);
    // An empty key means an empty line, so it is not looked up as a text.
    const QString status = key.isEmpty() ? QString() : loc.t(key);
    if (status_->text() != status) status_->setText(status);
}

void LobbyScreen::restyle_mic_() {
    // Runs on Voice's mute_changed, so the switch also follows a change made elsewhere. The value
    // is inverted because the switch shows "on" for a live microphone.
    mic_->set_on(!Voice::instance().muted());
}

void LobbyScreen::fill_seats_() {
    // A fade in progress ends by filling again from the newest record, so nothing is built under it.
    if (fading_ > 0) return;
    const QJsonArray players = RoomState::players(room_);
    // The ids in the new record; a seat whose key is not among them has left.
    QSet<QString> ids;
    for (const auto& v : players)
        ids.insert(RoomState::id_of(v.toObject()));

    // Collected first and removed afterwards, because removing from seats_ inside the loop over it
    // would invalidate the iterator.
    QList<LobbySeat*> leaving;
    for (auto it = seats_.begin(); it != seats_.end(); ++it)
        if (!ids.contains(it.key())) leaving << it.value();
    if (!leaving.isEmpty()) {
        for (LobbySeat* seat : leaving) {
            // The seat leaves both maps before its fade starts, so on_frame no longer touches its
            // avatar and a player who comes back with the same id gets a new seat.
            seats_.remove(seat->id());
            avatars_.remove(seat->id());
            ++fading_;
            seat->leave(this, [this, seat = QPointer<LobbySeat>(seat)] {
                // Deletion is deferred because this may still be running inside the seat's own
                // animation. The QPointer covers a seat that is already gone.
                if (seat) seat->deleteLater();
                // Only the last fade to end fills again: with two seats leaving, fading_ goes 2,
                // 1, 0 and the refill happens at 0. It reads room_ then, so records that came in
                // during the fades are taken up at once.
                if (--fading_ == 0) fill_seats_();
            });
        }
        // Newcomers and free places wait for that refill, so the remaining seats do not move while
        // others fade.
        return;
    }

    const QString my_id = Net::instance().my_id();
    // The same for every seat in this pass, as it depends on the room and the viewer rather than
    // on the player.
    const bool removes = changes_bots_();
    QList<QWidget*> order;
    for (const auto& v : players) {
        const QJsonObject entry = v.toObject();
        const QString id = RoomState::id_of(entry);
        LobbySeat* seat = seats_.value(id);
        // A known player keeps the same widget from record to record; only a new one is connected
        // and grows in. Connecting on each pass would make one tap open several cards.
        const bool is_new = !seat;
        if (is_new) {
            seat = new LobbySeat(grid_box_);
            connect(seat, &LobbySeat::opened, this, &LobbyScreen::open_card_);
            connect(seat, &LobbySeat::remove_requested, this, &LobbyScreen::remove_bot_);
            seats_.insert(id, seat);
        }
        seat->set_entry(entry, id == my_id, removes);
        // Stored again on each pass and after set_entry, which makes a new avatar when the
        // portrait changes. An older pointer would leave on_frame working on a deleted widget.
        avatars_.insert(id, seat->avatar());
        if (is_new) seat->grow_in();
        order << seat;
    }
    // With 15 seats and 4 players, 11 places are free. The floor of 0 covers a record with more
    // players than seats, where a negative number would keep the loop below taking from an empty
    // list.
    const int free = std::max(0, int(RoomState::max_seats(room_)) - int(players.size()));
    while (empties_.size() > free)
        delete empties_.takeLast();
    while (empties_.size() < free) {
        // Stays an empty function when there is no friends page to open.
        std::function<void()> invite;
        if (pages_.friends) invite = [this] { invite_(); };
        empties_ << new EmptySeat(invite, grid_box_);
    }
    for (EmptySeat* e : empties_)
        order << e;
    place_seats_(order);
}

void LobbyScreen::place_seats_(const QList<QWidget*>& order) {
    // Compares widget pointers, so a record that changes only what the seats show leaves the grid
    // untouched.
    if (order == placed_) return;
    for (QWidget* w : order)
        grid_->removeWidget(w);
    for (int i = 0; i < order.size(); ++i) {
        // Fills row by row: if COLUMNS were 5, index 7 would land in row 1, column 2. The show()
        // after it is needed because a child created under a visible parent stays hidden until
        // shown.
        grid_->addWidget(order[i], i / COLUMNS, i % COLUMNS);
        order[i]->show();
    }
    placed_ = order;
}

QStringList LobbyScreen::seat_order() const {
    QStringList ids;
    // Reads what is placed in the grid, not the record, so the two can differ during a fade. The
    // cast skips the free places.
    for (QWidget* w : placed_)
        if (auto* seat = qobject_cast<LobbySeat*>(w)) ids << seat->id();
    return ids;
}

void LobbyScreen::on_frame() {
    const Voice& voice = Voice::instance();
    // avatars_ has the player id as its key, the same id Voice is asked about. The avatars belong
    // to their seats; this map only points to them.
    for (auto it = avatars_.begin(); it != avatars_.end(); ++it)
        UI::set_talking(it.value(), voice.is_speaking(it.key()));
}

void LobbyScreen::copy_code_() {
    // Taken from the record rather than the label, so the "----" placeholder cannot end up on the
    // clipboard.
    const QString code = RoomState::code(room_);
    if (code.isEmpty()) return;
    QGuiApplication::clipboard()->setText(code);
    ShellAccess::toast_from(this, Loc::instance().t("copied"));
}

void LobbyScreen::open_card_(const QJsonObject& entry) {
    QWidget* host = UI::host(this) ? UI::host(this) : this;
    UI::show_in(new PlayerCard(entry, host), host);
}

void LobbyScreen::invite_() {
    // Serves both the button above the board and the plus on a free place. The page is made anew
    // on each call.
    if (pages_.friends) UI::show_over(pages_.friends(), this);
}

bool LobbyScreen::changes_bots_() const {
    // One rule for the add button's visibility, its tap, the seats' remove controls and
    // remove_bot_, so what is offered and what is sent cannot drift apart.
    return lobby_rules::changes_bots(host_, RoomState::is_public(room_),
                                     RoomState::phase(room_) == QLatin1String("lobby"), RoomState::waiting(room_));
}

void LobbyScreen::remove_bot_(const QString& id) {
    // Asked again here, since the room may have left the lobby between drawing the control and the
    // tap.
    if (changes_bots_()) Net::instance().send({{"t", gt::msg::q(gt::msg::REMOVE_BOT)}, {"id", id}});
}

void LobbyScreen::send_setting_(const QString& key, const QJsonValue& value) {
    if (!host_) return;
    // Each message carries one setting under its own key, for example "mafia" with 2. Nothing is
    // stored locally: the row shows the new choice once a record with it reaches update_room.
    Net::instance().send({{"t", gt::msg::q(gt::msg::SETTINGS)}, {key, value}});
}
