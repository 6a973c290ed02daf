/*
 * Runs the application's window: it holds one current screen, swaps it with a short fade, and
 * keeps banners, cards, the toast and the reward reveal over it. start() loads the settings, shows
 * the intro and connects to the server last, once the handlers are in place. From then on messages
 * from Net choose the screen or raise a notification, reading the room and profile that Net holds.
 * Input passes through a filter on the native window, while a second filter on the application
 * hooks up new controls. on_frame() resizes the current screen around a soft keyboard.
 */
#include "app/shell.h"

#include "app/confirm_dialog.h"
#include "app/intro_screen.h"
#include "app/invitation_card.h"
#include "app/layer_stack.h"
#include "app/loading_screen.h"
#include "app/message_banner.h"
#include "app/progress_news.h"
#include "app/reconnect_banner.h"
#include "app/screen_veil.h"
#include "app/toast.h"
#include "audio/sound.h"
#include "diag/log.h"
#include "gloamtide/protocol.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/message.h"
#include "net/net.h"
#include "net/room_state.h"
#include "net/protocol_names.h"
#include "ui/animation_clock.h"
#include "ui/drag_scroll.h"
#include "ui/overlay.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <cmath>

using gt::ui::Overlay;
using gt::ui::UI;
using gt::msg::is;

