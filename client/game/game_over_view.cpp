/*
 * Builds the end-of-game card over its own sky and keeps it current until the player goes on. The
 * constructor copies the room and progress, makes the outer layout and calls build_, which lays
 * out the title, own result, player tiles and buttons from those members. A later progress or
 * game_saved message, a new story opener or a change of language runs build_ again and replaces
 * the whole card. Closing goes through close_overlay, whether a button or a message asks for it,
 * and its fade ends in remove.
 */
#include "game/game_over_view.h"

#include "game/role_picture.h"
#include "game/table_rules.h"
#include "loc/strings.h"
#include "net/net.h"
#include "net/room_state.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/palette.h"
#include "ui/role_card.h"
#include "ui/sky.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <cmath>

using gt::RoomState;
using gt::ui::DecoFrame;
using gt::ui::PhaseSky;
using gt::ui::RoleCard;
using gt::ui::UI;

namespace {

constexpr QColor WON = gt::ui::rgb(0x2f7d3f);

// Rounds to the nearest pixel: at scale 1.35 a width of 104 gives 140.4 and becomes 140, while 39
// gives 52.65 and becomes 53.
int scaled(double v, double s) {
    return int(std::lround(v * s));
}

// A one-line label cut with an ellipsis to the width it is given.
QLabel* cut_label(const QString& text, int size, const QColor& color, int width) {
    QLabel* label = UI::label(text, size, color, true);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setFixedWidth(width);
    // The cut is measured with the label's own font, so it has to come after the font is set. The
    // text is not cut again if the width changes later.
    label->setText(QFontMetricsF(label->font()).elidedText(text, Qt::ElideRight, width));
    return label;
}

} // namespace

GameOverView::GameOverView(const QJsonObject& room, const QString& my_id, const QString& my_role,
                           const QJsonObject& progress_before, const QJsonObject& progress, QWidget* parent)
    : Overlay(parent)
    , room_(room)
    , my_id_(my_id)
    , my_role_(my_role)
    , before_(progress_before)
    , progress_(progress) {
    setObjectName(QStringLiteral("game_over"));
    watching_ = RoomState::watching(room);
    // A progress message without a game number, or no progress message at all, gives 0, which
    // means that the story is not known yet.
    story_id_ = progress_.value(QStringLiteral("game")).toInteger();
    new PhaseSky(QStringLiteral("ended"), this);
    // This layout must exist before build_ runs, because build_ adds the card through layout().
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 10);
    build_();
    connect(&Net::instance(), &Net::message, this, &GameOverView::on_message_);
    connect(&Loc::instance(), &Loc::language_changed, this, &GameOverView::build_);
    // The entrance belongs to the first card; cards made by later rebuilds take its place without
    // it.
    UI::pop_in(card_);
}

void GameOverView::set_story_opener(std::function<void(qint64 game)> open) {
    open_story_ = std::move(open);
    // The first card was built without an opener, so it is built again to gain the story button if
    // the id is already known.
    build_();
}

double GameOverView::tile_scale(int players) {
    // The steps keep a row of five tiles within reach of the screen: five players give tiles 140
    // wide with gaps of 11, 744 in total, while eleven give tiles 89 wide with gaps of 7, or 473.
    if (players <= 5) return 1.35;
    if (players <= 10) return 1.1;
    return 0.86;
}

QString GameOverView::own_result_key(const QString& winner, const QString& my_role) {
    // Without a role or a winner there is nothing to compare, and build_ leaves the result row
    // out.
    if (my_role.isEmpty() || winner.isEmpty()) return {};
    const bool mafia = my_role == QLatin1String("mafia");
    // Both sides of the comparison ask "is it the mafia?", so equal answers mean a win. With the
    // mafia winning, a mafia role gives true == true, won; another role gives true == false, lost.
    // With another winner, a non-mafia role gives false == false, won.
    return (winner == QLatin1String("mafia")) == mafia ? QStringLiteral("game_over_won")
                                                       : QStringLiteral("game_over_lost");
}

