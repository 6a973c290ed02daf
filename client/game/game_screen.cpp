/*
 * Runs the table during a game: it lays out the top bar, side panel and seats, fills them from
 * room records and sends the player's moves. update_room stores a record, syncs the server clock,
 * handles a change of phase and then refills badge, news, seats and action bar. Between records
 * on_frame moves the timer, turn bar and speaking marks, while on_message_ takes chat, reactions
 * and progress. Chat lines and moments already shown are kept in ChatHistory and TableMemory,
 * outside the screen, so that a rebuilt screen can carry on from them.
 */
#include "game/game_screen.h"

#include "app/shell_access.h"

#include "assets/asset_paths.h"
#include "diag/log.h"
#include "game/action_bar.h"
#include "ui/arena.h"
#include "game/reactions.h"
#include "game/game_over_view.h"
#include "game/result_overlay.h"
#include "game/role_picture.h"
#include "game/role_reveal.h"
#include "game/seat_grid.h"
#include "game/table_chat.h"
#include "game/table_memory.h"
#include "game/table_night.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/frame_clock.h"
#include "net/net.h"
#include "net/room_state.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/emoji.h"
#include "ui/glyph.h"
#include "ui/overlay.h"
#include "ui/palette.h"
#include "ui/role_card.h"
#include "ui/sky.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"
#include "voice/voice.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <memory>

using gt::RoomState;
using gt::ui::Arena;
using gt::ui::DecoFrame;
using gt::ui::Glyph;
using gt::ui::KitButton;
using gt::ui::PhaseSky;
using gt::ui::RoleCard;
using gt::ui::TransformEffect;
using gt::ui::UI;
using table_rules::PickMode;

namespace {

// The phase banner's text, painted with a dark shadow 3 below.
class BannerLabel : public QWidget {
public:
    BannerLabel(const QString& text, QWidget* parent)
        : QWidget(parent)
        , text_(text) {
        // The banner spans the full width of the screen and would otherwise swallow taps on the
        // table while it passes.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("phase_banner"));
    }
    const QString& text() const { return text_; }
    void set_opacity(double a) {
        opacity_ = a;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The opacity starts at 0, so nothing is painted until the fade moves it.
        if (opacity_ <= 0) return;
        QPainter p(this);
        p.setOpacity(opacity_);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f = UI::title_font(34);
        p.setFont(f);
        // The shadow is drawn first, so that the accent-coloured text lies over it.
        p.setPen(gt::ui::at(Qt::black, 0.7));
        p.drawText(rect().translated(0, 3), Qt::AlignCenter, text_);
        p.setPen(UI::ACCENT);
        p.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    double opacity_ = 0;
};

// A fade of the banner: its own painting, since a graphics effect cannot be painted inside the
// screen's cross-fade.
QVariantAnimation* banner_fade(BannerLabel* banner, double from, double to, int ms, QObject* parent) {
    auto* fade = new QVariantAnimation(parent);
    fade->setStartValue(from);
    fade->setEndValue(to);
    fade->setDuration(ms);
    QObject::connect(fade, &QVariantAnimation::valueChanged, banner,
                     [banner](const QVariant& v) { banner->set_opacity(v.toDouble()); });
    return fade;
}

} // namespace

TableTime TableTime::system() {
    // The timer is shared because the returned function may be copied along with TableTime; the
    // copies then go on counting from the same start.
    auto mono = std::make_shared<QElapsedTimer>();
    mono->start();
    return {[] { return QDateTime::currentMSecsSinceEpoch(); }, [mono] { return mono->elapsed(); }};
}

TableTime TableTime::of(FrameClock& frames) {
    FrameClock* clock = &frames;
    // The frame clock counts in seconds, and the table in whole milliseconds: 12.3456 becomes
    // 12346. The clock is held by plain pointer and so must outlive this TableTime.
    return {[] { return QDateTime::currentMSecsSinceEpoch(); },
            [clock] { return qint64(std::llround(clock->now() * 1000.0)); }, clock};
}

GameScreen::GameScreen(GameScreenHooks hooks, TableTime time, QWidget* parent)
    : Screen(parent)
    , hooks_(std::move(hooks))
    , time_(std::move(time)) {
    setObjectName(QStringLiteral("game_screen"));
    // The empty phase marks a placeholder; set_sky_ replaces it without a fade when the first
    // record comes.
    sky_ = new PhaseSky(QString(), this);
    sky_->set_top_shade(0.5);
    sky_->lower();

    content_ = new QWidget(this);
    auto* col = new QVBoxLayout(content_);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(8);
    col->addWidget(build_top_bar_());
    auto* body = new QHBoxLayout;
    body->setSpacing(10);
    body->addWidget(build_side_());
    arena_ = new Arena;
    arena_->setObjectName(QStringLiteral("arena"));
    // The grid is placed by hand in the middle of the board whenever either changes size.
    grid_ = new SeatGrid(arena_);
    night_ = new TableNight(arena_);
    night_->raise();
    // The layout can resize the arena without the screen itself changing size, so resizeEvent
    // alone would leave the grid in the wrong place.
    arena_->installEventFilter(this);
    body->addWidget(arena_, 1);
    col->addLayout(body, 1);
    connect(grid_, &SeatGrid::tapped, this, &GameScreen::on_seat_tapped_);

    // Prepare the table chat for the room's game: another room's or game's lines are dropped, this
    // game's replayed.
    const QJsonObject& now = Net::instance().room();
    // The code is set before start_chat_, which enters the shared history under it.
    code_ = RoomState::code(now);
    start_chat_(TableMemory::shared().observe(code_, now));

    connect(&Net::instance(), &Net::message, this, &GameScreen::on_message_);
    // With a frame clock the screen follows its ticks; without one it runs a timer of its own, so
    // on_frame is called either way.
    if (time_.frames) {
        connect(time_.frames, &FrameClock::tick, this, &GameScreen::on_frame);
    } else {
        frames_.setInterval(FrameClock::FRAME_MS);
        connect(&frames_, &QTimer::timeout, this, &GameScreen::on_frame);
        frames_.start();
    }
}

GameScreen::~GameScreen() = default;

void GameScreen::show_layer_(QWidget* layer) {
    // Over the table but under any sheet or question opened over the screen (the leave question
    // among them), which stays where it can be seen and answered.
    QWidget* first_overlay = nullptr;
    // children() is in stacking order, lowest first. The first open overlay found is therefore the
    // lowest, and a layer put under it lies under the others as well. Overlays that are already
    // closing do not count.
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w != layer && gt::ui::Overlay::is_member(w) && !gt::ui::Overlay::is_closing(w)) {
            first_overlay = w;
            break;
        }
    }
    layer->show();
    if (first_overlay)
        layer->stackUnder(first_overlay);
    else
        layer->raise();
}