namespace {

// Timeline of a screen change, counted from set_screen_(): the picture of the old screen is gone
// at 180 ms, the cover fades from 80 to 430 ms, and the new screen slides up 28 pixels from 80 to
// 530 ms.
constexpr int FADE_OUT_MS = 180;
constexpr int ENTER_DELAY_MS = 80;
constexpr int ENTER_FADE_MS = 350;
constexpr int ENTER_MOVE_MS = 450;
constexpr int ENTER_DROP = 28;
constexpr const char* WATCHED = "shell_watched";
constexpr const char* SILENT = "silent";

qint64 monotonic_ms() {
    // The clock starts at the first call, so a result means something only when compared with
    // another one. Being monotonic, it is not disturbed when the system time is changed.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

bool soft_keyboard_platform() {
#ifdef Q_OS_ANDROID
    return true;
#else
    return false;
#endif
}

QString name_of(const QJsonObject& m, QStringView key) {
    return Msg::str(Msg::object(m, key), u"name");
}

} // namespace

Shell::Shell(ScreenSet screens, QWidget* parent)
    : QWidget(parent)
    , screens_(std::move(screens))
    , has_vkb_(soft_keyboard_platform()) {
    setObjectName(QStringLiteral("Main"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The one stacking order of the window's layers, kept from now on (a child of the shell).
    new LayerStack(this);
    setFocusPolicy(Qt::StrongFocus);
    // Gives 0 when there is no input method or the keyboard is hidden; on_frame() takes a height
    // above 0 as an open keyboard.
    kb_probe_ = [] {
        QInputMethod* im = QGuiApplication::inputMethod();
        return im && im->isVisible() ? int(im->keyboardRectangle().height()) : 0;
    };
}

Shell::~Shell() {
    if (watching_) qApp->removeEventFilter(this);
    // The window's filter goes first: the window still sends events while the widget is taken
    // apart, and they must not reach a shell that is half gone.
    delete window_input_;
}

void Shell::start() {
    // A second call must do nothing: it would connect the signals again, and each message would
    // then be handled twice.
    if (started_) return;
    started_ = true;
    Net& net = Net::instance();
    Loc& loc = Loc::instance();
    // 1-2. Settings again, and the saved language (Arabic when it is none of ours).
    net.load_settings();
    loc.set_lang_silently(Loc::LANGS.contains(net.saved_lang()) ? net.saved_lang() : QString(Loc::DEFAULT_LANG));
    // 3. The root theme on the first installed family of the list.
    QFont base;
    base.setFamilies({UI::installed_family({"Cairo", "Noto Sans Arabic", "Segoe UI", "Tahoma", "Arial", "sans-serif"}),
                      UI::fallback_family()});
    UI::install_theme(this, base);
    // 4. The background that never takes the pointer.
    auto* bg = new QWidget(this);
    bg->setObjectName(QStringLiteral("shell_bg"));
    bg->setAttribute(Qt::WA_TransparentForMouseEvents);
    bg->setAutoFillBackground(true);
    QPalette pal = bg->palette();
    pal.setColor(QPalette::Window, UI::BG);
    bg->setPalette(pal);
    bg->setGeometry(rect());
    LayerStack::set_band(bg, LayerStack::Band::Backdrop);
    // 5-6.
    apply_direction_();
    banner_ = new ReconnectBanner(this);
    toast_ = new Toast(this);
    // 7.
    connect(&loc, &Loc::language_changed, this, &Shell::on_language_changed_);
    connect(&net, &Net::message, this, &Shell::on_message_);
    connect(&net, &Net::connection_changed, this, &Shell::on_connection_changed_);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        // Inactive is left out of the log. Of the states that remain, Active is written as
        // resumed, and both Hidden and Suspended as paused.
        if (state == Qt::ApplicationInactive) return;
        Log::info(QStringLiteral("app %1").arg(state == Qt::ApplicationActive ? "resumed" : "paused"));
    });
    // 8. The intro.
    show_intro_();
    // 9. Controls added from now on get their click and drag scrolling; the intro's do not.
    setProperty(WATCHED, true);
    for (QWidget* w : findChildren<QWidget*>())
        w->setProperty(WATCHED, true);
    qApp->installEventFilter(this);
    watching_ = true;
    // 10.
    net.connect_to_server();
}

// ---- screens -----------------------------------------------------------------------------------

void Shell::set_screen_(Screen* screen) {
    Log::info(QStringLiteral("screen: %1").arg(QString::fromLatin1(screen->metaObject()->className())));
    // A change while the last one still fades: its layers give way to this one's.
    for (ScreenVeil* veil : findChildren<ScreenVeil*>(QString(), Qt::FindDirectChildrenOnly))
        veil->deleteLater();
    ScreenVeil* outgoing = nullptr;
    if (Screen* old = current_) {
        // The old screen lives on for FADE_OUT_MS after this, so it must stop taking presses now,
        // and a field in it must give up the focus or typed keys would still go there.
        old->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (QWidget* focus = QApplication::focusWidget(); focus && old->isAncestorOf(focus)) focus->clearFocus();
        // The outgoing screen fades as a picture of itself; it is freed once the fade is over.
        outgoing = new ScreenVeil(old->grab(), this);
        outgoing->setGeometry(old->geometry());
        old->hide();
        // The guarded pointer turns the delayed deletion into nothing if the screen has already
        // been destroyed by then.
        QPointer<Screen> gone(old);
        gt::ui::AnimationClock::after(this, FADE_OUT_MS / 1000.0, [gone] {
            if (gone) gone->deleteLater();
        });
    }
    // Changes at once, before the animations run, so a late signal from the old screen can be told
    // apart by comparing its sender with current_.
    current_ = screen;
    LayerStack::set_band(screen, LayerStack::Band::Screen);
    screen->setParent(this);
    // The screen gets the height the keyboard leaves, and at least 1 pixel. With a window 800 high
    // and kb_offset_ at 300 it is 500 high; it starts at y = 28 and ends at y = 0.
    const QRect place(0, 0, width(), std::max(1, int(std::lround(height() - kb_offset_))));
    screen->setGeometry(place.translated(0, ENTER_DROP));
    screen->show();
    // The incoming screen rises into place while a cover of the background fades off it.
    auto* cover = new ScreenVeil(UI::BG, this);
    cover->setGeometry(rect());
    cover->show();
    cover->raise();
    cover->fade_out(ENTER_FADE_MS, ENTER_DELAY_MS, true);
    // Raised after the cover, so the old picture lies on top of it: the eye sees the old screen
    // fade into the background colour and then the new one come out of it.
    if (outgoing) {
        outgoing->show();
        outgoing->raise();
        outgoing->fade_out(FADE_OUT_MS, 0, false);
    }
    auto* move = new QPropertyAnimation(screen, "pos", screen);
    move->setDuration(ENTER_MOVE_MS);
    move->setStartValue(place.topLeft() + QPoint(0, ENTER_DROP));
    move->setEndValue(place.topLeft());
    move->setEasingCurve(QEasingCurve::OutCubic);
    gt::ui::AnimationClock::start_later(move, ENTER_DELAY_MS / 1000.0);
    // The new screen is drawn below the lasting layers and the notifications.
    raise_lasting_();
}

void Shell::show_intro_() {
    auto* intro = new IntroScreen;
    connect(intro, &Screen::finished, this, [this, intro] {
        // The intro can still emit finished while it waits to be deleted. Without this check that
        // would pull the player off a screen that a message has opened in the meantime.
        if (current_ == intro) show_loading();
    });
    set_screen_(intro);
}

void Shell::show_loading() {
    auto* loading = new LoadingScreen;
    connect(loading, &Screen::finished, this, [this, loading] {
        if (current_ == loading) show_after_loading_();
    });
    set_screen_(loading);
}

void Shell::show_after_loading_() {
    Net& net = Net::instance();
    if (!net.room().isEmpty())
        show_room();
    else if (net.profile_done())
        show_home();
    else
        show_welcome();
}

namespace {
// Returns void so that a caller can write `return missing(...)`. The caller then never reaches
// set_screen_(), and the current screen stays.
void missing(const char* which) {
    Log::warn(QStringLiteral("screen: %1 is not part of this build").arg(QLatin1String(which)));
}
} // namespace

void Shell::show_welcome() {
    if (!screens_.welcome) return missing("welcome");
    Screen* welcome = screens_.welcome();
    connect(welcome, &Screen::guest, this, &Shell::show_profile);
    set_screen_(welcome);
}

void Shell::show_profile() {
    if (!screens_.profile) return missing("profile set-up");
    Screen* profile = screens_.profile(Net::instance().profile_done());
    connect(profile, &Screen::done, this, &Shell::show_home);
    set_screen_(profile);
}

void Shell::show_home() {
    if (!screens_.home) return missing("home");
    set_screen_(screens_.home());
}

void Shell::show_room(bool rebuild) {
    const QJsonObject& room = Net::instance().room();
    const bool lobby = Msg::str(room, u"phase", QStringLiteral("lobby")) == QLatin1String("lobby");
    const Screen::Kind kind = lobby ? Screen::Kind::Lobby : Screen::Kind::Game;
    // A room message for the kind of screen already shown updates it in place, without a
    // transition or loss of its state. A room without a phase counts as a lobby. Passing rebuild
    // forces a new screen even when the kind is the same.
    if (current_ && current_->kind() == kind && !rebuild) {
        current_->update_room(room);
        return;
    }
    const auto& maker = lobby ? screens_.lobby : screens_.game;
    if (!maker) return missing(lobby ? "lobby" : "game");
    Screen* screen = maker();
    set_screen_(screen);
    // Filled after set_screen_(), so the screen already has its parent, its size and its place as
    // current_ when the room data arrives.
    screen->update_room(room);
}

void Shell::open_chat(const QJsonObject& friend_entry) {
    if (!screens_.chat) return missing("chat");
    QWidget* sheet = screens_.chat(friend_entry);
    // The home screen is offered the sheet first, as a page under its friends tab. When it answers
    // false, or another screen is current, the same sheet is shown over the current screen, or
    // over the shell if there is none.
    if (current_ && current_->kind() == Screen::Kind::Home && current_->open_sub(QStringLiteral("friends"), sheet))
        return;
    UI::show_in(sheet, current_ ? static_cast<QWidget*>(current_) : this);
}

void Shell::apply_direction_() {
    setLayoutDirection(Loc::instance().is_rtl() ? Qt::RightToLeft : Qt::LeftToRight);
}

void Shell::on_language_changed_() {
    Net& net = Net::instance();
    net.save_settings();
    apply_direction_();
    if (banner_) banner_->refresh_text();
    // Screens are built anew in the new language; the reconnect banner alone has its text
    // refreshed. In a room this needs show_room(true), because without the flag a screen of the
    // same kind would merely receive update_room().
    if (in_room() && !net.room().isEmpty()) {
        show_room(true);
        return;
    }
    // A player without a profile chooses the language on the welcome screen, and stays there.
    if (current_ && current_->kind() == Screen::Kind::Welcome) {
        show_welcome();
        return;
    }
    // The old home is about to be replaced, so its tab is put in a member of the class, which
    // outlives the object.
    if (current_ && current_->kind() == Screen::Kind::Home) Screen::keep_tab = current_->tab();
    show_home();
}

// ---- the back request ----------------------------------------------------------------------------

void Shell::back_request() {
    // A reveal catches every press: the back request is its alone.
    if (reveal_) {
        if (auto* overlay = qobject_cast<Overlay*>(reveal_.data())) overlay->close_overlay();
        return;
    }
    if (Overlay::close_top(this)) return;
    Net& net = Net::instance();
    // The order of these cases matters. Someone who is only watching leaves the room at once,
    // while a player falls through to the next case and is asked first.
    if (in_room() && gt::RoomState::watching(net.room())) {
        net.leave_room();
        return;
    }
    if (in_room()) {
        ConfirmDialog::open_in(current_,
                               ConfirmDialog::leave([] { Net::instance().leave_room(); }, net.gender()));
        return;
    }
    const bool home = current_ && current_->kind() == Screen::Kind::Home;
    if (home && current_->go_back()) return;
    const bool opening = current_ && (current_->kind() == Screen::Kind::Intro || current_->kind() == Screen::Kind::Loading);
    if (home || !net.profile_done()) {
        // Over an opening screen the question stays while the opening makes way for the next one.
        quit_dialog_(opening ? static_cast<QWidget*>(this) : current_.data());
        return;
    }
    // Reached during the intro or loading with a finished profile: the request is dropped, since
    // going on would open home before the opening has ended. Without a profile the branch above
    // has already asked about quitting.
    if (opening) return;
    show_home();
}

void Shell::quit_dialog_(QWidget* host) {
    const Loc& loc = Loc::instance();
    if (!host) host = this;
    ConfirmDialog::open_in(
        host, new ConfirmDialog(loc.t(QStringLiteral("quit_title")),
                                gt::text_for(QStringLiteral("quit_message"), Net::instance().gender()),
                                loc.t(QStringLiteral("stay")), loc.t(QStringLiteral("quit")),
                                [] { QCoreApplication::quit(); }));
}

// ---- notifications -------------------------------------------------------------------------------

void Shell::toast(const QString& text) {
    if (!toast_) toast_ = new Toast(this);
    toast_->show_text(text);
}

void Shell::update_banner_() {
    const Net& net = Net::instance();
    // Runs for each message, so the banner follows the state Net reports then. This rule is
    // broader than the one in on_connection_changed_(): here a missing connection is enough, with
    // or without a profile or a room.
    if (banner_) banner_->set_shown(net.reconnecting() || !net.connected());
}

void Shell::on_message_(const QJsonObject& m) {
    update_banner_();
    Net& net = Net::instance();
    const Loc& loc = Loc::instance();
    const QString t = Msg::type(m);
    if (is(t, gt::msg::ROOM) || is(t, gt::msg::ROLE)) {
        // The room held by Net decides, not the message: when it is empty there is nothing to show
        // and the current screen stays.
        if (!net.room().isEmpty()) show_room();
    } else if (is(t, gt::msg::LEFT)) {
        if (Msg::flag(m, u"lost")) toast(gt::text_for(QStringLiteral("connection_lost"), net.gender()));
        show_home();
    } else if (is(t, gt::msg::ERROR)) {
        toast(error_text(m));
    } else if (is(t, gt::msg::ACCOUNT_DELETED)) {
        // Comes before the new screen and the toast, so that dialogs, cards and rewards belonging
        // to the old account are not left over what follows.
        forget_account_layers_();
        toast(loc.t(QStringLiteral("account_deleted")));
        show_profile();
    } else if (is(t, gt::msg::ACCOUNT_RESTORE)) {
        forget_account_layers_();
        toast(loc.t(QStringLiteral("account_restored")));
        show_home();
    } else if (is(t, gt::msg::PROGRESS)) {
        on_progress_(m);
    } else if (is(t, gt::msg::LINKED)) {
        toast(loc.t(QStringLiteral("google_linked")));
        if (!net.profile_done() && current_ && current_->kind() == Screen::Kind::Welcome) show_profile();
    } else if (is(t, gt::msg::LINK_FAILED)) {
        const QString text = error_text(m, QStringLiteral("google_failed"));
        toast(text);
        if (current_ && current_->kind() == Screen::Kind::Welcome) current_->failed(text);
    } else if (is(t, gt::msg::FRIEND_REQ)) {
        toast(loc.t(QStringLiteral("friend_request_from"), {name_of(m, u"from")}));
    } else if (is(t, gt::msg::INVITE) || is(t, gt::msg::JOIN_REQUEST) || is(t, gt::msg::JOIN_ASK_HOST) ||
               is(t, gt::msg::INVITE_ASK)) {
        invitation_card_(m);
    } else if (is(t, gt::msg::JOIN_REQUESTED)) {
        toast(loc.t(Msg::flag(m, u"host") ? QStringLiteral("join_requested_host") : QStringLiteral("join_requested")));
    } else if (is(t, gt::msg::INVITE_PENDING)) {
        toast(loc.t(QStringLiteral("invite_pending")));
    } else if (is(t, gt::msg::BLOCKED_HERE)) {
        ConfirmDialog::open_in(this, new ConfirmDialog(loc.t(QStringLiteral("blocked_here_title")),
                                                       loc.t(QStringLiteral("blocked_here"),
                                                             {Msg::strings(m, u"names").join(QStringLiteral(", "))}),
                                                       loc.t(QStringLiteral("stay")), loc.t(QStringLiteral("leave_game")),
                                                       [] { Net::instance().leave_room(); }));
    } else if (is(t, gt::msg::MSG)) {
        const QJsonObject chat = Msg::object(m, u"m");
        const QString sender = Msg::str(chat, u"sender");
        // No banner for a message without a sender, for the player's own message, or for one from
        // the friend whose chat is open. For the rest, the previous banner is removed first, so
        // one is shown at a time.
        if (sender.isEmpty() || sender == net.account() || sender == net.open_chat()) return;
        if (msg_banner_) msg_banner_->remove_now();
        Sound::instance().play(QStringLiteral("notify"));
        msg_banner_ = new MessageBanner(MessageBanner::friend_for(net.friends(), sender), chat,
                                        [this](const QJsonObject& entry) { open_chat(entry); }, this);
    }
}

void Shell::invitation_card_(const QJsonObject& m) {
    const Loc& loc = Loc::instance();
    const QString t = Msg::type(m);
    const QJsonObject from = Msg::object(m, u"from");
    const QString from_id = Msg::str(from, u"id");
    const QString from_name = Msg::str(from, u"name");
    // The sentence's subject is the one the message comes from.
    const QString from_gender = Msg::str(from, u"gender");
    auto send = [](QJsonObject message) { Net::instance().send(std::move(message)); };
    // An invitation differs from the other three kinds: accepting joins by the room code, and
    // declining sends nothing, hence the null action.
    if (is(t, gt::msg::INVITE)) {
        const QString code = Msg::str(m, u"code");
        new InvitationCard(
            from, gt::text_for(QStringLiteral("invites_you"), from_gender, {from_name}),
            loc.t(QStringLiteral("join")),
            [send, code] {
                send({{"t", gt::msg::q(gt::msg::JOIN)}, {"code", code}});
            },
            nullptr, this);
        return;
    }
    QString text;
    QString answer;
    // These defaults suit the two join questions, which are answered with the id of the person
    // asking. The invite question, the last kind on_message_() passes here, is answered with the
    // id of the invited person under `to`.
    QString field = QStringLiteral("from");
    QString target = from_id;
    if (is(t, gt::msg::JOIN_REQUEST)) {
        text = gt::text_for(QStringLiteral("wants_to_join"), from_gender, {from_name});
        answer = gt::msg::q(gt::msg::JOIN_ANSWER);
    } else if (is(t, gt::msg::JOIN_ASK_HOST)) {
        // `via` is the friend's name itself, not a person object.
        text = gt::text_for(QStringLiteral("host_join_ask"), from_gender, {from_name, Msg::str(m, u"via")});
        answer = gt::msg::q(gt::msg::HOST_ANSWER);
    } else {
        text = gt::text_for(QStringLiteral("host_invite_ask"), from_gender, {from_name, name_of(m, u"to")});
        answer = gt::msg::q(gt::msg::INVITE_ANSWER);
        field = QStringLiteral("to");
        target = Msg::str(Msg::object(m, u"to"), u"id");
    }
    // Holds copies, since the card is answered long after this function has returned. For an
    // invite question about a person with id 42, accepting sends the INVITE_ANSWER type with `to`
    // set to 42 and `accept` true.
    auto reply = [send, answer, field, target](bool accept) {
        send({{"t", answer}, {field, target}, {"accept", accept}});
    };
    new InvitationCard(from, text, loc.t(QStringLiteral("accept")), [reply] { reply(true); },
                       [reply] { reply(false); }, this);
}

void Shell::on_connection_changed_(bool ok) {
    const Net& net = Net::instance();
    if (banner_) banner_->set_shown(net.reconnecting() || (!ok && net.profile_done() && !in_room()));
    if (!ok && !net.reconnecting() && in_room()) {
        toast(gt::text_for(QStringLiteral("connection_lost"), net.gender()));
        show_home();
    }
}

void Shell::on_progress_(const QJsonObject& m) {
    const ProgressNews news = ProgressNews::of(m);
    // The end of a game shows the same news itself: a toast then would only cover its buttons.
    if (!news.toast.isEmpty()) {
        // There is room for one waiting toast: a newer one replaces it. show_lasting() shows it
        // once the last lasting layer has been destroyed.
        if (lasting_open_())
            pending_toast_ = news.toast;
        else
            toast(news.toast);
    }
    if (news.reveal.isEmpty()) return;
    for (const QJsonValue& item : news.reveal)
        pending_reveal_.append(item);
    // Each batch of rewards restarts the wait. If a second message comes before the first timer
    // ends, that timer holds 1 while the counter is 2 and does nothing; the second timer then
    // opens one reveal with the rewards of both.
    const int wait = ++reveal_wait_;
    gt::ui::AnimationClock::after(this, REVEAL_AFTER_MS / 1000.0, [this, wait] {
        if (wait == reveal_wait_) open_reveal_();
    });
}

void Shell::open_reveal_() {
    // The reveal waits for a lasting layer (the end of a game) to be closed.
    if (lasting_open_()) return;
    // Taken out of the member before use, so the same rewards cannot be shown twice. The return
    // above leaves them in place for the call made when the lasting layer is gone.
    const QJsonArray items = pending_reveal_;
    pending_reveal_ = {};
    if (items.isEmpty()) return;
    // Rewards that arrive while a reveal is open join it instead of opening another one on top.
    if (reveal_ && screens_.reveal_add) {
        screens_.reveal_add(reveal_, items);
        return;
    }
    if (!screens_.reveal) {
        Log::info(QStringLiteral("reveal: %1 rewards (no reward reveal in this build)").arg(items.size()));
        return;
    }
    reveal_ = screens_.reveal(items);
    LayerStack::set_band(reveal_, LayerStack::Band::Reveal);
    reveal_->setParent(this);
    reveal_->setGeometry(rect());
    reveal_->show();
    reveal_->setFocus();
}

void Shell::show_lasting(QWidget* layer) {
    lasting_.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
    lasting_.append(layer);
    layer->setParent(this);
    layer->setGeometry(rect());
    layer->show();
    connect(layer, &QObject::destroyed, this, [this] {
        // Waits for the next turn of the event loop, because the toast and the reveal add children
        // to the shell and the layer is still being destroyed when this signal comes. If another
        // lasting layer is open, its own destruction repeats the check.
        QTimer::singleShot(0, this, [this] {
            if (lasting_open_()) return;
            if (!pending_toast_.isEmpty()) toast(std::exchange(pending_toast_, {}));
            open_reveal_();
        });
    });
    raise_lasting_();
}

bool Shell::lasting_open_() const {
    for (const QPointer<QWidget>& layer : lasting_)
        if (layer && !Overlay::is_closing(layer)) return true;
    return false;
}

void Shell::raise_lasting_() {
    // Above the screens and the overlays that came before them; the stack keeps cards, banners, the
    // toast and the reveal above the overlays' band.
    for (const QPointer<QWidget>& layer : std::as_const(lasting_))
        if (layer) layer->raise();
}

void Shell::forget_account_layers_() {
    Overlay::close_all(this);
    InvitationCard::remove_all(this);
    if (msg_banner_) msg_banner_->remove_now();
    if (reveal_) Overlay::remove(reveal_);
    reveal_ = nullptr;
    pending_reveal_ = {};
    // Makes any running reveal timer out of date, so it cannot open a reveal after the account has
    // changed.
    ++reveal_wait_;
}

// ---- input ---------------------------------------------------------------------------------------

bool Shell::swallow_double_tap_(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // Qt sends a double click after the second press (and, with some sources, after its release);
    // QWidget treats it as one more press, so it goes with the swallowed press.
    if (type == QEvent::MouseButtonDblClick) return last_press_swallowed_;
    if (type == QEvent::MouseButtonRelease) {
        // A release shares the fate of its press, so controls never get half a click. This flag
        // ends here, while last_press_swallowed_ lasts until the next press because a double click
        // may follow the release.
        const bool swallow = swallowing_;
        swallowing_ = false;
        return swallow;
    }
    const qint64 now = monotonic_ms();
    const QPointF pos = mouse->position();
    const double distance = std::hypot(pos.x() - last_tap_pos_.x(), pos.y() - last_tap_pos_.y());
    // Both limits must hold, so quick taps on two distant buttons both count. A swallowed press
    // does not move the reference: with taps at 0, 0.6 and 1.2 times DOUBLE_TAP_MS on one spot,
    // the second is swallowed and the third passes, being measured from the first.
    if (now - last_tap_ms_ < DOUBLE_TAP_MS && distance < DOUBLE_TAP_PX) {
        swallowing_ = true;
        last_press_swallowed_ = true;
        return true;
    }
    swallowing_ = false;
    last_press_swallowed_ = false;
    last_tap_ms_ = now;
    last_tap_pos_ = pos;
    return false;
}

void Shell::watch_(QObject* object) {
    auto* control = qobject_cast<QWidget*>(object);
    // A control outside the shell's tree is left unmarked, so a later Show can still hook it. The
    // mark keeps one that gets both Polish and Show from being connected twice, which would double
    // its click sound.
    if (!control || control->property(WATCHED).toBool() || !isAncestorOf(control)) return;
    control->setProperty(WATCHED, true);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::pressed, button, [button] {
            // The property is read at each press, so a button can be silenced or given its sound
            // back after it has been hooked.
            if (!button->property(SILENT).toBool()) Sound::instance().play(QStringLiteral("click"));
        });
    } else if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
        if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPointer<QAbstractScrollArea> alive(area);
        // Attaching waits for the event loop, since the area is still in the middle of its own
        // Polish or Show here.
        QTimer::singleShot(0, area, [alive] {
            if (alive) gt::ui::DragScroll::attach(alive);
        });
    }
}

