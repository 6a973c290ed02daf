/*
 * Shows the controls that the day and the vote offer one player, and turns clicks into messages on
 * the send signal. show_room reduces a record to a State through state_of and calls build_ when
 * that State differs from the last one. The widgets build_ made are then filled in place, and
 * on_frame moves the turn bar between records. Outside day and vote the pointers to those widgets
 * are null, which show_room and on_frame test before using them.
 */
#include "game/action_bar.h"

#include "game/progress_track.h"
#include "game/table_rules.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/room_state.h"
#include "ui/box.h"
#include "ui/button.h"
#include "ui/palette.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using gt::RoomState;
using gt::ui::KitButton;
using gt::ui::UI;

namespace {

// The t field gives the kind of message and action the step; starting the vote is a turn action
// too, beside prev, next and pass.
QJsonObject turn(const char* action) {
    return {{QStringLiteral("t"), QStringLiteral("turn")}, {QStringLiteral("action"), QLatin1String(action)}};
}

} // namespace

ActionBar::ActionBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("action_bar"));
    box_ = new QVBoxLayout(this);
    box_->setContentsMargins(0, 0, 0, 0);
}

ActionBar::State ActionBar::state_of(const QJsonObject& room, const QString& my_id) {
    State s;
    s.phase = RoomState::phase(room, QString());
    // Phases without controls keep the defaults in the other fields, so two records of the same
    // night compare equal and cause no rebuild.
    if (s.phase != QLatin1String("day") && s.phase != QLatin1String("vote")) return {s.phase};
    s.host = RoomState::is_host(room, my_id);
    const QString speaker = RoomState::turn_speaker(room);
    // The open floor has an empty speaker; without the first test it would match an empty my_id
    // and offer the pass button.
    s.speaker = !speaker.isEmpty() && speaker == my_id;
    s.alive = RoomState::i_am_alive(room);
    s.skipped = RoomState::i_skipped(room);
    s.offer_abstain = s.alive && RoomState::my_vote_state(room) != RoomState::VoteState::Abstained;
    s.turn_timed = RoomState::turn_deadline(room) > 0;
    return s;
}

QWidget* ActionBar::button_(const QString& name, const QString& text_key, const QString& kind,
                            const QJsonObject& message) {
    KitButton* b = UI::button(Loc::instance().t(text_key), kind);
    b->setObjectName(name);
    UI::compact(b, QSize(0, 40), 15);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The message is copied into the handler and so is fixed when the button is built. A message
    // that depended on changing data would need a field in State to be renewed.
    connect(b, &QPushButton::clicked, this, [this, message] { emit send(message); });
    return b;
}