QWidget* GameScreen::layer_host_() {
    // Inside the screen: sheets and questions opened over the screen go on top of its layers.
    return this;
}

// Switches the chat to the given game. The shared history is entered first, because the divider
// and the replayed lines below are read from it; game_ is set so that update_room does not start
// the same game's chat again.
void GameScreen::start_chat_(int game) {
    game_ = game;
    ChatHistory& history = ChatHistory::shared();
    history.enter(code_, game);
    chat_->clear();
    if (history.after_a_game()) chat_->add_divider(Loc::instance().t(QStringLiteral("new_game")));
    for (const QJsonObject& line : history.lines())
        chat_->add_line(line);
}

// For closings that the table decides on, such as a change of phase. A layer that is missing or
// already closing leaves the guard as it was, so a second call does not prolong it.
void GameScreen::close_layer_by_itself_(TableLayer* layer) {
    if (!layer || layer->closing()) return;
    layer->close_layer();
    // A tap meant for the layer's button must not land on the table beneath.
    guard_until_ms_ = time_.mono_ms() + TAP_GUARD_MS;
}

bool GameScreen::table_guarded_() const {
    // The guard covers the time before the stored moment and not the moment itself. It is checked
    // by the action bar's messages and the taps on seats.
    return time_.mono_ms() < guard_until_ms_;
}

table_rules::Viewer GameScreen::viewer_() const {
    return {Net::instance().my_id(), Net::instance().my_role()};
}

QString GameScreen::sky_phase() const {
    return sky_ ? sky_->phase() : QString();
}

QWidget* GameScreen::build_top_bar_() {
    auto* bar = new QWidget;
    // The timer stays on the left and the buttons on the right in right-to-left languages too.
    bar->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* timer_box = UI::capsule(6);
    timer_box->setLayoutDirection(Qt::LeftToRight);
    auto* t = new QHBoxLayout(timer_box);
    t->setContentsMargins(timer_box->style_box().margins);
    auto* clock = new Glyph(QStringLiteral("clock"), 18);
    clock->setFixedSize(18, 18);
    clock->set_color(UI::SILVER);
    t->addWidget(clock);
    timer_ = UI::label(QStringLiteral("--:--"), 18, UI::TEXT);
    timer_->setObjectName(QStringLiteral("timer"));
    // A minimum width keeps the capsule from changing size with shorter texts.
    timer_->setMinimumWidth(54);
    // The copy lets on_frame tell whether the text has changed without asking the label.
    timer_text_ = timer_->text();
    t->addWidget(timer_);
    row->addWidget(timer_box);

    auto* phase_box = UI::capsule(3);
    auto* p = new QVBoxLayout(phase_box);
    p->setContentsMargins(phase_box->style_box().margins);
    p->setSpacing(0);
    round_line_ = UI::label(QString(), 11, UI::MUTED, true);
    round_line_->setObjectName(QStringLiteral("round_line"));
    phase_name_ = UI::label(QString(), 16, UI::ACCENT, true);
    phase_name_->setObjectName(QStringLiteral("phase_name"));
    p->addWidget(round_line_);
    p->addWidget(phase_name_);
    row->addWidget(phase_box, 1);

    auto* count_box = UI::capsule(6);
    count_box->setLayoutDirection(Qt::LeftToRight);
    auto* c = new QHBoxLayout(count_box);
    c->setContentsMargins(count_box->style_box().margins);
    auto* people = new Glyph(QStringLiteral("people"), 18);
    people->setFixedSize(18, 18);
    people->set_color(UI::SILVER);
    c->addWidget(people);
    count_ = UI::label(QStringLiteral("0/0"), 16, UI::TEXT);
    count_->setObjectName(QStringLiteral("alive_count"));
    c->addWidget(count_);
    row->addWidget(count_box);

    KitButton* players = UI::icon_button(QStringLiteral("friends"), QString(), QStringLiteral("ghost"), 20);
    players->setObjectName(QStringLiteral("players"));
    players->setFixedSize(40, 40);
    connect(players, &QPushButton::clicked, this,
            [this] { open_hook_(hooks_.open_players, "players sheet"); });
    row->addWidget(players);
    KitButton* gear = UI::icon_button(QStringLiteral("gear"), QString(), QStringLiteral("ghost"), 20);
    gear->setObjectName(QStringLiteral("gear"));
    gear->setFixedSize(40, 40);
    connect(gear, &QPushButton::clicked, this,
            [this] { open_hook_(hooks_.open_settings, "settings window"); });
    row->addWidget(gear);
    return bar;
}