// The window's own input, seen once per event before any control: the shell is also an
// application-wide filter (for new controls), which sees the same events again.
class Shell::WindowInput : public QObject {
public:
    explicit WindowInput(Shell* shell)
        : QObject(shell)
        , shell_(shell) {}
    bool eventFilter(QObject*, QEvent* event) override { return shell_->window_event_(event); }

private:
    Shell* shell_;
};

bool Shell::window_event_(QEvent* event) {
    // Returning true stops the event at the native window, before Qt passes it to a widget.
    if (swallow_double_tap_(event)) return true;
    if (gt::ui::DragScroll::dispatch(window()->windowHandle(), event)) return true;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Caught ahead of the focused widget, so a text field or dialog never sees these key
        // presses; closing it goes through back_request().
        if (key == Qt::Key_Escape || key == Qt::Key_Back) {
            back_request();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::BackButton) {
        back_request();
        return true;
    }
    return false;
}

bool Shell::eventFilter(QObject* watched, QEvent* event) {
    // A control is polished once, and a scroll area polishes its content when it gets it, which
    // may be before the content is anywhere near the shell: such a control is hooked when it is
    // first shown under the shell instead.
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) watch_(watched);
    return false;
}

bool Shell::event(QEvent* event) {
    // The double-tap filter sits on the window itself, which exists once the shell is shown.
    if (event->type() == QEvent::Show && !window_filtered_ && window()->windowHandle()) {
        window_filtered_ = true;
        window_input_ = new WindowInput(this);
        window()->windowHandle()->installEventFilter(window_input_);
        // Drag scrolling sees what the double-tap filter lets through, in this order.
        gt::ui::DragScroll::set_dispatched_by_owner(true);
    }
    return QWidget::event(event);
}

