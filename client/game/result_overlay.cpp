#include "game/result_overlay.h"

#include "assets/asset_paths.h"
#include "loc/strings.h"
#include "net/room_state.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/glyph.h"
#include "ui/palette.h"
#include "ui/role_card.h"
#include "ui/sky.h"
#include "ui/ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using gt::RoomState;
using gt::ui::DecoFrame;
using gt::ui::Glyph;
using gt::ui::PhaseSky;
using gt::ui::RoleCard;
using gt::ui::UI;

namespace {

QJsonObject players_room(const QJsonArray& players) {
    return QJsonObject{{QStringLiteral("players"), players}};
}

// The eliminated player's card with their portrait drawn as dead near its bottom edge.
QWidget* eliminated_card(const QJsonObject& entry) {
    auto* card = new QLabel;
    card->setFixedSize(180, 240);
    const QPixmap picture(gt::assets::eliminated_card());
    if (!picture.isNull())
        card->setPixmap(picture.scaled(card->size() * card->devicePixelRatioF(), Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation));
    else
        card->setStyleSheet(QStringLiteral("background: #2a1a12; border: 2px solid #c9a24a;"));
    card->setAlignment(Qt::AlignCenter);
    QJsonObject dead = entry;
    dead.insert(QStringLiteral("alive"), false);
    auto* avatar = UI::player_avatar(dead);
    avatar->setParent(card);
    avatar->setFixedSize(46, 46);
    avatar->move((180 - 46) / 2, 240 - 21 - 46);
    return card;
}

QLabel* one_line(QLabel* label) {
    label->setWordWrap(false);
    return label;
}

} // namespace

QJsonObject ResultOverlay::voted_out(const QJsonObject& last_vote, const QJsonArray& players) {
    const QString out = last_vote.value(QStringLiteral("out")).toString();
    if (out.isEmpty()) return {};
    return RoomState::entry_of(players_room(players), out);
}

std::vector<std::pair<QString, qint64>> ResultOverlay::tally_rows(const QJsonObject& last_vote, int rows) {
    const RoomState::LastVote vote =
        RoomState::last_vote(QJsonObject{{QStringLiteral("lastVote"), last_vote}});
    std::vector<std::pair<QString, qint64>> tally;
    for (auto it = vote.tally.cbegin(); it != vote.tally.cend(); ++it)
        tally.emplace_back(it.key(), it.value());
    std::stable_sort(tally.begin(), tally.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (int(tally.size()) > rows) tally.resize(size_t(std::max(0, rows)));
    return tally;
}

ResultOverlay::ResultOverlay(const QJsonObject& last_vote, const QJsonArray& players, QWidget* parent)
    : TableLayer(parent)
    , vote_(last_vote)
    , players_(players) {
    setObjectName(QStringLiteral("result_overlay"));
    const Loc& loc = Loc::instance();
    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(new PhaseSky(QStringLiteral("result")), 0, 0);

    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(6);
    col->addWidget(UI::label(loc.t(QStringLiteral("round_result")), 22, UI::TEXT, true));

    const QJsonObject out = voted_out(vote_, players_);
    if (out.isEmpty()) {
        auto* none = UI::label(loc.t(QStringLiteral("vote_none")), 20, UI::TEXT, true);
        none->setObjectName(QStringLiteral("vote_none"));
        col->addWidget(none);
    } else {
        col->addWidget(eliminated_card(out), 0, Qt::AlignHCenter);
        col->addWidget(UI::label(loc.t(QStringLiteral("eliminated")), 16, UI::SILVER, true));
        auto* name = UI::label(RoomState::name_of_entry(out), 24, UI::ACCENT, true);
        name->setTextFormat(Qt::PlainText);
        name->setObjectName(QStringLiteral("result_name"));
        col->addWidget(name);
        const QString role = RoomState::role_of(out);
        if (!role.isEmpty()) {
            auto* row_box = new DecoFrame(6, 0.6);
            row_box->setObjectName(QStringLiteral("turned_out"));
            auto* row = new QHBoxLayout(row_box);
            row->setContentsMargins(8, 4, 8, 4);
            row->addWidget(one_line(UI::label(loc.t(QStringLiteral("turned_out")), 16, UI::SILVER)));
            auto* glyph = new Glyph(Glyph::for_role(role), 28);
            glyph->setFixedSize(28, 28);
            glyph->set_color(RoleCard::color_of(role));
            row->addWidget(glyph);
            row->addWidget(
                one_line(UI::label(loc.t(QStringLiteral("role_") + role), 18, RoleCard::color_of(role))));
            col->addWidget(row_box, 0, Qt::AlignHCenter);
        }
    }

    const QJsonObject room = players_room(players_);
    for (const auto& [id, count] : tally_rows(vote_, TALLY_ROWS)) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("tally_row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 0, 4, 0);
        auto* who = UI::label(RoomState::name_of(room, id), 15, UI::TEXT);
        who->setTextFormat(Qt::PlainText);
        line->addWidget(who, 1);
        line->addWidget(one_line(UI::label(loc.t(QStringLiteral("votes_n"), {count}), 15, UI::SILVER)));
        col->addWidget(row);
    }
    const qint64 abstained = RoomState::last_vote(QJsonObject{{QStringLiteral("lastVote"), vote_}}).abstained;
    if (abstained > 0) {
        auto* line = UI::label(loc.t(QStringLiteral("abstained_n"), {abstained}), 14, UI::MUTED, true);
        line->setObjectName(QStringLiteral("abstained_n"));
        col->addWidget(line);
    }
    auto* go_on = UI::button(loc.t(QStringLiteral("continue")));
    go_on->setObjectName(QStringLiteral("result_continue"));
    go_on->setMinimumHeight(44);
    connect(go_on, &QPushButton::clicked, this, &TableLayer::close_layer);
    col->addSpacing(4);
    col->addWidget(go_on);

    auto* frame = new DecoFrame(0);
    frame->set_fill(UI::GLASS_LIGHT);
    frame->set_blur(true);
    frame->set_line(UI::CLEAR);
    frame->setFixedWidth(320);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(UI::fit_scroll(content, 320));
    stack->addWidget(frame, 0, 0, Qt::AlignCenter);
    UI::pop_in(frame);
}
