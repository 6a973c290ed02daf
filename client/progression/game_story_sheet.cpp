/*
 * Shows the story of one finished game in a sheet: the result, the seats with their roles, and a
 * timeline of nights and days. build_ subscribes to server messages and sends the request, and
 * on_message_ stores the reply in story_ or marks it as refused. Either outcome leads to redraw_,
 * which rebuilds the whole content from story_. An empty story_ means that nothing has arrived
 * yet, and the sheet then shows a loading or unavailable text instead.
 */
#include "progression/game_story_sheet.h"

#include "loc/strings.h"
#include "loc/text.h"
#include "net/message.h"
#include "net/net.h"
#include "progression/player_file_cards.h"
#include "progression/story_lines.h"
#include "ui/avatar.h"
#include "ui/deco_frame.h"
#include "ui/glyph.h"
#include "ui/role_card.h"
#include "ui/ui.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>

namespace gt {

using ui::UI;

namespace {

QString say(const QString& key, const QVariantList& args) {
    return Loc::instance().t(key, args);
}

// Margins start at zero; callers that need some set them on the returned layout.
QVBoxLayout* column_in(QWidget* w, int spacing) {
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    return col;
}

} // namespace

// Only stores the id. The scroll area and the request both come from build_.
GameStorySheet::GameStorySheet(qint64 game_id, QWidget* parent)
    : Sheet(QStringLiteral("story_title"), parent)
    , game_id_(game_id) {
    setObjectName(QStringLiteral("game_story"));
}

GameStorySheet* GameStorySheet::open_over(qint64 game_id, QWidget* from) {
    // Ids of zero or below name no game, so no sheet is made and nothing is requested.
    if (!from || game_id <= 0) return nullptr;
    auto* sheet = new GameStorySheet(game_id);
    Sheet::show_over(sheet, from);
    return sheet;
}

void GameStorySheet::build_() {
    area_ = UI::scroll(new QWidget);
    area_->setObjectName(QStringLiteral("story_area"));
    col()->addWidget(area_, 1);
    // Connected before the request goes out, so that the reply has a listener. The redraw at the
    // end puts up the loading text.
    connect(&Net::instance(), &Net::message, this, &GameStorySheet::on_message_);
    Net::instance().send({{"t", "game_story"}, {"id", game_id_}});
    redraw_();
}

void GameStorySheet::on_message_(const QJsonObject& m) {
    const QString type = Msg::type(m);
    // The id is compared because each open sheet hears all messages, including stories of other
    // games.
    if (type == QLatin1String("game_story") && Msg::integer(m, u"id") == game_id_) {
        story_ = m;
        refused_ = false;
    } else if (type == QLatin1String("error") && story_.isEmpty() &&
               Msg::str(m, u"code") == QLatin1String("not_allowed")) {
        refused_ = true;
    } else {
        return;
    }
    redraw_();
}

int GameStorySheet::seat_columns_() const {
    return width() < NARROW_BELOW ? 3 : 5;
}

void GameStorySheet::resizeEvent(QResizeEvent* event) {
    Sheet::resizeEvent(event);
    // Rebuilds only when the width crosses the limit between 3 and 5 columns, not on each step of
    // a resize. Without a story there is no grid to lay out again.
    if (area_ && !story_.isEmpty() && seat_columns_() != drawn_columns_) redraw_();
}

// Builds a complete new widget tree and swaps it in at the end, so the old content stays up until
// the new one is ready.
void GameStorySheet::redraw_() {
    auto* content = new QWidget;
    auto* col = column_in(content, 14);
    col->setContentsMargins(4, 4, 4, 12);
    if (story_.isEmpty()) {
        auto* wait = UI::label(text(refused_ ? QStringLiteral("story_unavailable") : QStringLiteral("loading")), 15,
                               UI::MUTED, true);
        wait->setObjectName(refused_ ? QStringLiteral("story_unavailable") : QStringLiteral("story_loading"));
        col->addWidget(wait);
    } else {
        // Must be set before seats_, which divides by it, and it is what resizeEvent compares
        // against later.
        drawn_columns_ = seat_columns_();
        col->addWidget(header_());
        col->addWidget(seats_());
        col->addWidget(timeline_());
    }
    col->addStretch();
    // takeWidget hands ownership back, so the old tree has to be released here. deleteLater keeps
    // it alive until control returns to the event loop.
    if (QWidget* old = area_->takeWidget()) old->deleteLater();
    // setWidget switches on the background fill of the widget it is given, so the fill can only be
    // turned off after this call.
    area_->setWidget(content);
    // The sheet's paper shows through.
    content->setAutoFillBackground(false);
}

QWidget* GameStorySheet::header_() {
    auto* w = new QWidget;
    auto* col = column_in(w, 4);
    // Only "town" selects the town title and colour; other values take the mafia branch.
    const bool town = Msg::str(story_, u"winner") == QLatin1String("town");
    auto* winner = UI::title_label(text(town ? QStringLiteral("win_town") : QStringLiteral("win_mafia")), 30,
                                   town ? UI::TALKING : UI::CRIMSON);
    winner->setAlignment(Qt::AlignCenter);
    winner->setObjectName(QStringLiteral("story_winner"));
    col->addWidget(winner);
    // A story without a role field gets no line about the player's own result.
    if (story_.contains(QLatin1String("role"))) {
        const QString own = text(Msg::flag(story_, u"won") ? QStringLiteral("game_won") : QStringLiteral("game_lost")) +
                            QStringLiteral("  ·  ") + text(QStringLiteral("role_") + Msg::str(story_, u"role"));
        auto* result = UI::label(own, 16, UI::TEXT, true);
        result->setObjectName(QStringLiteral("story_own_result"));
        col->addWidget(result);
    }
    // The date is in milliseconds since the epoch and is shown in local time, formatted for the
    // language chosen in the app rather than the system's.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(Msg::integer(story_, u"date"));
    const QLocale locale(Loc::instance().lang());
    auto* facts = UI::label(locale.toString(when, QLocale::ShortFormat) + QStringLiteral("  ·  ") +
                                say(QStringLiteral("game_room_n"), {Msg::str(story_, u"code")}),
                            13, UI::MUTED, true);
    facts->setObjectName(QStringLiteral("story_facts"));
    col->addWidget(facts);
    return w;
}

QWidget* GameStorySheet::seats_() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("story_seats"));
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    const QJsonArray players = Msg::list(story_, u"players");
    for (int i = 0; i < players.size(); ++i) {
        const QJsonObject p = players[i].toObject();
        const bool you = Msg::flag(p, u"you");
        // The player's own seat stands out by using the legendary card style; the others use the
        // common one.
        auto* card = new RarityCard(you ? QStringLiteral("legendary") : QStringLiteral("common"), true);
        card->setObjectName(you ? QStringLiteral("story_seat_you") : QStringLiteral("story_seat"));
        auto* cell = column_in(card, 3);
        cell->setContentsMargins(6, 8, 6, 8);
        // Works on a copy that adds the fields a finished game words differently: "alive" is
        // filled from "survived", and the name comes from StoryLines. The name label below reads
        // the same copy, so it matches what the avatar was given.
        QJsonObject entry = p;
        entry.insert(QStringLiteral("alive"), Msg::flag(p, u"survived"));
        entry.insert(QStringLiteral("name"), StoryLines::seat_name(story_, int(Msg::integer(p, u"seat"))));
        ui::Avatar* avatar = UI::player_avatar(entry);
        avatar->setFixedSize(46, 46);
        cell->addWidget(avatar, 0, Qt::AlignHCenter);
        auto* name = UI::label(Msg::str(entry, u"name"), 13, UI::TEXT, true);
        name->setObjectName(QStringLiteral("seat_name"));
        cell->addWidget(name);
        // A seat without a role is shown as a citizen, which keeps the text key and glyph lookup
        // below from getting an empty role.
        const QString role = Msg::str(p, u"role", QStringLiteral("citizen"));
        auto* role_row = new QHBoxLayout;
        role_row->setSpacing(4);
        // This stretch and the one after the name keep glyph and role centred as a pair.
        role_row->addStretch();
        auto* glyph = new ui::Glyph(ui::Glyph::for_role(role), 18);
        glyph->set_color(ui::RoleCard::color_of(role));
        glyph->setObjectName(QStringLiteral("seat_role_") + role);
        role_row->addWidget(glyph);
        auto* role_name = UI::label(text(QStringLiteral("role_") + role), 12, UI::SILVER);
        role_name->setWordWrap(false);
        role_name->setObjectName(QStringLiteral("seat_role"));
        role_row->addWidget(role_name);
        role_row->addStretch();
        cell->addLayout(role_row);
        // The player's own seat gets a "you" prefix before its fate; for others the prefix is
        // empty.
        const QString fate = you ? text(QStringLiteral("you")) + QStringLiteral(" · ") : QString();
        auto* life = UI::label(fate + text_for(Msg::flag(p, u"survived") ? QStringLiteral("story_survived")
                                                                           : QStringLiteral("dead"),
                                               Msg::str(p, u"gender")),
                               11, Msg::flag(p, u"survived") ? UI::TALKING : UI::MUTED, true);
        cell->addWidget(life);
        cell->addStretch();
        // Fills the grid row by row: seat index 7 lands in row 1, column 2 with five columns, and
        // in row 2, column 1 with three.
        grid->addWidget(card, i / drawn_columns_, i % drawn_columns_);
    }
    // Equal stretch lets the columns share the spare width evenly, however long the names in them
    // are.
    for (int c = 0; c < drawn_columns_; ++c)
        grid->setColumnStretch(c, 1);
    return w;
}

