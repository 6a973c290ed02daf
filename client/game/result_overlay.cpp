/*
 * Builds the whole overlay once, in the constructor, from the vote and the player list. The id
 * voted out is looked up among the players: a match brings the card, the name and, if the entry
 * has one, the role, while an empty result brings a single line instead. The tally and the
 * abstentions follow in both cases, with the tally's names taken from the same list. Continue
 * emits its signal and then closes the layer. The static helpers use nothing but their arguments,
 * so they work without an overlay.
 */
#include "game/result_overlay.h"

#include "assets/asset_paths.h"
#include "loc/strings.h"
#include "loc/text.h"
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
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using gt::RoomState;
using gt::ui::DecoFrame;
using gt::ui::Glyph;
using gt::ui::PhaseSky;
using gt::ui::RoleCard;
using gt::ui::UI;

namespace {

// RoomState's lookups take a room object, so the bare array is wrapped as one that has nothing but
// "players".
QJsonObject players_room(const QJsonArray& players) {
    return QJsonObject{{QStringLiteral("players"), players}};
}

// The eliminated player's card with their portrait, drawn as dead, inside the medallion near its
// bottom edge (the medallion's centre lies at 0.5 across and 0.823 down the card art).
QWidget* eliminated_card(const QJsonObject& entry) {
    constexpr int W = ResultOverlay::CARD_WIDTH;
    constexpr int H = ResultOverlay::CARD_HEIGHT;
    constexpr int PORTRAIT = 46;
    auto* card = new QLabel;
    card->setObjectName(QStringLiteral("eliminated_card"));
    card->setFixedSize(W, H);
    QPixmap picture(gt::assets::eliminated_card());
    if (!picture.isNull()) {
        // Scaled to device pixels and then tagged with the ratio, which keeps the art sharp: at a
        // ratio of 2 the 180 x 240 card gets up to 360 x 480 pixels, still shown at 180 x 240.
        const qreal dpr = card->devicePixelRatioF();
        picture = picture.scaled(card->size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(dpr);
        card->setPixmap(picture);
    } else {
        card->setStyleSheet(QStringLiteral("background: #2a1a12; border: 2px solid #c9a24a;"));
    }
    card->setAlignment(Qt::AlignCenter);
    // The flag is changed in a copy, so the portrait is drawn as dead whatever the entry says and
    // the caller's entry stays as it was.
    QJsonObject dead = entry;
    dead.insert(QStringLiteral("alive"), false);
    auto* avatar = UI::player_avatar(dead);
    avatar->setObjectName(QStringLiteral("eliminated_portrait"));
    avatar->setParent(card);
    avatar->setFixedSize(PORTRAIT, PORTRAIT);
    // Centres the portrait on the medallion: x = (180 - 46) / 2 = 67, and y = 240 * 0.823 - 23 =
    // 174.52, rounded to 175.
    avatar->move((W - PORTRAIT) / 2, int(std::lround(H * ResultOverlay::MEDALLION_Y - PORTRAIT / 2.0)));
    return card;
}

// Hands the label back so that the call can sit inside addWidget().
QLabel* one_line(QLabel* label) {
    label->setWordWrap(false);
    return label;
}

} // namespace

QJsonObject ResultOverlay::voted_out(const QJsonObject& last_vote, const QJsonArray& players) {
    const QString out = last_vote.value(QStringLiteral("out")).toString();
    // A missing, null or non-string "out" reads as an empty string and ends here too.
    if (out.isEmpty()) return {};
    return RoomState::entry_of(players_room(players), out);
}

std::vector<std::pair<QString, qint64>> ResultOverlay::tally_rows(const QJsonObject& last_vote, int rows) {
    const RoomState::LastVote vote =
        RoomState::last_vote(QJsonObject{{QStringLiteral("lastVote"), last_vote}});
    std::vector<std::pair<QString, qint64>> tally;
    for (auto it = vote.tally.cbegin(); it != vote.tally.cend(); ++it)
        tally.emplace_back(it.key(), it.value());
    // Equal counts fall back to the id in ascending order, so the same votes give the same rows:
    // a: 2, b: 2, c: 3 comes out as c, a, b.
    std::stable_sort(tally.begin(), tally.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // A negative row count is taken as 0; cast straight to size_t it would ask for a huge vector.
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

    // A paper card: the eliminated player's card beside what the vote said, and Continue under both,
    // so that the whole of it fits 540 units high without scrolling.
    auto* frame = new DecoFrame(14);
    frame->setObjectName(QStringLiteral("result_card"));
    frame->set_blur(true);
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(18, 14, 18, 16);
    col->setSpacing(8);
    col->addWidget(UI::label(loc.t(QStringLiteral("round_result")), 22, UI::ACCENT, true));

    auto* body = new QHBoxLayout;
    body->setSpacing(18);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(6);
    const QJsonObject out = voted_out(vote_, players_);
    // Also taken for an id that is not among the players; the frame then gets its narrow width as
    // well.
    if (out.isEmpty()) {
        auto* none = UI::label(loc.t(QStringLiteral("vote_none")), 20, UI::TEXT, true);
        none->setObjectName(QStringLiteral("vote_none"));
        facts->addWidget(none);
    } else {
        body->addWidget(eliminated_card(out), 0, Qt::AlignTop);
        facts->addWidget(UI::label(gt::text_for(QStringLiteral("eliminated"), RoomState::gender_of(out)), 16,
                                   UI::SILVER, true));
        auto* name = UI::label(RoomState::name_of_entry(out), 24, UI::ACCENT, true);
        // Names come from players, and QLabel's default format would show one that holds HTML tags
        // as rich text.
        name->setTextFormat(Qt::PlainText);
        name->setObjectName(QStringLiteral("result_name"));
        facts->addWidget(name);
        const QString role = RoomState::role_of(out);
        if (!role.isEmpty()) {
            auto* row_box = new DecoFrame(6, 0.6);
            row_box->setObjectName(QStringLiteral("turned_out"));
            auto* row = new QHBoxLayout(row_box);
            row->setContentsMargins(8, 4, 8, 4);
            row->addWidget(
                one_line(UI::label(gt::text_for(QStringLiteral("turned_out"), RoomState::gender_of(out)), 16, UI::SILVER)));
            // The role id picks the glyph, the colour and, below, the text key: a role "x" is
            // named by the string "role_x".
            auto* glyph = new Glyph(Glyph::for_role(role), 28);
            glyph->setFixedSize(28, 28);
            glyph->set_color(RoleCard::color_of(role));
            row->addWidget(glyph);
            row->addWidget(
                one_line(UI::label(loc.t(QStringLiteral("role_") + role), 18, RoleCard::color_of(role))));
            facts->addWidget(row_box, 0, Qt::AlignHCenter);
        }
    }

    const QJsonObject room = players_room(players_);
    const auto rows = tally_rows(vote_, TALLY_ROWS);
    if (!rows.empty()) facts->addWidget(UI::rule(Qt::Horizontal, gt::ui::at(UI::ACCENT, 0.25)));
    for (const auto& [id, count] : rows) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("tally_row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 0, 4, 0);
        auto* who = UI::label(RoomState::name_of(room, id), 15, UI::TEXT);
        who->setTextFormat(Qt::PlainText);
        line->addWidget(who, 1);
        line->addWidget(one_line(UI::label(loc.t_count(QStringLiteral("votes_n"), count), 15, UI::SILVER)));
        facts->addWidget(row);
    }
    const qint64 abstained = RoomState::last_vote(QJsonObject{{QStringLiteral("lastVote"), vote_}}).abstained;
    if (abstained > 0) {
        auto* line = UI::label(loc.t_count(QStringLiteral("abstained_n"), abstained), 14, UI::MUTED, true);
        line->setObjectName(QStringLiteral("abstained_n"));
        facts->addWidget(line);
    }
    // The stretch takes up spare height, so the facts stay together at the top beside the card.
    facts->addStretch(1);
    body->addLayout(facts, 1);
    col->addLayout(body);

    auto* go_on = UI::button(loc.t(QStringLiteral("continue")));
    go_on->setObjectName(QStringLiteral("result_continue"));
    go_on->setMinimumHeight(44);
    // The signal goes out before the layer closes, so directly connected slots run while the
    // overlay is still open.
    connect(go_on, &QPushButton::clicked, this, [this] {
        emit continued();
        close_layer();
    });
    col->addSpacing(2);
    col->addWidget(go_on);

    frame->setFixedWidth(out.isEmpty() ? NARROW_WIDTH : WIDE_WIDTH);
    // The same grid cell as the sky; the frame becomes a child later than the sky does and so lies
    // over it.
    stack->addWidget(frame, 0, 0, Qt::AlignCenter);
    UI::pop_in(frame);
}
