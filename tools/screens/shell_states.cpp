// The shell's own layers: intro, loading, toast, banners, invitation cards, message banner, a
// sheet with the drag-scroll indicator, and the confirmation dialogs.
#include "screen_rig.h"

#include "app/confirm_dialog.h"
#include "app/sheet.h"
#include "app/shell.h"
#include "loc/strings.h"
#include "net/net.h"
#include "ui/animation_clock.h"
#include "ui/ui.h"

#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using gt::ui::UI;

namespace {

// Runs one frame with every tween at its end, so a picture shows the state, not an entrance.
void settle(ScreenRig& rig) {
    // Two frames: Qt registers a new animation with its driver only at the next turn of events.
    gt::ui::AnimationClock::shared().set_instant(true);
    // ScreenRig::advance() turns this into exactly two frames. The first registers the animations,
    // the second carries them to their end.
    rig.advance(2.0 / 60.0);
    gt::ui::AnimationClock::shared().set_instant(false);
}

// The identity fields that the invitation and request messages carry under "from", "via" and "to".
QJsonObject person(const QString& id, const QString& name, const QString& gender) {
    return {{"id", id}, {"name", name}, {"gender", gender}};
}

// A sheet of a long list: the sheet frame and the drag-scroll indicator.
class ListSheet : public Sheet {
public:
    ListSheet()
        : Sheet(QStringLiteral("players_title")) {}
    // Null until build_() has run, so the states check it before they scroll.
    QScrollArea* area = nullptr;

protected:
    // Forty rows make the list taller than the window, so there is something to scroll. The
    // stretch of 1 gives the scroll area the height that the rest of the sheet leaves.
    void build_() override {
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        for (int i = 1; i <= 40; ++i)
            rows->addWidget(UI::label(QStringLiteral("%1  ·  %2").arg(i).arg(Loc::instance().t(QStringLiteral("players"))), 16));
        area = UI::scroll(content);
        col()->addWidget(area, 1);
    }
};

// Does not sign in, so it also serves the states that need no server. What a state adds after this
// call keeps its own entrance, because the settling is already over.
void loading_on(ScreenRig& rig) {
    rig.shell().show_loading();
    settle(rig);
}

// Signed in behind the loading screen, so that server messages arrive.
void online(ScreenRig& rig) {
    rig.sign_in();
    loading_on(rig);
}

// Leaves the player in a room behind the loading screen, still connected. The caller drops the
// connection afterwards, so that the banner's entrance falls after the settling. An empty player
// list is enough for the client to have a room.
void in_room_then_drop(ScreenRig& rig) {
    rig.sign_in();
    rig.say({{"t", "room"}, {"code", "QWRT"}, {"phase", "lobby"}, {"players", QJsonArray{}}});
    rig.shell().show_loading();
    settle(rig);
}

} // namespace

