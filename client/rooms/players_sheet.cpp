/*
 * Lists the players of the current room, and under them the names of those who watch, as rows in a
 * scrolling column. The column is made once and then emptied and refilled from the room that Net
 * holds, when the sheet is built and again on a friends message, so the friend buttons are made
 * anew. A stretch stays the column's last item, and both the refill and the row count rely on it.
 */
#include "rooms/players_sheet.h"

#include "catalogue/progression.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/message.h"
#include "net/net.h"
#include "net/protocol_names.h"
#include "net/room_state.h"
#include "rooms/flag_holder.h"
#include "rooms/friend_button_ui.h"
#include "rooms/start_aligned.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/elided_label.h"
#include "ui/practice_mark.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using gt::RoomState;
using gt::ui::PracticeMark;
using gt::ui::UI;

namespace {
constexpr int FLAG_H = 14;
} // namespace

PlayersSheet::PlayersSheet(QWidget* parent)
    : Sheet(QStringLiteral("players_title"), parent) {
    setObjectName(QStringLiteral("players_sheet"));
    connect(&Net::instance(), &Net::message, this, [this](const QJsonObject& m) {
        if (gt::msg::is(Msg::type(m), gt::msg::FRIENDS)) fill_();
    });
}

void PlayersSheet::build_() {
    auto* box = new QWidget;
    list_ = new QVBoxLayout(box);
    list_->setContentsMargins(8, 4, 8, 4);
    list_->setSpacing(6);
    // Takes the spare height, so a short list gathers at the top.
    list_->addStretch(1);
    col()->addWidget(UI::scroll(box), 1);
    fill_();
}

int PlayersSheet::row_count() const {
    // Leaves out the stretch. The watchers' heading and names count as rows too: 5 players and
    // some watchers give 7.
    return list_ ? list_->count() - 1 : 0;
}

void PlayersSheet::fill_() {
    // Null until build_ has run, and a friends message may come before that.
    if (!list_) return;
    // takeAt gives up the layout item but not its widget, so both are disposed of here.
    // deleteLater keeps a button alive until its own click has been handled.
    while (list_->count() > 1) {
        QLayoutItem* item = list_->takeAt(0);
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const QJsonObject& room = Net::instance().room();
    const QJsonArray players = RoomState::players(room);
    int at = 0;
    for (const auto& v : players)
        list_->insertWidget(at++, row_(v.toObject()));
    // Those who follow the game from outside the table: how many, and who.
    QStringList watchers;
    for (const auto& v : Msg::list(room, u"watchers"))
        watchers << Msg::str(v.toObject(), u"name");
    // With nobody watching, the heading is left out as well.
    if (watchers.isEmpty()) return;
    auto* heading = UI::label(Loc::instance().t(QStringLiteral("watchers_n"), {int(watchers.size())}), 14, UI::SILVER);
    heading->setObjectName(QStringLiteral("watchers_heading"));
    list_->insertWidget(at++, heading);
    auto* names = UI::label(gt::name_list(watchers), 13, UI::MUTED);
    names->setObjectName(QStringLiteral("watchers_names"));
    list_->insertWidget(at++, names);
}

QWidget* PlayersSheet::row_(const QJsonObject& entry) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("player_") + RoomState::id_of(entry));
    row->setFixedHeight(50);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 2, 4, 2);
    line->setSpacing(10);
    auto* avatar = UI::player_avatar(entry);
    avatar->setFixedSize(40, 40);
    line->addWidget(avatar);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    auto* name = new gt::ui::ElidedLabel(RoomState::name_of_entry(entry));
    // Names are chosen by players, so markup in one is shown as typed, not rendered.
    name->setTextFormat(Qt::PlainText);
    name->setFont(UI::typed_font(16));
    name->setAlignment(start_aligned());
    // The flag follows the name on its line.
    auto* name_line = new QHBoxLayout;
    name_line->setSpacing(8);
    name_line->addWidget(name);
    auto* flag = new FlagHolder(FLAG_H);
    flag->set_code(RoomState::country_of(entry));
    name_line->addWidget(flag, 0, Qt::AlignVCenter);
    name_line->addStretch(1);
    text->addLayout(name_line);
    const QString title = RoomState::title_of(entry);
    // A practice player gets the mark in place of a title, even if the entry has one.
    if (RoomState::bot_of(entry)) {
        text->addWidget(new PracticeMark(11), 0, Qt::AlignLeading | Qt::AlignVCenter);
    } else if (!title.isEmpty()) {
        QLabel* title_line = UI::hand_label(gt::Progression::title_name(title), 14);
        title_line->setAlignment(start_aligned());
        text->addWidget(title_line);
    }
    line->addLayout(text, 1);
    line->addWidget(friend_button::make(RoomState::account_of(entry), QSize(104, 36)));
    return row;
}