// Makes one card per part, in the order StoryLines::of returns them. A story with no parts leaves
// an empty widget.
QWidget* GameStorySheet::timeline_() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("story_timeline"));
    auto* col = column_in(w, 10);
    for (const StoryPart& part : StoryLines::of(story_)) {
        // Whatever is not a night is drawn as a day.
        const bool night = part.kind == StoryPart::Kind::night;
        auto* card = new ui::DecoFrame(12, 1.0);
        card->setObjectName(night ? QStringLiteral("story_night") : QStringLiteral("story_day"));
        auto* body = column_in(card, 4);
        body->setContentsMargins(14, 10, 14, 12);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        auto* glyph = new ui::Glyph(night ? QStringLiteral("moon") : QStringLiteral("sun"), 20);
        glyph->set_color(night ? UI::HAND_INK : UI::ACCENT);
        head->addWidget(glyph);
        // Stretch 1 gives the heading the rest of the row, so the glyph stays at its leading edge.
        head->addWidget(UI::title_label(part.heading, 18), 1);
        body->addLayout(head);
        // Votes come first, in smaller and paler text, then the lines telling what happened.
        for (const QString& vote : part.votes) {
            auto* row = UI::label(vote, 13, UI::SILVER);
            row->setObjectName(QStringLiteral("story_vote"));
            body->addWidget(row);
        }
        for (const QString& line : part.lines) {
            auto* row = UI::label(line, 14, UI::TEXT);
            row->setObjectName(QStringLiteral("story_line"));
            body->addWidget(row);
        }
        col->addWidget(card);
    }
    return w;
}

} // namespace gt