// Stores the setups for later. Since they run after this function has returned, whatever they need
// from it must be captured by value.
void shell_states(StateList& out) {
    // The setup is empty because the rig's constructor has already started the shell and run one
    // frame. Nothing settles here either, since the movement itself is what the seven moments
    // follow.
    out << ScreenState{"intro", "timeline", [](ScreenRig&) {}, {0.3, 1.0, 1.3, 2.0, 3.0, 3.8, 4.3}};

    // The same setup as "connect" below; the two differ in their moments alone, here directly
    // after the settling and there one and three seconds on.
    out << ScreenState{"loading", "assets", [](ScreenRig& rig) { loading_on(rig); }, {0.0}};
    out << ScreenState{"loading", "connect", [](ScreenRig& rig) { loading_on(rig); }, {1.0, 3.0}};
    out << ScreenState{"loading", "sign_in",
                       [](ScreenRig& rig) {
                           // Signs in by hand instead of through sign_in(), so that the exchange
                           // stops after the welcome. No "me" message follows with the progress
                           // record.
                           rig.make_profile();
                           loading_on(rig);
                           rig.say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok-1"}});
                       },
                       {1.5}};
    out << ScreenState{"loading", "ready",
                       [](ScreenRig& rig) {
                           // Without a finished profile sign_in() skips both the profile fields
                           // and the "me" message, leaving a connected player who has yet to fill
                           // them in.
                           rig.sign_in(false);
                           loading_on(rig);
                       },
                       {1.0}};

    out << ScreenState{"toast", "short",
                       [](ScreenRig& rig) {
                           loading_on(rig);
                           rig.shell().toast(Loc::instance().t(QStringLiteral("err_room_full")));
                       },
                       {0.5}};
    out << ScreenState{"toast", "long_clamped",
                       [](ScreenRig& rig) {
                           loading_on(rig);
                           // Three messages joined into one, to give the toast more text than a
                           // single error would, in the longer languages too.
                           rig.shell().toast(Loc::instance().t(QStringLiteral("err_banned")) + QStringLiteral(" — ") +
                                             Loc::instance().t(QStringLiteral("err_signed_in_elsewhere")) +
                                             QStringLiteral(" — ") + Loc::instance().t(QStringLiteral("err_storage_error")));
                       },
                       {0.5},
                       {"ru", "de"}};

    // This state and "offline" differ in one thing: here the connection is lost while the client
    // is in a room, there while it is in none.
    out << ScreenState{"banner", "reconnecting",
                       [](ScreenRig& rig) {
                           in_room_then_drop(rig);
                           rig.drop();
                       },
                       {0.2}};
    out << ScreenState{"banner", "offline",
                       [](ScreenRig& rig) {
                           rig.sign_in();
                           rig.shell().show_loading();
                           settle(rig);
                           // Dropped after the settling, so the 0.2 s moment is counted from the
                           // loss of the connection.
                           rig.drop();
                       },
                       {0.2}};

    // Both are locals of this function, which is why the setups below capture copies of them.
    const QJsonObject samir = person("acc-samir", "Samir", "m");
    const QJsonObject nour = person("acc-nour", "Nour", "f");
    // Two moments of one card: early, soon after it arrives, and once it has had a second to come
    // to rest. The loading screen is settled before the invitation is sent, so the early one is
    // not skipped.
    out << ScreenState{"cards", "invite",
                       [samir](ScreenRig& rig) {
                           online(rig);
                           rig.say({{"t", "invite"}, {"from", samir}, {"code", "KMPT"}});
                       },
                       {0.2, 1.0}};
    out << ScreenState{"cards", "join_request",
                       [samir](ScreenRig& rig) {
                           online(rig);
                           rig.say({{"t", "join_request"}, {"from", samir}});
                       },
                       {1.0}};
    // Carries two people: the one who wants to join and the one through whom the request comes.
    out << ScreenState{"cards", "join_ask_host",
                       [samir, nour](ScreenRig& rig) {
                           online(rig);
                           rig.say({{"t", "join_ask_host"}, {"from", samir}, {"via", nour}});
                       },
                       {1.0}};
    // Here too two people are named, but as sender and as the one to be invited, so the roles of
    // the pair are swapped against "join_ask_host".
    out << ScreenState{"cards", "invite_ask",
                       [samir, nour](ScreenRig& rig) {
                           online(rig);
                           rig.say({{"t", "invite_ask"}, {"from", nour}, {"to", samir}});
                       },
                       {1.0}};
    // Each say() runs a frame, so the three cards arrive one after another in this order and not
    // all at once. Three different kinds are used, so the stack shows cards of unlike content.
    out << ScreenState{"cards", "stacked",
                       [samir, nour](ScreenRig& rig) {
                           online(rig);
                           rig.say({{"t", "invite"}, {"from", samir}, {"code", "KMPT"}});
                           rig.say({{"t", "join_request"}, {"from", nour}});
                           rig.say({{"t", "invite_ask"}, {"from", nour}, {"to", samir}});
                       },
                       {1.0},
                       {"de"}};

    out << ScreenState{"message_banner", "text",
                       [samir](ScreenRig& rig) {
                           rig.sign_in();
                           // The friend list goes in before the message, which names its sender by
                           // account id alone; the name and portrait are in this list.
                           rig.say({{"t", "friends"},
                                    {"list", QJsonArray{QJsonObject{{"id", "acc-samir"}, {"name", "Samir"}, {"gender", "m"},
                                                                    {"status", "friend"}, {"avatar", 3}}}}});
                           rig.shell().show_loading();
                           settle(rig);
                           rig.say({{"t", "msg"},
                                    {"m", QJsonObject{{"id", 7}, {"sender", "acc-samir"}, {"receiver", "me"},
                                                      {"body", "Are you coming to the table tonight? We need a detective "
                                                               "who can keep a secret for once"}}}});
                       },
                       {0.1, 0.6}};
    // The opposite case to "text": no friend list is sent, so the sender's account is unknown to
    // the client, and the body is empty with the image mark set.
    out << ScreenState{"message_banner", "picture",
                       [](ScreenRig& rig) {
                           rig.sign_in();
                           rig.shell().show_loading();
                           settle(rig);
                           rig.say({{"t", "msg"},
                                    {"m", QJsonObject{{"id", 8}, {"sender", "acc-unknown"}, {"body", ""}, {"image", true}}}});
                       },
                       {0.6}};

    out << ScreenState{"sheet", "list_and_indicator",
                       [](ScreenRig& rig) {
                           loading_on(rig);
                           auto* sheet = new ListSheet;
                           Sheet::show_over(sheet, rig.shell().current());
                           // Lays the sheet out before the scrolling below. A scroll bar clamps
                           // its value to its range, so setting 400 before the rows have a height
                           // would leave the list at the top.
                           settle(rig);
                           // A short run at normal speed between opening and scrolling. The
                           // moments are counted from the scroll, so they follow the indicator
                           // from soon after it to more than a second later.
                           rig.advance(0.1);
                           if (sheet->area) sheet->area->verticalScrollBar()->setValue(400);
                       },
                       {0.1, 0.75, 1.2}};
    // Where a list with a hidden bar fades: only below at its start, only above at its end.
    for (const bool at_end : {false, true})
        out << ScreenState{"sheet", at_end ? "list_at_end" : "list_at_start",
                           [at_end](ScreenRig& rig) {
                               // `at_end` is copied into each setup, so the two passes of the loop
                               // give two independent states. The start needs no scrolling; the
                               // end reads the bar's maximum, which is right only after the
                               // settling above.
                               loading_on(rig);
                               auto* sheet = new ListSheet;
                               Sheet::show_over(sheet, rig.shell().current());
                               settle(rig);
                               if (at_end && sheet->area)
                                   sheet->area->verticalScrollBar()->setValue(sheet->area->verticalScrollBar()->maximum());
                           },
                           {1.5}};
    // The window's layer order: a card, a toast and the offline banner that come during a reward
    // reveal lie under its dim, where they cannot be pressed.
    out << ScreenState{"layers", "under_the_reveal",
                       [](ScreenRig& rig) {
                           // Must be signed in, since both the reward and the invitation arrive as
                           // server messages.
                           online(rig);
                           rig.say({{"t", "progress"}, {"new_frames", QJsonArray{"bronze"}}});
                           // Waits out the shell's own delay, taken from its constant so that the
                           // two stay in step, plus a tenth of a second. Without the wait the card
                           // and the toast would come before the reveal, and the picture would not
                           // test the order.
                           rig.advance(Shell::REVEAL_AFTER_MS / 1000.0 + 0.1);
                           rig.say({{"t", "invite"}, {"from", person("acc-samir", "Samir", "m")}, {"code", "KMPT"}});
                           rig.shell().toast(Loc::instance().t("invite_pending"));
                           // Comes last because it closes the wire that say() feeds, and the
                           // invitation has to get through first.
                           rig.drop();
                       },
                       {1.0}};

    out << ScreenState{"dialog", "leave",
                       [](ScreenRig& rig) {
                           loading_on(rig);
                           // The action is empty, as the state pictures the dialog and presses
                           // none of its buttons. The first moment catches the dialog soon after
                           // it opens, the second later on.
                           ConfirmDialog::open_in(rig.shell().current(), ConfirmDialog::leave([] {}));
                       },
                       {0.1, 0.6},
                       {"ru", "de"}};
    out << ScreenState{"dialog", "quit",
                       [](ScreenRig& rig) {
                           loading_on(rig);
                           const Loc& loc = Loc::instance();
                           // Built from the texts directly, where "leave" uses a ready-made
                           // dialog. The texts are read when the setup runs, so they come in the
                           // language of that rig.
                           ConfirmDialog::open_in(rig.shell().current(),
                                                  new ConfirmDialog(loc.t("quit_title"), loc.t("quit_message"),
                                                                    loc.t("stay"), loc.t("quit"), [] {}));
                       },
                       {0.6},
                       {"ru", "de"}};
    out << ScreenState{"dialog", "blocked_here",
                       [](ScreenRig& rig) {
                           online(rig);
                           // This dialog is brought up by a server message, not opened by the
                           // setup, hence the signed-in start. Three names, the last a long one,
                           // show how the list of names wraps.
                           rig.say({{"t", "blocked_here"}, {"names", QJsonArray{"Samir", "Nour", "Aleksandr Konstantinovich"}}});
                       },
                       {0.6},
                       {"ru", "de"}};
}