// ---- layout and frames -----------------------------------------------------------------------------

void Shell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (auto* bg = findChild<QWidget*>(QStringLiteral("shell_bg"), Qt::FindDirectChildrenOnly)) bg->setGeometry(rect());
    // Uses the current keyboard offset, so turning or resizing the window with the keyboard open
    // does not push the screen under it.
    if (current_) current_->setGeometry(0, 0, width(), std::max(1, int(std::lround(height() - kb_offset_))));
    if (toast_) toast_->place();
    if (banner_) banner_->place();
    if (msg_banner_) msg_banner_->place();
    if (reveal_) reveal_->setGeometry(rect());
    InvitationCard::stack(this);
}

void Shell::set_keyboard_probe(std::function<int()> probe, bool has_keyboard) {
    // Probe and flag are replaced together: on_frame() does nothing unless both are set, and
    // outside Android the flag starts as false.
    kb_probe_ = std::move(probe);
    has_vkb_ = has_keyboard;
}

void Shell::on_frame(double dt) {
    if (!current_ || !has_vkb_ || !kb_probe_) return;
    const int px = kb_probe_();
    const bool open = px > 0;
    if (open != kb_was_open_) {
        kb_was_open_ = open;
        Log::info(QStringLiteral("keyboard %1 (%2 px)").arg(open ? "open" : "closed").arg(px));
    }
    const double window_px = std::max(1.0, height() * devicePixelRatioF());
    // Works out as px divided by the device pixel ratio. With 900 px, a height of 800 and a ratio
    // of 3, window_px is 2400 and the target 300. The lower bound on window_px avoids dividing by
    // zero in a window without height.
    const double target = open ? std::max(1.0, px * height() / window_px) : 0.0;
    // Covers a share of the remaining way that depends on the frame time: at 1/60 s it is about
    // 0.23, so the first step towards 300 is 70. The cap at 1 makes a frame longer than 1/14 s
    // land on the target instead of passing it.
    kb_offset_ += (target - kb_offset_) * std::min(1.0, 14.0 * dt);
    if (std::abs(kb_offset_ - target) < 0.5) kb_offset_ = target;
    // QRect::bottom() is one less than y plus height, hence the 1. The sum tested below is 0 when
    // the screen ends at the keyboard's top edge: 500 - 800 + 300. During the entrance y is not
    // yet 0, so the height is cut by y: at y = 28 it becomes 472.
    const double bottom = current_->geometry().bottom() + 1 - height();
    if (std::abs(bottom + kb_offset_) > 0.25)
        current_->setGeometry(current_->x(), current_->y(), width(),
                              std::max(1, int(std::lround(height() - kb_offset_)) - current_->y()));
}