void ActionBar::build_(const State& s) {
    ++builds_;
    // Deleting the container takes its child widgets with it, so the pointers into it are cleared
    // before the early return below.
    delete content_;
    content_ = nullptr;
    line_ = nullptr;
    turn_track_ = nullptr;
    vote_track_ = nullptr;
    const bool day = s.phase == QLatin1String("day");
    if (!day && s.phase != QLatin1String("vote")) return;
    content_ = new QWidget(this);
    auto* col = new QVBoxLayout(content_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    box_->addWidget(content_);

    auto* capsule = UI::capsule(6);
    // The capsule holds the back and next buttons, which get no clicks while their parent lets
    // mouse events through.
    capsule->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* row = new QHBoxLayout(capsule);
    row->setContentsMargins(capsule->style_box().margins);
    capsule->setLayoutDirection(Qt::LeftToRight);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(4);
    line_ = UI::label(QString(), 14, UI::TEXT, true);
    // The line can hold a player's name; as plain text, a name with angle brackets is shown as
    // typed.
    line_->setTextFormat(Qt::PlainText);
    line_->setObjectName(day ? QStringLiteral("speaker_line") : QStringLiteral("vote_progress"));
    middle->addWidget(line_);
    if (day) {
        if (s.host) {
            KitButton* back = UI::icon_button(QStringLiteral("back"), QString(), QStringLiteral("ghost"), 18);
            back->setObjectName(QStringLiteral("turn_prev"));
            back->setFixedSize(36, 36);
            connect(back, &QPushButton::clicked, this, [this] { emit send(turn("prev")); });
            row->addWidget(back);
        }
        if (s.turn_timed) {
            turn_track_ = new ProgressTrack(UI::ACCENT, 6);
            turn_track_->setObjectName(QStringLiteral("turn_bar"));
            middle->addWidget(turn_track_);
        }
        row->addLayout(middle, 1);
        if (s.host) {
            KitButton* next = UI::icon_button(QStringLiteral("next"), QString(), QStringLiteral("ghost"), 18);
            next->setObjectName(QStringLiteral("turn_next"));
            next->setFixedSize(36, 36);
            connect(next, &QPushButton::clicked, this, [this] { emit send(turn("next")); });
            row->addWidget(next);
        }
    } else {
        vote_track_ = new ProgressTrack(UI::CRIMSON, 8);
        vote_track_->setObjectName(QStringLiteral("vote_bar"));
        middle->addWidget(vote_track_);
        row->addLayout(middle, 1);
    }
    col->addWidget(capsule);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    if (day) {
        QWidget* other = nullptr;
        if (s.host)
            other = button_("start_vote", "start_vote", "primary", turn("vote"));
        else if (s.alive && !s.skipped)
            other = button_("end_discussion", "end_discussion", "ghost", {{QStringLiteral("t"), QStringLiteral("skip")}});
        // The pass button keeps its place beside the other one while the player is not speaking,
        // so that the other never moves under a finger when the floor comes to the player.
        if (s.speaker || other) {
            QWidget* pass = button_("pass_turn", "pass_turn", "ghost", turn("pass"));
            if (!s.speaker) {
                QSizePolicy keep = pass->sizePolicy();
                keep.setRetainSizeWhenHidden(true);
                pass->setSizePolicy(keep);
                pass->hide();
            }
            actions->addWidget(pass);
        }
        if (other) actions->addWidget(other);
    } else if (s.offer_abstain) {
        // QJsonValue() is a JSON null, so the target key is present but names nobody: that is the
        // abstention.
        actions->addWidget(button_(
            "skip_vote", "skip_vote", "ghost",
            {{QStringLiteral("t"), QStringLiteral("vote")}, {QStringLiteral("target"), QJsonValue()}}));
    }
    // An empty row has no parent layout yet and is deleted here. This happens to a living player
    // who has already skipped and is neither host nor speaker.
    if (actions->count() > 0)
        col->addLayout(actions);
    else
        delete actions;
}

void ActionBar::show_room(const QJsonObject& room, const QString& my_id, qint64 server_now) {
    const State s = state_of(room, my_id);
    // built_ forces the first build, since a first State equal to the default one would otherwise
    // count as unchanged.
    if (!built_ || !(s == state_)) {
        state_ = s;
        built_ = true;
        build_(s);
    }
    if (!line_) return;
    const Loc& loc = Loc::instance();
    if (s.phase == QLatin1String("day")) {
        const QString speaker = RoomState::turn_speaker(room);
        line_->setText(speaker.isEmpty()
                           ? loc.t(QStringLiteral("open_floor"))
                           : gt::text_for(QStringLiteral("speaking_turn"),
                                          RoomState::gender_of(RoomState::entry_of(room, speaker)),
                                          {RoomState::name_of(room, speaker)}));
        // The turn is stored first and then drawn at once, so a new speaker's bar does not wait
        // for the next frame.
        turn_.update(speaker, RoomState::turn_deadline(room), server_now);
        on_frame(server_now);
    } else {
        const qint64 voted = RoomState::voted(room);
        const qint64 voters = RoomState::voters(room);
        line_->setText(loc.t(QStringLiteral("voted_progress"), {voted, voters}));
        vote_track_->set_share(table_rules::share(double(voted), double(voters)));
    }
}

void ActionBar::on_frame(qint64 server_now) {
    // There is no track during the vote or in a turn without a deadline.
    if (turn_track_) turn_track_->set_share(turn_.share(server_now));
}