QWidget* GameOverView::tile_(const QJsonObject& entry, double s) {
    const Loc& loc = Loc::instance();
    const QString role = RoomState::role_of(entry);
    const bool alive = RoomState::alive_of(entry);
    // The empty test keeps entries without an id from being marked as own when my_id_ is empty
    // too.
    const bool own = !my_id_.isEmpty() && RoomState::id_of(entry) == my_id_;
    const int width = scaled(104, s);

    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("game_over_tile"));
    tile->setProperty("player", RoomState::id_of(entry));
    tile->setProperty("role", role);
    tile->setFixedWidth(width);
    auto* col = new QVBoxLayout(tile);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(1);
    auto* pictures = new QHBoxLayout;
    pictures->setSpacing(scaled(4, s));
    pictures->addStretch(1);
    gt::ui::Avatar* avatar = UI::player_avatar(entry);
    avatar->setFixedSize(scaled(52, s), scaled(52, s));
    pictures->addWidget(avatar, 0, Qt::AlignVCenter);
    // A record may leave a role unsaid; the tile then has neither the card nor the role line
    // below.
    if (!role.isEmpty()) {
        QWidget* card = role_picture(role, QSize(scaled(39, s), scaled(52, s)));
        card->setObjectName(QStringLiteral("game_over_role_card"));
        pictures->addWidget(card, 0, Qt::AlignVCenter);
    }
    pictures->addStretch(1);
    col->addLayout(pictures);
    col->addWidget(cut_label(RoomState::name_of_entry(entry), scaled(13, s), own ? UI::ACCENT : UI::TEXT, width));
    if (!role.isEmpty())
        col->addWidget(cut_label(loc.t(QStringLiteral("role_") + role), scaled(12, s),
                                 gt::ui::darkened(RoleCard::color_of(role), 0.3), width));
    QLabel* fate = cut_label(loc.t(alive ? QStringLiteral("survived") : QStringLiteral("fallen")), scaled(11, s),
                             alive ? WON : UI::MUTED, width);
    fate->setObjectName(alive ? QStringLiteral("survived") : QStringLiteral("fallen"));
    col->addWidget(fate);
    return tile;
}