QWidget* GameScreen::build_side_() {
    auto* side = new DecoFrame(8, 0.8);
    side_ = side;
    side->setObjectName(QStringLiteral("side_panel"));
    side->setFixedWidth(SIDE_WIDTH);
    auto* col = new QVBoxLayout(side);
    col->setContentsMargins(10, 10, 10, 10);
    col->setSpacing(6);

    col->addWidget(build_watching_strip_());

    auto* info = new DecoFrame(6, 0.6);
    info->setObjectName(QStringLiteral("info_panel"));
    auto* info_row = new QHBoxLayout(info);
    info_row->setContentsMargins(8, 6, 8, 6);
    info_row->setSpacing(8);
    badge_ = new QWidget;
    badge_->setObjectName(QStringLiteral("role_badge"));
    badge_->setFixedSize(52, 70);
    new QHBoxLayout(badge_);
    badge_->layout()->setContentsMargins(0, 0, 0, 0);
    info_row->addWidget(badge_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    news_box_ = new QWidget;
    news_box_->setObjectName(QStringLiteral("news"));
    news_lines_ = new QVBoxLayout(news_box_);
    news_lines_->setContentsMargins(0, 0, 0, 0);
    news_lines_->setSpacing(2);
    texts->addWidget(news_box_);
    hint_ = UI::label(QString(), 13, UI::SILVER);
    hint_->setObjectName(QStringLiteral("hint"));
    hint_->setWordWrap(true);
    texts->addWidget(hint_);
    texts->addStretch(1);
    info_row->addLayout(texts, 1);
    col->addWidget(info);

    chat_ = new TableChat;
    chat_->setObjectName(QStringLiteral("table_chat"));
    col->addWidget(chat_, 1);

    bar_ = new ActionBar;
    // A press during the guard is dropped, not sent later: it was probably aimed at the layer that
    // had just closed.
    connect(bar_, &ActionBar::send, this, [this](const QJsonObject& message) {
        if (!table_guarded_()) send_(message);
    });
    col->addWidget(bar_);
    col->addWidget(build_reactions_());
    input_row_ = build_input_row_();
    col->addWidget(input_row_);
    return side;
}

QWidget* GameScreen::build_watching_strip_() {
    auto* strip = new QWidget;
    watching_strip_ = strip;
    strip->setObjectName(QStringLiteral("watching_strip"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* eye = new Glyph(QStringLiteral("lens"), 18);
    eye->setFixedSize(18, 18);
    eye->set_color(UI::ACCENT);
    row->addWidget(eye);
    QLabel* banner = UI::label(Loc::instance().t(QStringLiteral("watching_banner")), 16, UI::ACCENT);
    banner->setObjectName(QStringLiteral("watching_banner"));
    banner->setWordWrap(false);
    row->addWidget(banner, 1);
    KitButton* leave = UI::button(Loc::instance().t(QStringLiteral("leave")), QStringLiteral("ghost"));
    leave->setObjectName(QStringLiteral("watching_leave"));
    UI::compact(leave, QSize(80, 40), 14);
    // This just asks Net to leave; the screen does not close itself here.
    connect(leave, &QPushButton::clicked, this, [] { Net::instance().leave_room(); });
    row->addWidget(leave);
    // The strip stays hidden until update_room finds that the player is watching.
    strip->hide();
    return strip;
}

QWidget* GameScreen::build_reactions_() {
    auto* row_box = new QWidget;
    row_box->setObjectName(QStringLiteral("reactions"));
    auto* row = new QHBoxLayout(row_box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int i = 0; i < gt::ui::Emoji::COUNT; ++i) {
        KitButton::Look look;
        look.flat = true;
        auto* b = new KitButton(QString(), look);
        b->setFlat(true);
        b->setObjectName(QStringLiteral("react_%1").arg(i));
        b->setFixedHeight(38);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* inner = new QHBoxLayout(b);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* e = new gt::ui::Emoji(i, 26);
        e->setFixedSize(26, 26);
        // The emoji covers the middle of its button, so it has to let the taps through.
        e->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(e, 0, Qt::AlignCenter);
        UI::press_effect(b);
        // The index i goes out as the message's e, so the order of the emoji is part of what is
        // sent. Nothing is drawn here: the reaction floats up when a react message arrives in
        // on_message_.
        connect(b, &QPushButton::clicked, this, [this, i] {
            send_({{QStringLiteral("t"), QStringLiteral("react")}, {QStringLiteral("e"), i}});
        });
        row->addWidget(b);
    }
    return row_box;
}

QWidget* GameScreen::build_input_row_() {
    auto* row_box = new QWidget;
    auto* row = new QHBoxLayout(row_box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    KitButton* mic = UI::icon_button(QStringLiteral("mic"), QString(), QStringLiteral("danger"), 20);
    mic->setObjectName(QStringLiteral("mic"));
    mic->setFixedSize(42, 42);
    mic_ = mic;
    // on_frame swaps the kind of this glyph as the microphone's state changes; it allows for a
    // button without one.
    mic_glyph_ = mic->findChild<Glyph*>();
    connect(mic, &QPushButton::clicked, this, [] { Voice::instance().toggle_mute(); });
    row->addWidget(mic);

    field_ = UI::field(Loc::instance().t(QStringLiteral("type_message")));
    field_->setObjectName(QStringLiteral("chat_field"));
    field_->setMinimumHeight(42);
    field_->setFixedHeight(42);
    QFont f = field_->font();
    f.setPixelSize(15);
    field_->setFont(f);
    field_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Characters are counted as the server counts them, so an emoji is never split.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // setText below emits textChanged once more; that second pass finds the text within the
        // limit and ends here.
        if (table_rules::code_points(text) <= table_rules::CHAT_MAX) return;
        const int cursor = field_->cursorPosition();
        const QString cut = table_rules::cut_to_code_points(text, table_rules::CHAT_MAX);
        field_->setText(cut);
        // setText moves the cursor to the end, so it is put back where the player was typing, or
        // at the end of the cut text if that is now shorter. Both numbers count UTF-16 units, in
        // which many an emoji takes two.
        field_->setCursorPosition(std::min<int>(cursor, int(cut.size())));
    });
    connect(field_, &QLineEdit::returnPressed, this, &GameScreen::send_chat_);
    row->addWidget(field_, 1);

    KitButton* send = UI::icon_button(QStringLiteral("send"), QString(), QStringLiteral("primary"), 20);
    send->setObjectName(QStringLiteral("send"));
    send->setFixedSize(42, 42);
    connect(send, &QPushButton::clicked, this, &GameScreen::send_chat_);
    row->addWidget(send);
    return row_box;
}

void GameScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    // The skies and the content are in no layout, so they are sized by hand here. The old sky
    // exists while a fade is running.
    sky_->setGeometry(rect());
    if (old_sky_) old_sky_->setGeometry(rect());
    content_->setGeometry(rect());
    fit_grid_();
}

void GameScreen::fit_grid_() {
    const QMargins m = arena_->contentsMargins();
    const QRect inside = arena_->rect().marginsRemoved(m);
    // Taking 16 off the width and 10 off the height leaves at least 8 free at the sides and 5
    // above and below, once the grid is centred.
    grid_->fit(inside.size() - QSize(16, 10));
    const QSize size = grid_->size();
    // QRect::center() rounds down from the last pixel, hence the added 1. In an area 100 wide
    // starting at 0 the centre is 49; a grid 60 wide goes to 49 - 30 + 1 = 20, with 20 left on
    // either side.
    grid_->move(inside.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(1, 1));
}

bool GameScreen::eventFilter(QObject* watched, QEvent* event) {
    // The event is looked at but not consumed; the arena still handles its own resize.
    if (watched == arena_ && event->type() == QEvent::Resize) fit_grid_();
    return Screen::eventFilter(watched, event);
}

// Takes a new room record; an empty one is ignored and the last table stays. The order matters:
// the room, code, game and clock are set first, because the phase change and the fill methods read
// them.
void GameScreen::update_room(const QJsonObject& room) {
    if (room.isEmpty()) return;
    room_ = room;
    // What the player's progress was during the game, to tell what the game brought at its end.
    if (RoomState::phase(room, QString()) != QLatin1String("ended")) {
        // Refreshed with each record before the end and left alone from then on, so at the end it
        // still holds the progress from before the result. A progress message kept from earlier is
        // dropped at the same time.
        progress_before_ = Net::instance().progress();
        progress_message_ = {};
    }
    code_ = RoomState::code(room);
    // A different game number in the same room means a new game has begun, and the chat is
    // switched over before anything else is drawn.
    if (const int game = TableMemory::shared().observe(code_, room); game != game_) start_chat_(game);
    // Pairs the record's server time with both local times at its arrival. The action bar and the
    // timer below rely on this, so it must come before them.
    clock_.sync(RoomState::now(room), time_.wall_ms(), time_.mono_ms());
    const Loc& loc = Loc::instance();
    const QString phase = RoomState::phase(room, QString());
    set_sky_(phase);
    night_->set_night(phase == QLatin1String("night"));

    phase_name_->setText(loc.t(QStringLiteral("phase_") + phase));
    const qint64 round = RoomState::round(room);
    // Phases outside ROUND_PHASES, and a round of 0, show the neutral line instead of a number.
    round_line_->setText(ROUND_PHASES.contains(phase) && round > 0 ? loc.t(QStringLiteral("round"), {round})
                                                                   : loc.t(QStringLiteral("current_phase")));
    // Living players out of the whole table: with three fallen out of ten it reads "7/10".
    count_->setText(
        QStringLiteral("%1/%2").arg(RoomState::alive_count(room)).arg(RoomState::players(room).size()));

    // A watcher follows the table: no actions, no words, no voice; a banner says so, with the way out.
    const bool watching = RoomState::watching(room);
    watching_strip_->setVisible(watching);
    bar_->setVisible(!watching);
    input_row_->setVisible(!watching);
    // The field is closed together with the voice: a player who may not talk now may not write
    // either, and the placeholder says so.
    const bool may_write = Voice::instance().can_talk();
    field_->setEnabled(may_write);
    field_->setPlaceholderText(
        loc.t(may_write ? QStringLiteral("type_message") : QStringLiteral("mic_not_now")));

    if (phase != last_phase_) {
        // The phase is stored before the call, because on_phase_change_ and look_for_reveal_ read
        // it from last_phase_.
        last_phase_ = phase;
        on_phase_change_();
    } else {
        // The role may come in a later record of the same phase.
        look_for_reveal_();
    }
    fill_role_badge_();
    fill_news_();
    fill_seats_();
    bar_->show_room(room, Net::instance().my_id(), clock_.server_now(time_.mono_ms()));
    // Brings the timer, seats and microphone up to date with the new record without waiting for
    // the next frame.
    on_frame();
}

void GameScreen::look_for_reveal_() {
    if (last_phase_ != QLatin1String("roles") || revealed_) return;
    const QString role = Net::instance().my_role();
    // Without a role nothing is marked yet, so a later record of this phase tries again.
    if (role.isEmpty()) return;
    revealed_ = true;
    // revealed_ stops repeats on this screen; the shared memory does so when the screen is rebuilt
    // during the same phase. Opening the card again from the badge goes around both.
    if (TableMemory::shared().first_time(code_, TableMemory::Moment::Reveal,
                                         TableMemory::passage_key(room_, game_)))
        open_reveal();
}

void GameScreen::on_phase_change_() {
    const QString phase = last_phase_;
    if (phase == QLatin1String("roles")) {
        look_for_reveal_();
    } else {
        // A role card still open when the game moves on is closed by the table, which also starts
        // the tap guard.
        close_layer_by_itself_(reveal_);
        if (!Net::instance().my_role().isEmpty()) revealed_ = true;
    }

    TableMemory& memory = TableMemory::shared();
    // Names this passage through the phase for TableMemory, so that the same moment in a later
    // game is not taken for this one.
    const QString key = TableMemory::passage_key(room_, game_);
    // The overlay opens whenever the game is in the result, on a rebuilt screen too, unless the
    // player already went on from this result.
    if (phase == QLatin1String("result")) {
        close_layer_by_itself_(result_);
        if (!memory.dismissed(code_, TableMemory::Moment::Result, key)) {
            memory.mark(code_, TableMemory::Moment::Result, key);
            result_ = new ResultOverlay(room_.value(QStringLiteral("lastVote")).toObject(),
                                        RoomState::players(room_), layer_host_());
            // The code and the key are copied, since by the time the player continues the screen
            // may have moved on to another phase or room; the dismissal must still count for this
            // result.
            const QString code = code_;
            connect(result_, &ResultOverlay::continued, this,
                    [code, key] { TableMemory::shared().dismiss(code, TableMemory::Moment::Result, key); });
            show_layer_(result_);
        }
    } else {
        // At the end the game-over view takes the place of the last vote's result.
        close_layer_by_itself_(result_);
    }
    // Comes after the result overlay has been told to close, so the game-over view does not open
    // beneath it.
    if (phase == QLatin1String("ended")) open_game_over_();

    static const QStringList banner_phases = {QStringLiteral("night"), QStringLiteral("day"),
                                              QStringLiteral("vote"), QStringLiteral("ended")};
    // The memory is asked last, so phases without a banner leave no mark in it. A screen rebuilt
    // in the middle of a phase does not play the banner again.
    if (banner_phases.contains(phase) && memory.first_time(code_, TableMemory::Moment::Banner, key))
        phase_banner_(Loc::instance().t(QStringLiteral("phase_") + phase));
}

void GameScreen::open_game_over_() {
    if (game_over_) return;
    // Keyed by the game number and not by the passage, so the view opens once for a game even if
    // the screen is rebuilt while the game is in its ended phase.
    if (!TableMemory::shared().first_time(code_, TableMemory::Moment::GameOver, QString::number(game_))) return;
    const Net& net = Net::instance();
    // The progress message may not have come yet and is then empty; the view listens for it
    // itself.
    auto* view = new GameOverView(room_, net.my_id(), net.my_role(), progress_before_, progress_message_);
    game_over_ = view;
    if (hooks_.open_story) {
        // Opened over the window, which outlives this table too.
        QPointer<QWidget> host = window();
        // The opener can run after this screen is gone, so it holds a copy of the hook and a
        // guarded pointer to the window, and nothing of the screen.
        view->set_story_opener([open = hooks_.open_story, host](qint64 game) {
            if (host) open(game, host);
        });
    }
    // It outlives the table: the room may return to the lobby before the player is done with it.
    if (ShellAccess* shell = ShellAccess::find(this))
        shell->show_lasting(view);
    else
        UI::show_in(view, window());
}

// Serves both the first reveal and the tap on the role badge. A card that is already open is
// closed directly, without the tap guard, because the new one covers the table.
void GameScreen::open_reveal() {
    const QString role = Net::instance().my_role();
    if (role.isEmpty()) return;
    if (reveal_) reveal_->close_layer();
    reveal_ = new RoleReveal(role, layer_host_());
    show_layer_(reveal_);
}

void GameScreen::phase_banner_(const QString& text) {
    ++banners_;
    auto* banner = new BannerLabel(text, this);
    const int w = std::max(width(), 1);
    // The banner is as wide as the screen, so its text is centred when x is 0. At a width of 1000
    // it starts at 250, slides to 0 and later leaves towards -200.
    banner->setGeometry(int(0.25 * w), int(0.4 * height()), w, 60);
    banner->show();
    banner->raise();
    // The parts run one after another: 450 ms in (the fade takes 250 of them), a pause of 600 and
    // 350 out, 1400 ms together. The animations are children of the banner and go when it deletes
    // itself at the end.
    auto* all = new QSequentialAnimationGroup(banner);
    auto* in = new QParallelAnimationGroup(all);
    in->addAnimation(banner_fade(banner, 0.0, 1.0, 250, in));
    auto* slide = new QPropertyAnimation(banner, "pos", in);
    slide->setStartValue(banner->pos());
    slide->setEndValue(QPoint(0, banner->y()));
    slide->setDuration(450);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    all->addAnimation(in);
    all->addPause(600);
    auto* out = new QParallelAnimationGroup(all);
    out->addAnimation(banner_fade(banner, 1.0, 0.0, 350, out));
    auto* away = new QPropertyAnimation(banner, "pos", out);
    away->setStartValue(QPoint(0, banner->y()));
    away->setEndValue(QPoint(int(-0.2 * w), banner->y()));
    away->setDuration(350);
    all->addAnimation(out);
    connect(all, &QAbstractAnimation::finished, banner, &QObject::deleteLater);
    all->start();
}

void GameScreen::set_sky_(const QString& phase) {
    // update_room calls this with each record; the same phase keeps its sky.
    if (sky_->phase() == phase) return;
    if (sky_->phase().isEmpty()) {
        // The first sky of the screen has nothing to fade from (and the shell fades the screen in).
        delete sky_;
        sky_ = new PhaseSky(phase, this);
        sky_->set_phase(phase);
        sky_->set_top_shade(0.5);
        sky_->setGeometry(rect());
        // A new child widget is placed on top of its siblings, so the sky has to be put back under
        // the table.
        sky_->stackUnder(content_);
        sky_->show();
        return;
    }
    // The new sky goes just above the old one, fades in, and the old one is then removed.
    if (old_sky_) delete old_sky_;
    old_sky_ = sky_;
    sky_ = new PhaseSky(phase, this);
    sky_->set_phase(phase);
    sky_->set_top_shade(0.5);
    sky_->setGeometry(rect());
    sky_->stackUnder(content_);
    // The old sky goes under the new one and not just under the content; above it, it would hide
    // the fade.
    old_sky_->stackUnder(sky_);
    sky_->show();
    auto* fade = new QPropertyAnimation(TransformEffect::of(sky_), "opacity", sky_);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(900);
    QPointer<PhaseSky> fading(sky_);
    connect(fade, &QAbstractAnimation::finished, this, [this, fading] {
        if (old_sky_) old_sky_->deleteLater();
        // The effect is needed for the fade alone and is taken off afterwards, as a lasting one
        // would get in the way when the whole screen is faded.
        if (fading) TransformEffect::drop_when_at_rest(fading);
    });
    TransformEffect::of(sky_)->set_opacity(0.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void GameScreen::fill_role_badge_() {
    const QString role = Net::instance().my_role();
    // Most records do not change the role, and the badge with its button is then left as it is.
    if (role == badge_role_) return;
    badge_role_ = role;
    // Just the direct children are listed: deleting them deletes what is inside them, so a
    // recursive list would hold pointers to widgets already gone.
    qDeleteAll(badge_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    if (role.isEmpty()) return;
    QWidget* picture = role_picture(role, QSize(52, 70));
    picture->setParent(badge_);
    // The picture is for show; the flat button laid over it takes the tap.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->show();
    KitButton::Look look;
    look.flat = true;
    auto* open = new KitButton(QString(), look, badge_);
    open->setObjectName(QStringLiteral("role_badge_button"));
    open->setFlat(true);
    open->setGeometry(badge_->rect());
    open->show();
    connect(open, &QPushButton::clicked, this, &GameScreen::open_reveal);
}

// Gathers the news as a list of strings first and touches the widgets only if that list differs
// from the one shown. The prefixes "ended:" and "own:" mark the two special lines, and they also
// make a change of kind count as a difference. The hint is compared and updated separately.
void GameScreen::fill_news_() {
    const Loc& loc = Loc::instance();
    const QString phase = RoomState::phase(room_, QString());
    QStringList lines;
    QList<bool> checks;
    if (phase == QLatin1String("ended")) lines << QStringLiteral("ended:") + RoomState::winner(room_);
    for (const table_rules::NewsLine& line : table_rules::news_lines(room_)) {
        lines << (line.name.isEmpty() ? loc.t(line.key) : gt::text_for(line.key, line.gender, {line.name}));
        // One entry for each ordinary news line; the ended and own lines add none.
        checks << line.check;
    }
    const table_rules::NewsLine own = table_rules::own_move(room_, Net::instance().my_role());
    if (!own.key.isEmpty())
        lines << QStringLiteral("own:") + (own.name.isEmpty() ? loc.t(own.key) : loc.t(own.key, {own.name}));
    const QString hint = table_rules::hint_key(room_, Net::instance().my_role());
    if (hint != hint_key_) {
        hint_key_ = hint;
        hint_->setText(hint.isEmpty() ? QString() : gt::text_for(hint, Net::instance().gender()));
        hint_->setVisible(!hint.isEmpty());
    }
    if (lines == news_) return;
    news_ = lines;
    while (QLayoutItem* item = news_lines_->takeAt(0)) {
        // takeAt hands over the layout item but leaves its widget alive, so both are deleted.
        delete item->widget();
        delete item;
    }
    // Counts ordinary lines alone, to stay in step with checks. For the list ended, A, B, own, the
    // loop reads entry 0 for A and entry 1 for B.
    int check_index = 0;
    for (const QString& line : std::as_const(lines)) {
        if (line.startsWith(QStringLiteral("ended:"))) {
            const QString winner = RoomState::winner(room_);
            auto* title = UI::ornament_title(loc.t(QStringLiteral("win_") + winner), 22,
                                             winner == QLatin1String("mafia") ? UI::CRIMSON : UI::TEXT);
            title->setObjectName(QStringLiteral("win_title"));
            news_lines_->addWidget(title);
            news_lines_->addWidget(UI::label(loc.t(QStringLiteral("back_soon")), 12, UI::MUTED));
            KitButton* add = UI::icon_button(QStringLiteral("friends"), loc.t(QStringLiteral("add_players")),
                                             QStringLiteral("primary"), 18);
            add->setObjectName(QStringLiteral("add_players"));
            add->setMinimumWidth(170);
            connect(add, &QPushButton::clicked, this,
                    [this] { open_hook_(hooks_.open_players, "players sheet"); });
            news_lines_->addWidget(add);
            continue;
        }
        if (line.startsWith(QStringLiteral("own:"))) {
            // The player's own pick or vote, unmistakable among the news.
            auto* label = UI::label(line.mid(4), 15, UI::ACCENT);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
            label->setObjectName(QStringLiteral("own_move"));
            news_lines_->addWidget(label);
            continue;
        }
        const bool check = checks.value(check_index++);
        auto* label = UI::label(line, check ? 12 : 14, check ? UI::SILVER : UI::TEXT);
        // News can contain player names, which are shown as typed and not read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setObjectName(check ? QStringLiteral("news_check") : QStringLiteral("news_line"));
        news_lines_->addWidget(label);
    }
}

void GameScreen::fill_seats_() {
    const table_rules::Viewer viewer = viewer_();
    // Decides which seats look pickable now; a tap works the mode out again from the record of
    // that moment.
    mode_ = table_rules::pick_mode(room_, viewer);
    const QString phase = RoomState::phase(room_, QString());
    const QString speaker = RoomState::turn_speaker(room_);
    const QString target = RoomState::my_target(room_);
    const QString vote = RoomState::my_vote(room_);
    const Loc& loc = Loc::instance();

    const bool rtl = loc.is_rtl();
    std::vector<SeatGrid::SeatSpec> specs;
    QSet<QString> keys;
    const QJsonArray players = RoomState::players(room_);
    for (int i = 0; i < players.size(); ++i) {
        const QJsonObject entry = players.at(i).toObject();
        const QString id = RoomState::id_of(entry);
        SeatGrid::SeatSpec spec;
        // Ids are unique in a sound record; a repeated or empty one still gets its own seat.
        spec.key = id.isEmpty() || keys.contains(id) ? QStringLiteral("%1#%2").arg(id).arg(i) : id;
        // The key actually used is recorded, so of two entries with the same id the first keeps
        // the plain id and the second gets the id with its index, such as "x#4".
        keys.insert(spec.key);
        spec.entry = entry;
        const bool own = !id.isEmpty() && id == viewer.my_id;
        spec.look.number = i + 1;
        spec.look.name = RoomState::name_of_entry(entry);
        spec.look.own = own;
        spec.look.alive = RoomState::alive_of(entry);
        spec.look.muted = RoomState::muted_of(entry);
        spec.look.practice = RoomState::bot_of(entry);
        const QString role = RoomState::role_of(entry);
        // The player's own role is left off their seat; the badge in the side panel shows it.
        spec.look.role_mark = own ? QString() : role;
        const QString badge = table_rules::seat_badge_key(room_, entry, viewer);
        spec.look.badge = badge.isEmpty() ? QString() : gt::text_for(badge, RoomState::gender_of(entry));
        spec.highlighted = phase == QLatin1String("day") && !id.isEmpty() && id == speaker;
        // An empty target or vote means no choice has been made, and must not match an entry whose
        // id is empty.
        spec.selected = !id.isEmpty() && (id == target || id == vote);
        spec.look.country = RoomState::country_of(entry);
        spec.look.rtl = rtl;
        spec.look.ring = table_rules::seat_ring(room_, entry);
        spec.pickable = table_rules::can_pick(mode_, entry, viewer);
        specs.push_back(spec);
    }
    grid_->show_seats(specs, Loc::instance().is_rtl());
    // The number of seats may have changed, so the grid is fitted and centred again.
    fit_grid_();
}

void GameScreen::on_seat_tapped_(const QString& id) {
    if (table_guarded_()) return;
    // Decided at the release, from the newest record.
    const QJsonObject entry = RoomState::entry_of(room_, id);
    // A player who has left the record since the seat was drawn is ignored, as is a made-up seat
    // key.
    if (entry.isEmpty()) return;
    const table_rules::Viewer viewer = viewer_();
    const PickMode mode = table_rules::pick_mode(room_, viewer);
    // Picking for a night action and voting share one path and differ in the message's t. can_pick
    // is asked again here, because the seat may have been drawn from an older record.
    if ((mode == PickMode::Act || mode == PickMode::Vote) && table_rules::can_pick(mode, entry, viewer)) {
        send_({{QStringLiteral("t"), mode == PickMode::Vote ? QStringLiteral("vote") : QStringLiteral("act")},
               {QStringLiteral("target"), id}});
    } else if (mode == PickMode::Turn && RoomState::alive_of(entry)) {
        // In the turn mode a tap on a living player's seat asks the server to select that player
        // for the turn.
        send_({{QStringLiteral("t"), QStringLiteral("turn")},
               {QStringLiteral("action"), QStringLiteral("select")},
               {QStringLiteral("target"), id}});
    }
}

// Handles both the Return key and the send button. Text of nothing but spaces is not sent and
// stays in the field.
void GameScreen::send_chat_() {
    const QString text = field_->text().trimmed();
    if (text.isEmpty() || !field_->isEnabled()) return;
    // Trimming comes before the cut, so outer spaces do not use up the limit. The line is not
    // added to the chat here; that happens when a chat message arrives.
    send_({{QStringLiteral("t"), QStringLiteral("chat")},
           {QStringLiteral("text"), table_rules::cut_to_code_points(text, table_rules::CHAT_MAX)}});
    field_->clear();
}

void GameScreen::send_(const QJsonObject& message) {
    Net::instance().send(message);
}

// Hooks are optional: without one the tap opens nothing and leaves a line in the log saying what
// was asked for.
void GameScreen::open_hook_(const std::function<void(QWidget*)>& hook, const char* what) {
    if (hook)
        hook(this);
    else
        Log::info(QStringLiteral("game screen: no %1 in this build").arg(QLatin1String(what)));
}

void GameScreen::on_message_(const QJsonObject& message) {
    // A screen the shell has put away (fading out under the next one) no longer takes part.
    if (isHidden()) return;
    const QString type = message.value(QStringLiteral("t")).toString();
    if (type == QLatin1String("progress")) {
        // Kept for the game-over view in case it opens after this message. A record from before
        // the end clears it again in update_room.
        progress_message_ = message;
    } else if (type == QLatin1String("chat")) {
        // The history is moved to this room and game before the line is added, so that a later
        // replay in start_chat_ finds it in the right place.
        ChatHistory::shared().enter(code_, game_);
        ChatHistory::shared().add(message);
        chat_->add_line(message);
    } else if (type == QLatin1String("react")) {
        const int e = table_rules::reaction_index(message);
        // A negative index stands for a reaction that cannot be shown.
        if (e < 0) return;
        const QString from = message.value(QStringLiteral("from")).toString();
        if (from.isEmpty()) return;
        // The sender may have no seat here, and then nothing floats up.
        if (Seat* seat = grid_->seat(from)) Reactions::float_up(this, seat->avatar(), e);
    }
}

void GameScreen::on_frame() {
    const qint64 mono = time_.mono_ms();
    const QString phase = last_phase_;
    const qint64 deadline = RoomState::deadline(room_);
    // The time left is asked for with the monotonic time, so setting the device's clock between
    // records does not make the timer jump.
    const qint64 left = clock_.time_left(deadline, mono);
    const QString text = table_rules::timer_text(phase, deadline, left);
    const bool urgent = table_rules::timer_urgent(deadline, left);
    // This runs many times a second while the text changes far less often; the comparison spares
    // the label needless layout and painting.
    if (text != timer_text_) {
        timer_text_ = text;
        timer_->setText(text);
    }
    // The palette is changed just when the timer turns urgent or stops being so.
    if (urgent != timer_urgent_) {
        timer_urgent_ = urgent;
        QPalette pal = timer_->palette();
        pal.setColor(QPalette::WindowText, urgent ? UI::CRIMSON : UI::TEXT);
        timer_->setPalette(pal);
    }
    // The bar gets the server's time, the same scale as the turn's deadline.
    bar_->on_frame(clock_.server_now(mono));

    const Voice& voice = Voice::instance();
    for (Seat* seat : grid_->seats())
        seat->set_talking(voice.is_speaking(seat->id()));
    const bool available = voice.mic_available();
    // The crossed-out kind covers three cases: no microphone, muted by the player, or not allowed
    // to talk now. Just the first of them also disables the button below.
    const QString mic =
        !available || voice.muted() || !voice.can_talk() ? QStringLiteral("mic_off") : QStringLiteral("mic");
    if (mic_glyph_ && mic_glyph_->kind() != mic) mic_glyph_->set_kind(mic);
    // Without a microphone the button shows it cannot be used.
    if (mic_ && mic_->isEnabled() != available) mic_->setEnabled(available);
}