void GameOverView::build_() {
    const Loc& loc = Loc::instance();
    // The old card is hidden at once so that two cards do not share the layout, and deleted once
    // control is back in the event loop. On the first build there is none.
    QPointer<QWidget> old = card_;
    if (old) {
        old->hide();
        old->deleteLater();
    }
    auto* frame = new DecoFrame(14);
    frame->setObjectName(QStringLiteral("game_over_card"));
    frame->set_blur(true);
    card_ = frame;
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(20, 10, 20, 12);
    col->setSpacing(5);

    col->addWidget(UI::label(loc.t(QStringLiteral("phase_ended")), 14, UI::MUTED, true));
    const QString winner = RoomState::winner(room_);
    // The title shrinks above ten players, the same point at which tile_scale takes its smallest
    // step, to leave height for a third row of tiles.
    QWidget* title = UI::ornament_title(loc.t(QStringLiteral("win_") + winner), RoomState::players(room_).size() > 10 ? 28 : 34,
                                        winner == QLatin1String("mafia") ? UI::CRIMSON : UI::TEXT);
    title->setObjectName(QStringLiteral("game_over_winner"));
    col->addWidget(title, 0, Qt::AlignHCenter);

    // The own result: won or lost, and what the game brought once the progress record came.
    const QString result_key = own_result_key(winner, my_role_);
    if (!result_key.isEmpty()) {
        auto* row_box = new QWidget;
        auto* row = new QHBoxLayout(row_box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        row->addStretch(1);
        QLabel* result =
            UI::label(loc.t(result_key), 20, result_key == QLatin1String("game_over_won") ? WON : UI::CRIMSON);
        result->setWordWrap(false);
        QFont bold = result->font();
        bold.setBold(true);
        result->setFont(bold);
        result->setObjectName(QStringLiteral("own_result"));
        row->addWidget(result);
        if (!progress_.isEmpty()) {
            // The gain is worked out from the progress kept during the game and the p object of
            // the new message; a result of zero or less is not shown.
            const qint64 xp = table_rules::xp_gained(before_, progress_.value(QStringLiteral("p")).toObject());
            if (xp > 0) {
                QLabel* gained = UI::label(loc.t(QStringLiteral("xp_gained"), {xp}), 16, UI::SILVER);
                gained->setWordWrap(false);
                gained->setObjectName(QStringLiteral("xp_gained"));
                row->addWidget(gained);
            }
            const QJsonObject rank = progress_.value(QStringLiteral("rank")).toObject();
            const qint64 delta = rank.value(QStringLiteral("delta")).toInteger();
            // Unranked games and a change of zero show no points. The sign is written out for
            // gains as well: 18 becomes "+18" and -7 stays "-7".
            if (rank.value(QStringLiteral("ranked")).toBool() && delta != 0) {
                // One Latin unit ("+18 RP") in Arabic too, not "RP +18".
                QLabel* points = UI::label(loc.isolated(loc.t(QStringLiteral("rp_change"),
                                                              {QString::asprintf("%+lld", static_cast<long long>(delta))})),
                                           16, delta > 0 ? WON : UI::CRIMSON);
                points->setObjectName(QStringLiteral("rp_gained"));
                points->setWordWrap(false);
                row->addWidget(points);
            }
        }
        row->addStretch(1);
        col->addWidget(row_box);
    }

    col->addWidget(UI::rule(Qt::Horizontal, gt::ui::at(UI::ACCENT, 0.25)));
    const QJsonArray players = RoomState::players(room_);
    const double s = tile_scale(int(players.size()));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(scaled(8, s));
    grid->setVerticalSpacing(6);
    // Tiles fill row by row with COLUMNS to a row: the seventh player, i = 6, lands in row 1,
    // column 1, counted from zero.
    for (int i = 0; i < players.size(); ++i)
        grid->addWidget(tile_(players.at(i).toObject(), s), i / COLUMNS, i % COLUMNS, Qt::AlignTop);
    auto* grid_row = new QHBoxLayout;
    grid_row->addStretch(1);
    grid_row->addLayout(grid);
    grid_row->addStretch(1);
    col->addLayout(grid_row);

    gt::ui::KitButton* go_on = UI::button(loc.t(QStringLiteral("continue")), QStringLiteral("primary"));
    go_on->setObjectName(QStringLiteral("game_over_continue"));
    go_on->setMinimumSize(220, 46);
    connect(go_on, &QPushButton::clicked, this, &GameOverView::close_overlay);
    col->addSpacing(4);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    if (story_id_ > 0 && open_story_) {
        gt::ui::KitButton* story = UI::button(loc.t(QStringLiteral("see_story")), QStringLiteral("ghost"));
        story->setObjectName(QStringLiteral("game_over_story"));
        story->setMinimumHeight(46);
        connect(story, &QPushButton::clicked, this, [this] {
            // The opener and the id are copied before closing starts, so the call after it does
            // not depend on the members of a view that is on its way out.
            const auto open = open_story_;
            const qint64 id = story_id_;
            close_overlay();
            open(id);
        });
        buttons->addWidget(story);
    }
    buttons->addWidget(go_on);
    buttons->addStretch(1);
    col->addLayout(buttons);

    layout()->addWidget(frame);
    static_cast<QVBoxLayout*>(layout())->setAlignment(frame, Qt::AlignCenter);
}

void GameOverView::on_message_(const QJsonObject& message) {
    const QString type = message.value(QStringLiteral("t")).toString();
    // Leaving the room, or the room's next game beginning, is going on from this one too. A watcher's
    // watching ends with the game itself: the view stays until they are done with it.
    if (type == QLatin1String("left")) {
        if (!watching_) close_overlay();
        return;
    }
    // Where the game's story can be read: told to a watcher of this room, or in the player's progress.
    const qint64 game = message.value(QStringLiteral("game")).toInteger();
    if (type == QLatin1String("game_saved")) {
        // The view can outlast its room, so a story saved for a room with another code must not
        // replace this game's id.
        if (game > 0 && message.value(QStringLiteral("code")).toString() == RoomState::code(room_)) {
            story_id_ = game;
            build_();
        }
        return;
    }
    // A progress message without a game number leaves an id learned earlier in place.
    if (type == QLatin1String("progress") && game > 0) story_id_ = game;
    if (type == QLatin1String("room")) {
        // The phase is read from the record Net holds, not from this message. The lobby and the
        // ended phase leave the view open; another phase means that the next game is running.
        const QString phase = RoomState::phase(Net::instance().room());
        if (phase != QLatin1String("lobby") && phase != QLatin1String("ended")) close_overlay();
        return;
    }
    if (type != QLatin1String("progress")) return;
    // The whole message is kept, since build_ reads both its p and its rank object.
    progress_ = message;
    build_();
}

void GameOverView::close_overlay() {
    // A second request during the fade, such as a message after a tap on Continue, must not emit
    // finished again or start another fade.
    if (leaving_) return;
    leaving_ = true;
    // While it fades, taps pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Listeners hear this as the fade starts; the view itself stays until remove is called at the
    // end.
    emit finished();
    // The fade puts an effect on the whole view, and effects on widgets inside it do not paint
    // reliably under another one, so those are taken off first.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->graphicsEffect()) child->setGraphicsEffect(nullptr);
    auto* fade = new QPropertyAnimation(gt::ui::TransformEffect::of(this), "opacity", this);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(FADE_MS);
    connect(fade, &QPropertyAnimation::finished, this, [this] { remove(); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
