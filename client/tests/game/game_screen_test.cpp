/*
 * Drives a GameScreen with server records and checks what the table shows and what it sends back.
 * A test usually builds a record with rig.record(), passes it to rig.room() and reads the widgets;
 * with nullptr the record is in place before rig.screen() builds a screen, with a screen it
 * updates that one. Taps and clicks end up as messages that rig.sent() returns, and
 * rig.forget_sent() clears them first so that counts cover one action. Time stands still unless a
 * test moves rig.mono and rig.wall. TableMemory and ChatHistory are shared between screens, so
 * what a room has already shown carries over to a rebuilt screen, and some tests use a room code
 * of their own.
 */
#include "table_rig.h"
#include "support/random_records.h"

#include "game/action_bar.h"
#include "game/progress_track.h"
#include "game/reactions.h"
#include "game/seat_grid.h"
#include "game/table_chat.h"
#include "game/table_memory.h"
#include "game/table_night.h"
#include "media/flags.h"
#include "ui/avatar.h"
#include "ui/glyph.h"
#include "ui/overhang.h"
#include "ui/overlay.h"
#include "ui/ui.h"

#include <QApplication>
#include <map>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QRandomGenerator>
#include <QTest>

using table_rules::PickMode;

namespace {

const QString ME = TableRig::ME;

// Builds the record's part about the own player. The pairs in more go in after the role and
// replace a key of the same name. Without an alive key the player counts as living, so tests add
// alive only to make them dead.
QJsonObject you(const QString& role, const QJsonObject& more = {}) {
    QJsonObject y{{"role", role}};
    for (auto it = more.begin(); it != more.end(); ++it)
        y.insert(it.key(), it.value());
    return y;
}

// Sends a real press and release to the middle of the widget, so its own mouse handling runs. The
// widget must exist: a null pointer is dereferenced here.
void tap(QWidget* w) {
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
}

// Collects the ids of the seats that can be picked now. They are sorted so that the expected lists
// do not depend on the order in which the grid holds its seats.
QStringList pickable(GameScreen& s) {
    QStringList ids;
    for (Seat* seat : s.grid()->seats())
        if (seat->pickable()) ids << seat->id();
    ids.sort();
    return ids;
}

// Searches at any depth and returns null when there is no such button, so tests use it both to
// reach a button and to check that it is absent.
QPushButton* button(QWidget& s, const char* name) {
    return s.findChild<QPushButton*>(QLatin1String(name));
}

// Delivers queued events such as layout requests, then runs the event loop once over what is
// waiting. Geometry and late updates are read after this.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class GameScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before each test function. The memory is reached through shared() and so
    // outlives the rig and the screens of a single test.
    void init() { TableMemory::shared().first_time("", TableMemory::Moment::Banner, ""); }

    void pickable_seats_by_role_and_phase() {
        TableRig rig;
        QJsonArray players = TableRig::seats(5);
        // QJsonArray gives out copies, so a changed seat has to be written back into the array to
        // take effect.
        QJsonObject p3 = players[2].toObject();
        p3.insert("alive", false);
        players[2] = p3;
        QJsonObject p4 = players[3].toObject();
        p4.insert("role", "mafia");
        players[3] = p4;
        rig.room(nullptr, rig.record("night", you("mafia"), players));
        auto s = rig.screen();
        QCOMPARE(s->pick_mode(), PickMode::Act);
        // Mafia at night may pick neither themselves, nor the dead p3, nor p4, whose role shows a
        // teammate. That leaves p2 and p5.
        QCOMPARE(pickable(*s), (QStringList{"p2", "p5"}));

        // The doctor may pick the own seat too, so ME joins the three other living players.
        rig.room(s.get(), rig.record("night", you("doctor"), players));
        QCOMPARE(pickable(*s), (QStringList{"p1abcdef", "p2", "p4", "p5"}));
        // The detective may pick any other living player; p4 being mafia makes no difference here.
        rig.room(s.get(), rig.record("night", you("detective"), players));
        QCOMPARE(pickable(*s), (QStringList{"p2", "p4", "p5"}));
        rig.room(s.get(), rig.record("night", you("citizen"), players));
        QVERIFY(pickable(*s).isEmpty());
        // In the vote a citizen may pick the living others, while at night the same role had
        // nobody to pick. Once dead, the same player has no choice in the vote either.
        rig.room(s.get(), rig.record("vote", you("citizen"), players));
        QCOMPARE(pickable(*s), (QStringList{"p2", "p4", "p5"}));
        rig.room(s.get(), rig.record("vote", you("citizen", {{"alive", false}}), players));
        QVERIFY(pickable(*s).isEmpty());
    }

    // A record can arrive while a finger is down. If it rebuilt the seat, the release would reach
    // a different widget and the vote would be lost.
    void taps_send_the_pick_even_with_a_record_between_press_and_release() {
        TableRig rig;
        rig.room(nullptr, rig.record("vote", you("citizen")));
        auto s = rig.screen();
        Seat* seat = s->grid()->seat("p3");
        QVERIFY(seat);
        rig.forget_sent();
        QTest::mousePress(seat, Qt::LeftButton, {}, seat->rect().center());
        // This record differs from the first only in its count of votes, which is enough to make
        // the screen update in mid-tap.
        QJsonObject later = rig.record("vote", you("citizen"));
        later.insert("voted", 2);
        rig.room(s.get(), later);
        QCOMPARE(s->grid()->seat("p3"), seat); // updated in place
        QTest::mouseRelease(seat, Qt::LeftButton, {}, seat->rect().center());
        const auto votes = rig.sent("vote");
        QCOMPARE(int(votes.size()), 1);
        QCOMPARE(votes[0].value("target").toString(), QString("p3"));

        rig.forget_sent();
        // The own seat cannot be voted for, so a tap on it must send nothing.
        tap(s->grid()->seat(ME));
        QVERIFY(rig.sent("vote").empty());
    }

    // renders() counts how often a seat has been drawn afresh. A record that mutes p3 must add one
    // drawing to p3 and none to p2.
    void a_record_redraws_only_the_seats_it_changes() {
        TableRig rig;
        rig.room(nullptr, rig.record("day", you("citizen")));
        auto s = rig.screen();
        // grab() forces the first drawing, so the counts read below are a baseline and do not
        // include it later.
        s->grab();
        Seat* p2 = s->grid()->seat("p2");
        Seat* p3 = s->grid()->seat("p3");
        const int p2_renders = p2->renders();
        const int p3_renders = p3->renders();
        QJsonArray players = TableRig::seats(5);
        QJsonObject muted = players[2].toObject();
        muted.insert("muted", true);
        players[2] = muted;
        rig.room(s.get(), rig.record("day", you("citizen"), players));
        // Painting again is what would raise the counts: p2 is painted too, but without being
        // drawn afresh.
        s->grab();
        QCOMPARE(s->grid()->seat("p2"), p2);
        QCOMPARE(p2->renders(), p2_renders);
        QCOMPARE(p3->renders(), p3_renders + 1);
        QVERIFY(p3->look().muted);

        // A player who leaves takes only their seat with them.
        rig.room(s.get(), rig.record("day", you("citizen"), TableRig::seats(4)));
        // With four seats p5 is gone, and p2 is still the same widget as at the start.
        QCOMPARE(s->grid()->seats().size(), 4);
        QCOMPARE(s->grid()->seat("p2"), p2);
    }

    // Follows one seat widget from photo v1 to v2 to no photo. As the widget is kept between
    // records, an absent photo key has to clear the old version and cannot just be skipped.
    void a_seat_follows_its_players_photo_and_drops_a_removed_one() {
        TableRig rig;
        QJsonArray players = TableRig::seats(5);
        players[2] = TableRig::seat("p3", {{"photo", "v1"}, {"account", "acc3"}});
        rig.room(nullptr, rig.record("day", you("citizen"), players));
        auto s = rig.screen();
        Seat* p3 = s->grid()->seat("p3");
        QCOMPARE(p3->avatar()->photo_version(), QString("v1"));
        players[2] = TableRig::seat("p3", {{"photo", "v2"}, {"account", "acc3"}});
        rig.room(s.get(), rig.record("day", you("citizen"), players));
        QCOMPARE(p3->avatar()->photo_version(), QString("v2"));
        // The player removed their photo: the seat shows the portrait again, as a new seat would.
        players[2] = TableRig::seat("p3");
        rig.room(s.get(), rig.record("day", you("citizen"), players));
        QCOMPARE(s->grid()->seat("p3"), p3);
        QVERIFY(p3->avatar()->photo_version().isEmpty());
    }

    // The bot key in a seat's record makes it a practice seat. The test checks the flag on that
    // seat, its absence on the other four, and the place of the marks layer in the stack.
    void practice_players_are_tagged_above_the_speakers_rings() {
        TableRig rig;
        QJsonArray players = TableRig::seats(5);
        players[3] = TableRig::seat("~0000004", {{"bot", true}});
        QJsonObject rec = rig.record("day", you("citizen"), players);
        rec.insert("turn", QJsonObject{{"speaker", "~0000004"}, {"deadline", rig.wall + 20'000}});
        rig.room(nullptr, rec);
        auto s = rig.screen();
        settle();
        Seat* bot = s->grid()->seat("~0000004");
        QVERIFY(bot);
        QVERIFY(bot->look().practice);
        for (const QString& id : {ME, QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("p5")})
            QVERIFY(!s->grid()->seat(id)->look().practice);
        // The speaker's turning ring is painted in a layer of its own over the avatar; the tag stays
        // above it, also after the ring goes and comes back.
        for (const QString& speaker : {QStringLiteral("~0000004"), QStringLiteral("p2"), QStringLiteral("~0000004")}) {
            // The turn goes to the practice player, away to p2 and back, so the ring is started,
            // stopped and started again on the same avatar.
            rec.insert("turn", QJsonObject{{"speaker", speaker}, {"deadline", rig.wall + 20'000}});
            rig.room(s.get(), rec);
            settle();
            // children() lists widgets from bottom to top, so a higher index means nearer to the
            // viewer.
            const QObjectList stack = bot->children();
            const auto* ring = gt::ui::Overhang::of(bot->avatar());
            QVERIFY(bot->avatar()->highlight() == (speaker != "p2"));
            // The order matters only while a ring is active; while p2 speaks there may be none on
            // this avatar.
            if (ring && ring->active())
                QVERIFY(stack.indexOf(bot->marks_layer()) > stack.indexOf(const_cast<gt::ui::Overhang*>(ring)));
        }
        // The loop skips the order check when it finds no ring layer. This line makes sure that
        // one was created.
        QVERIFY(gt::ui::Overhang::of(bot->avatar()));
    }

    // A host who holds the turn gets buttons to pass it, to move it back or on and to start the
    // vote, but none to ask for the end of the discussion. Tapping a seat gives that player the
    // turn.
    void host_turns_and_dead_host() {
        TableRig rig;
        QJsonObject rec = rig.record("day", you("citizen"), TableRig::seats(4, {{"host", true}}));
        rec.insert("turn", QJsonObject{{"speaker", ME}, {"deadline", rig.wall + 20'000}});
        rig.room(nullptr, rec);
        auto s = rig.screen();
        QCOMPARE(s->pick_mode(), PickMode::Turn);
        QVERIFY(button(*s, "pass_turn"));
        QVERIFY(button(*s, "start_vote"));
        QVERIFY(!button(*s, "end_discussion"));
        QVERIFY(button(*s, "turn_prev") && button(*s, "turn_next"));
        rig.forget_sent();
        tap(s->grid()->seat("p3"));
        const auto turns = rig.sent("turn");
        QCOMPARE(int(turns.size()), 1);
        QCOMPARE(turns[0].value("action").toString(), QString("select"));
        QCOMPARE(turns[0].value("target").toString(), QString("p3"));

        // A dead host keeps the buttons that run the day, but a tap on a seat no longer sends a
        // turn.
        rec.insert("you", you("citizen", {{"alive", false}}));
        rig.room(s.get(), rec);
        QVERIFY(button(*s, "turn_prev") && button(*s, "start_vote"));
        rig.forget_sent();
        tap(s->grid()->seat("p3"));
        QVERIFY(rig.sent("turn").empty());
    }

    // A player who is not the host can only ask for the end of the discussion. The click sends one
    // skip, and the button goes when a record comes back with skipped set.
    void guest_asks_to_end_the_discussion_once() {
        TableRig rig;
        rig.room(nullptr, rig.record("day", you("citizen")));
        auto s = rig.screen();
        QVERIFY(!button(*s, "start_vote"));
        QPushButton* end = button(*s, "end_discussion");
        QVERIFY(end);
        rig.forget_sent();
        end->click();
        QCOMPARE(int(rig.sent("skip").size()), 1);
        rig.room(s.get(), rig.record("day", you("citizen", {{"skipped", true}})));
        QVERIFY(!button(*s, "end_discussion"));
    }

    // The bar's full length is fixed when the turn is first seen. If it were taken again from each
    // record, this one would give 10,000 ms in all with 10,000 left, and the bar would jump back
    // to full.
    void turn_bar_keeps_its_length_through_a_mid_turn_record() {
        TableRig rig;
        QJsonObject rec = rig.record("day", you("citizen"));
        rec.insert("turn", QJsonObject{{"speaker", "p2"}, {"deadline", rig.wall + 20'000}});
        rig.room(nullptr, rec);
        auto s = rig.screen();
        QCOMPARE(s->action_bar()->turn_bar().total_ms(), qint64(20'000));
        // Both clocks move by the same amount, as they do when nobody sets the time.
        rig.wall += 10'000;
        rig.mono += 10'000;
        rec.insert("now", rig.wall); // a mute or a ready mid-turn
        rig.room(s.get(), rec);
        QCOMPARE(s->action_bar()->turn_bar().total_ms(), qint64(20'000));
        // With 10,000 of 20,000 ms left the share is 0.5. The small tolerance allows for floating
        // point.
        QVERIFY(qAbs(s->action_bar()->turn_track()->share() - 0.5) < 1e-6);
    }

    void vote_bar_and_abstain() {
        TableRig rig;
        QJsonObject rec = rig.record("vote", you("citizen"));
        // Nine votes from four voters would give a share of 2.25; the bar must stop at 1.0.
        rec.insert("voted", 9);
        rec.insert("voters", 4);
        rig.room(nullptr, rec);
        auto s = rig.screen();
        QCOMPARE(s->action_bar()->vote_track()->share(), 1.0);
        QPushButton* abstain = button(*s, "skip_vote");
        QVERIFY(abstain);
        rig.forget_sent();
        abstain->click();
        const auto votes = rig.sent("vote");
        QCOMPARE(int(votes.size()), 1);
        // Abstaining is sent as a target that is present and null. A message without the key would
        // not do, which is why contains() is checked as well.
        QVERIFY(votes[0].contains("target") && votes[0].value("target").isNull());

        // In the record an empty vote means abstained, while a missing one means not voted yet.
        rec.insert("you", you("citizen", {{"vote", ""}}));
        rig.room(s.get(), rec);
        QVERIFY(!button(*s, "skip_vote"));
        QCOMPARE(s->grid()->seat(ME)->look().badge, QString("Abstained"));
        QVERIFY(!pickable(*s).isEmpty()); // may still vote for someone
        // With no voters the share must come out as 0.0 and not as the result of a division by
        // zero.
        rec.insert("voters", 0);
        rec.insert("voted", 0);
        rig.room(s.get(), rec);
        QCOMPARE(s->action_bar()->vote_track()->share(), 0.0);
    }

    // Runs through the states of a vote for the living and the dead. Having voted for someone does
    // not take the abstain button away; having abstained does, and so does being dead.
    void abstain_is_offered_to_the_living_until_they_abstain() {
        TableRig rig;
        struct Case {
            const char* name;
            QJsonObject you;
            bool offered;
        };
        const QList<Case> cases = {
            {"alive, not voted yet", you("citizen"), true},
            {"alive, voted for someone", you("citizen", {{"vote", "p2"}}), true},
            {"alive, abstained", you("citizen", {{"vote", ""}}), false},
            {"dead, not voted", you("citizen", {{"alive", false}}), false},
            {"dead, voted for someone", you("citizen", {{"alive", false}, {"vote", "p2"}}), false},
        };
        for (const Case& c : cases) {
            // The screen is built anew for each case, so a button cannot be left over from the
            // case before.
            rig.room(nullptr, rig.record("vote", c.you));
            auto s = rig.screen();
            QVERIFY2(bool(button(*s, "skip_vote")) == c.offered, c.name);
        }
    }

    // The time left is the deadline minus the server's now, counted down on the monotonic clock.
    // Here it starts at 65,500 ms, although the server's clock is 90 s ahead of the local one.
    void timer_shows_the_server_clock() {
        TableRig rig;
        QJsonObject rec = rig.record("night", you("citizen"));
        rec.insert("now", rig.wall + 90'000); // the server runs 90 s ahead
        rec.insert("deadline", rig.wall + 90'000 + 65'500);
        rig.room(nullptr, rec);
        auto s = rig.screen();
        // Parts of a second round up: 65.5 s shows as 66 s, which is 01:06.
        QCOMPARE(s->timer_label()->text(), QString("01:06"));
        // After 60 s there are 5.5 s left, shown as 00:06. Had the wall clock counted, its jump of
        // an hour would have brought the timer to zero.
        rig.mono += 60'000;
        rig.wall += 3'600'000; // the wall clock jumps; time runs on the monotonic clock
        s->on_frame();
        QCOMPARE(s->timer_label()->text(), QString("00:06"));
        // Now the deadline lies 54.5 s in the past, and the label stops at 00:00 instead of going
        // negative.
        rig.mono += 60'000;
        s->on_frame();
        QCOMPARE(s->timer_label()->text(), QString("00:00"));

        // Without `now` the deadline is read against the local clock, not as minutes from 1970.
        rec.remove("now");
        // rig.wall already includes the jump from above, so this deadline is 30 s away on the
        // local clock.
        rec.insert("deadline", rig.wall + 30'000);
        rig.room(s.get(), rec);
        QCOMPARE(s->timer_label()->text(), QString("00:30"));
        rec.insert("phase", "day");
        // A deadline of 0 in the day stands for no time limit, not for a time that has run out.
        rec.insert("deadline", 0);
        rig.room(s.get(), rec);
        QCOMPARE(s->timer_label()->text(), QString("∞"));
    }

    // The first record of the roles phase may come before the role is known. The reveal then waits
    // for the record that brings the role.
    void role_reveal_opens_on_a_later_record_of_the_roles_phase() {
        TableRig rig;
        rig.room(nullptr, rig.record("roles"));
        auto s = rig.screen();
        QVERIFY(!s->reveal());
        rig.room(s.get(), rig.record("roles", you("doctor")));
        QVERIFY(s->reveal());
        QCOMPARE(s->reveal()->role(), QString("doctor"));
        QVERIFY(s->revealed());
        rig.room(s.get(), rig.record("night", you("doctor")));
        // Nightfall closes the reveal. It may still exist while it fades, so either being gone or
        // being on the way out passes.
        QVERIFY(!s->reveal() || s->reveal()->closing());
    }

    // A screen first built at night counts as revealed without having opened anything, so a player
    // who joins again is not interrupted. The role badge still opens the reveal on request.
    void mid_game_screen_never_opens_the_reveal_and_badge_reopens_it() {
        TableRig rig;
        rig.room(nullptr, rig.record("night", you("mafia")));
        auto s = rig.screen();
        QVERIFY(!s->reveal());
        QVERIFY(s->revealed());
        QPushButton* badge = s->findChild<QPushButton*>("role_badge_button");
        QVERIFY(badge);
        badge->click();
        QVERIFY(s->reveal());
        QCOMPARE(s->reveal()->role(), QString("mafia"));
    }

    // A change of language rebuilds the screen. What has been shown is therefore remembered
    // outside the screen, and the rebuilt one must repeat neither the reveal nor the banner and
    // must still have the chat.
    void language_change_replays_nothing_and_keeps_the_chat() {
        TableRig rig;
        rig.room(nullptr, rig.record("roles", you("citizen")));
        auto first = rig.screen();
        QVERIFY(first->reveal());
        rig.say({{"t", "chat"}, {"name", "a"}, {"text", "hello"}});
        QCOMPARE(first->chat()->line_count(), 1);
        first.reset();
        // The language changes while no screen exists; the next one is built in Arabic from the
        // same room.
        rig.loc->set_lang_silently("ar");
        auto second = rig.screen();
        QVERIFY(!second->reveal());
        QCOMPARE(second->chat()->line_count(), 1);
        second.reset();

        // This record belongs to the same room, so the memory left by the first two screens still
        // holds.
        QJsonObject result = rig.record("result", you("citizen"));
        result.insert("lastVote", QJsonObject{{"round", 1}, {"out", "p2"}});
        rig.room(nullptr, result);
        auto third = rig.screen();
        QVERIFY(third->result());
        QCOMPARE(third->banners_shown(), 0);
        third.reset();
        // A screen rebuilt in the result opens it again, until the player goes on from it.
        auto fourth = rig.screen();
        QVERIFY(fourth->result());
        QCOMPARE(fourth->banners_shown(), 0);
        // Only Continue marks the result as done. Destroying the third screen did not, which is
        // why the fourth opened it again.
        button(*fourth->result(), "result_continue")->click();
        fourth.reset();
        auto after_continue = rig.screen();
        QVERIFY(!after_continue->result());
        after_continue.reset();

        // Another room starts with an empty chat.
        QJsonObject other = rig.record("night", you("citizen"));
        // The code is what tells rooms apart. With a new one the chat starts empty and the banner
        // of the night is shown once.
        other.insert("code", "WXYZ");
        rig.room(nullptr, other);
        auto fifth = rig.screen();
        QCOMPARE(fifth->chat()->line_count(), 0);
        QCOMPARE(fifth->banners_shown(), 1);
    }

    // Follows the result from the vote to the end of the game. The first part has a vote that sent
    // nobody out, the second one that sent out p2.
    void result_overlay_follows_the_vote() {
        TableRig rig;
        QJsonObject vote = rig.record("vote", you("citizen"));
        vote.insert("round", 2);
        rig.room(nullptr, vote);
        auto s = rig.screen();
        // The ended record is built first because the result record below borrows its lastVote.
        QJsonObject ended = vote;
        ended.insert("phase", "ended");
        ended.insert("winner", "town");
        ended.insert(
            "lastVote",
            QJsonObject{{"round", 2}, {"out", ""}, {"tally", QJsonObject{{"p2", 1}}}, {"abstained", 2}});
        QJsonObject tallied = vote;
        tallied.insert("phase", "result");
        tallied.insert("lastVote", ended.value("lastVote"));
        rig.room(s.get(), tallied);
        QVERIFY(s->result());
        // An empty out means that nobody was eliminated, so the overlay has a label for that and a
        // line with the two who abstained.
        QVERIFY(s->result()->findChild<QLabel*>("vote_none"));
        QVERIFY(s->result()->findChild<QLabel*>("abstained_n"));
        // At the end the game-over view takes the result's place.
        rig.room(s.get(), ended);
        QVERIFY(!s->result() || s->result()->closing());
        QVERIFY(s->game_over());
        QVERIFY(s->findChild<QWidget*>("win_title"));

        TableRig other;
        QJsonObject result = other.record("result", you("citizen"));
        // A separate code keeps what the memory holds for the first rig's room from affecting this
        // one.
        result.insert("code", "RSLT");
        result.insert("lastVote", QJsonObject{{"round", 1}, {"out", "p2"}});
        other.room(nullptr, result);
        auto t = other.screen();
        QVERIFY(t->result());
        QVERIFY(t->result()->findChild<QLabel*>("result_name"));
        QVERIFY(!t->result()->findChild<QWidget*>("turned_out")); // no role shown
        QJsonObject end = result;
        // This ended record has no winner, and the result must still close.
        end.insert("phase", "ended");
        other.room(t.get(), end);
        QVERIFY(!t->result() || t->result()->closing());
    }

    // Tries two window sizes in four languages, since the length of the texts changes with the
    // language. Both the card and Continue have to lie wholly inside the overlay.
    void result_overlay_fits_the_smallest_windows_with_continue_in_view() {
        for (const QSize size : {QSize(960, 540), QSize(1170, 540)}) {
            for (const char* lang : {"en", "ar", "de", "ru"}) {
                TableRig rig(lang);
                QJsonArray players = TableRig::seats(7);
                // With the role of p2 known, the card can also say what p2 turned out to be, which
                // takes more room than a result without a role.
                QJsonObject p2 = players[1].toObject();
                p2.insert("role", "mafia");
                players[1] = p2;
                QJsonObject r = rig.record("result", you("citizen"), players);
                // Six players got votes, but the overlay must show exactly TALLY_ROWS rows,
                // whatever the length of the tally.
                r.insert("lastVote",
                         QJsonObject{{"round", 1},
                                     {"out", "p2"},
                                     {"tally", QJsonObject{{"p2", 5}, {"p3", 4}, {"p4", 3}, {"p5", 1}, {"p6", 1}, {"p7", 1}}},
                                     {"abstained", 1}});
                // Makes a room code for each combination, for example en60 at 960 wide and en70 at
                // 1170. The memory thus treats each as a new room and opens the result.
                r.insert("code", QStringLiteral("%1%2").arg(lang).arg(size.width() % 100));
                rig.room(nullptr, r);
                auto s = rig.screen();
                s->resize(size);
                settle();
                ResultOverlay* overlay = s->result();
                QVERIFY(overlay);
                // Activates the overlay's layout at once, so the positions read below belong to
                // the new size.
                overlay->layout()->activate();
                settle();
                const QString where = QStringLiteral("%1 at %2x%3").arg(lang).arg(size.width()).arg(size.height());
                auto* go_on = overlay->findChild<QPushButton*>("result_continue");
                QVERIFY(go_on);
                // The button may lie several widgets deep, so its corner is translated into the
                // overlay's coordinates before the two are compared.
                const QRect place(go_on->mapTo(overlay, QPoint(0, 0)), go_on->size());
                QVERIFY2(overlay->rect().contains(place), qPrintable(where));
                auto* card = overlay->findChild<QWidget*>("result_card");
                QVERIFY2(overlay->rect().contains(QRect(card->mapTo(overlay, QPoint(0, 0)), card->size())),
                         qPrintable(where));
                QCOMPARE(overlay->findChildren<QWidget*>("tally_row").size(), ResultOverlay::TALLY_ROWS);
                // The portrait sits in the card's medallion.
                auto* portrait = overlay->findChild<QWidget*>("eliminated_portrait");
                QVERIFY(portrait);
                // The centre of the portrait may be at most one pixel from the height at which the
                // card has its medallion, MEDALLION_Y being a fraction of the card's height.
                QVERIFY(qAbs(portrait->geometry().center().y() -
                             ResultOverlay::CARD_HEIGHT * ResultOverlay::MEDALLION_Y) <= 1.0);
            }
        }
    }

    // Checks the wording of counts and the order of rows: p3 with two votes comes before p2 with
    // one, although p2 comes first in the tally.
    void result_counts_read_in_the_singular_and_plural() {
        TableRig rig;
        QJsonObject r = rig.record("result", you("citizen"));
        r.insert("lastVote", QJsonObject{{"round", 1}, {"out", ""}, {"tally", QJsonObject{{"p2", 1}, {"p3", 2}}},
                                         {"abstained", 1}});
        rig.room(nullptr, r);
        auto s = rig.screen();
        QVERIFY(s->result());
        QStringList counts;
        // The count is the last label in a row, so the text is read there.
        for (QWidget* row : s->result()->findChildren<QWidget*>("tally_row"))
            counts << row->findChildren<QLabel*>().last()->text();
        QCOMPARE(counts, (QStringList{"2 votes", "1 vote"}));
        QCOMPARE(s->result()->findChild<QLabel*>("abstained_n")->text(), QString("1 abstained"));
    }

    // The line appears only where the player has a move to recall: a night pick for a role that
    // acts, or a vote by the living in the vote phase. Leftover keys, such as a citizen's target
    // or a vote in the day, must not bring it out.
    void info_panel_names_the_own_pick_and_vote() {
        TableRig rig;
        struct Case {
            const char* phase;
            QJsonObject you;
            QString line; // "" for none
        };
        const Case cases[] = {
            {"night", you("doctor", {{"target", "p3"}}), "Your pick tonight: name_p3"},
            {"night", you("mafia", {{"target", "p2"}}), "Your pick tonight: name_p2"},
            {"night", you("doctor"), ""},
            {"night", you("citizen", {{"target", "p3"}}), ""},
            {"vote", you("citizen", {{"vote", "p4"}}), "You voted for name_p4"},
            {"vote", you("citizen", {{"vote", ""}}), "You abstained"},
            {"vote", you("citizen"), ""},
            {"vote", you("citizen", {{"vote", "p4"}, {"alive", false}}), ""},
            {"day", you("citizen", {{"vote", "p4"}}), ""},
        };
        rig.room(nullptr, rig.record("day", you("citizen")));
        auto s = rig.screen();
        for (const Case& c : cases) {
            rig.room(s.get(), rig.record(c.phase, c.you));
            auto* line = s->findChild<QLabel*>("own_move");
            // A null QString compares equal to an empty one, so a missing label matches the cases
            // that expect no line.
            QCOMPARE(line ? line->text() : QString(), c.line);
        }
    }

    // The own target gets the Pick ring. In mafiaTargets the key is the teammate and the value
    // their choice, so p2 choosing p4 puts the Team ring on p4, not on p2.
    void own_pick_and_team_choices_are_ringed() {
        TableRig rig;
        rig.room(nullptr, rig.record("night", you("mafia", {{"target", "p3"}, {"mafiaTargets", QJsonObject{{"p2", "p4"}}}})));
        auto s = rig.screen();
        QCOMPARE(s->grid()->seat("p3")->look().ring, Seat::Ring::Pick);
        QCOMPARE(s->grid()->seat("p4")->look().ring, Seat::Ring::Team);
        QCOMPARE(s->grid()->seat("p5")->look().ring, Seat::Ring::None);
        QJsonObject day = rig.record("day", you("citizen"));
        day.insert("turn", QJsonObject{{"speaker", "p2"}});
        // The day's record has a speaker and no targets: p2 gets the Speaker ring, and the pick on
        // p3 must be gone.
        rig.room(s.get(), day);
        QCOMPARE(s->grid()->seat("p2")->look().ring, Seat::Ring::Speaker);
        QCOMPARE(s->grid()->seat("p3")->look().ring, Seat::Ring::None);
    }

    // During a screen change two screens of the same table exist and both can receive the message.
    // The line must still enter the shared history once and show once in the new chat.
    void a_chat_line_is_kept_once_while_the_old_screen_fades() {
        TableRig rig;
        rig.room(nullptr, rig.record("day", you("citizen")));
        auto old = rig.screen();
        auto next = rig.screen();
        old->hide(); // the shell hides the outgoing screen and frees it after its fade
        rig.say({{"t", "chat"}, {"name", "a"}, {"text", "once"}});
        QCOMPARE(int(ChatHistory::shared().lines().size()), 1);
        QCOMPARE(next->chat()->line_count(), 1);
    }

    void a_reader_of_older_lines_stays_put() {
        TableRig rig;
        rig.room(nullptr, rig.record("day", you("citizen")));
        auto s = rig.screen();
        // Forty lines are more than the chat can show at once, so there is something to scroll;
        // the check of maximum() confirms it.
        for (int i = 0; i < 40; ++i)
            rig.say({{"t", "chat"}, {"name", "a"}, {"text", QString("line %1").arg(i)}});
        settle();
        QScrollBar* bar = s->chat()->scroll_area()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum()); // following the end
        bar->setValue(0);
        // A lower window changes the scroll range. A reader at the top must stay there and not be
        // pulled down to the newest line.
        s->resize(960, 480); // the keyboard opens
        settle();
        QCOMPARE(bar->value(), 0);
        bar->setValue(bar->maximum());
        // The range changes again, this time with the reader at the end. The chat must move along
        // to the new maximum.
        s->resize(960, 440);
        settle();
        QCOMPARE(bar->value(), bar->maximum());
    }

    // The end of a game separates its lines from those of the next, even though the room code
    // stays the same. Without that, a citizen in the new game could read the mafia's team lines
    // from the last one.
    void a_new_game_opens_the_chat_with_a_divider_and_without_the_last_games_lines() {
        TableRig rig;
        rig.room(nullptr, rig.record("night", you("mafia")));
        auto s = rig.screen();
        rig.say({{"t", "chat"}, {"name", "a"}, {"text", "first game"}, {"team", true}});
        QJsonObject ended = rig.record("ended", you("mafia"));
        ended.insert("winner", "mafia");
        rig.room(s.get(), ended);
        s.reset();
        // The lobby comes between; the next game's screen shows none of the first game's lines.
        rig.room(nullptr, rig.record("roles", you("citizen")));
        auto next = rig.screen();
        QCOMPARE(next->chat()->line_count(), 0);
        QVERIFY(next->chat()->has_divider());
        rig.say({{"t", "chat"}, {"name", "b"}, {"text", "second game"}});
        QCOMPARE(next->chat()->line_text(0), QString("b: second game"));
        // The old line has left the shared history too and is not merely hidden by the screen.
        QCOMPARE(int(ChatHistory::shared().lines().size()), 1);
        next.reset();
        // Leaving and coming back within the game keeps the game's lines.
        auto again = rig.screen();
        // Only the end of a game clears the lines. Rebuilding the screen during the second game
        // leaves its one line in place.
        QCOMPARE(again->chat()->line_count(), 1);
    }

    // Both games send exactly the same roles record, so nothing in it can tell them apart. The
    // ended record in between has to make the table forget that it has shown the reveal.
    void a_second_games_reveal_opens_even_with_the_same_roles_record() {
        TableRig rig;
        QJsonObject roles = rig.record("roles", you("doctor"));
        roles.insert("deadline", 0);
        roles.insert("round", 0);
        rig.room(nullptr, roles);
        auto first = rig.screen();
        QVERIFY(first->reveal());
        QJsonObject ended = rig.record("ended", you("doctor"));
        ended.insert("winner", "town");
        rig.room(first.get(), ended);
        first.reset();
        rig.room(nullptr, roles);
        auto second = rig.screen();
        QVERIFY(second->reveal());
    }

    // When a record closes a layer, a tap already under way would land on the table beneath. For
    // TAP_GUARD_MS after that, seats ignore taps, so no night action goes out by mistake.
    void taps_on_the_table_wait_a_moment_after_a_layer_closes_by_itself() {
        TableRig rig;
        QJsonObject r = rig.record("result", you("mafia"));
        r.insert("lastVote", QJsonObject{{"round", 1}, {"out", "p2"}});
        rig.room(nullptr, r);
        auto s = rig.screen();
        QVERIFY(s->result());
        rig.room(s.get(), rig.record("night", you("mafia")));
        rig.forget_sent();
        tap(s->grid()->seat("p3")); // meant for Continue, which went at nightfall
        QVERIFY(rig.sent("act").empty());
        // The guard runs on the monotonic clock and is over when exactly TAP_GUARD_MS have passed;
        // the same tap now sends one act.
        rig.mono += GameScreen::TAP_GUARD_MS;
        tap(s->grid()->seat("p3"));
        QCOMPARE(int(rig.sent("act").size()), 1);
    }

    // The host's own turn adds a button to pass it on. The vote button must not shift when that
    // happens, or a tap could hit the wrong one.
    void the_days_buttons_keep_their_places_when_the_host_takes_the_floor() {
        TableRig rig;
        QJsonArray players = TableRig::seats(5, {{"host", true}});
        QJsonObject day = rig.record("day", you("citizen"), players);
        day.insert("turn", QJsonObject{{"speaker", "p2"}});
        rig.room(nullptr, day);
        auto s = rig.screen();
        settle();
        // Gives the button's rectangle in the screen's coordinates, or an invalid one when it is
        // missing. The isValid() check below thus keeps two missing buttons from passing as an
        // unchanged place.
        auto place = [&s] {
            QPushButton* b = button(*s, "start_vote");
            return b ? QRect(b->mapTo(s.get(), QPoint(0, 0)), b->size()) : QRect();
        };
        const QRect before = place();
        QVERIFY(before.isValid());
        day.insert("turn", QJsonObject{{"speaker", ME}});
        rig.room(s.get(), day);
        settle();
        QVERIFY(button(*s, "pass_turn") && button(*s, "pass_turn")->isVisible());
        QCOMPARE(place(), before);
    }

    // Takes a table from the vote to the end and checks the view in two steps: the roles and the
    // own result come with the ended record, the gains only with the progress record that follows.
    void game_over_shows_every_role_and_the_own_result() {
        TableRig rig;
        QJsonArray players = TableRig::seats(5);
        for (int i = 0; i < players.size(); ++i) {
            QJsonObject e = players[i].toObject();
            e.insert("role", i == 1 ? "mafia" : "citizen");
            if (i == 2) e.insert("alive", false);
            players[i] = e;
        }
        // The progress before the end is what the gain is measured from: 40 XP into level 3 here
        // and 100 later give the +60 checked below.
        rig.say({{"t", "me"}, {"progress", QJsonObject{{"level", 3}, {"xp_in", 40}, {"xp_need", 300}}}});
        rig.room(nullptr, rig.record("vote", you("citizen"), players));
        auto s = rig.screen();
        QVERIFY(!s->game_over());
        QJsonObject ended = rig.record("ended", you("citizen"), players);
        ended.insert("winner", "town");
        rig.room(s.get(), ended);
        GameOverView* view = s->game_over();
        QVERIFY(view);
        const QList<QWidget*> tiles = view->findChildren<QWidget*>("game_over_tile");
        QCOMPARE(tiles.size(), 5);
        for (QWidget* tile : tiles)
            QVERIFY(!tile->property("role").toString().isEmpty());
        QCOMPARE(view->findChildren<QWidget*>("game_over_role_card").size(), 5);
        // Only the third player is dead, so exactly one tile carries the mark of the fallen.
        QCOMPARE(view->findChildren<QLabel*>("fallen").size(), 1);
        QCOMPARE(view->findChild<QLabel*>("own_result")->text(), QString("You won"));
        QVERIFY(!view->findChild<QLabel*>("xp_gained"));
        // The progress record comes after the end.
        rig.say({{"t", "progress"},
                 {"p", QJsonObject{{"level", 3}, {"xp_in", 100}, {"xp_need", 300}}},
                 {"rank", QJsonObject{{"before", 2}, {"after", 2}, {"delta", 12}, {"ranked", true}}}});
        settle();
        QCOMPARE(view->findChild<QLabel*>("xp_gained")->text(), QString("+60 XP"));
        // The points come straight from the record's delta of 12; before and after are both 2.
        QCOMPARE(view->findChild<QLabel*>("rp_gained")->text(), QString("+12 RP"));
        // A later record of the end, or a rebuilt screen, opens no second view.
        rig.room(s.get(), ended);
        // The same pointer shows that the open view was kept and not replaced.
        QCOMPARE(s->game_over(), view);
        QPointer<GameOverView> alive(view);
        button(*view, "game_over_continue")->click();
        // The view deletes itself some time after the click, so the check is repeated until the
        // pointer turns null or the time limit is reached.
        QTRY_VERIFY(!alive);
    }

    // Checks the view's static helpers without a screen: tiles shrink as the table grows, and the
    // result depends on the winner and the own role. A doctor wins with the town, and without a
    // role there is no result text.
    void game_over_tiles_grow_for_small_tables() {
        QVERIFY(GameOverView::tile_scale(5) > GameOverView::tile_scale(8));
        QVERIFY(GameOverView::tile_scale(8) > GameOverView::tile_scale(15));
        QCOMPARE(GameOverView::own_result_key("mafia", "mafia"), QString("game_over_won"));
        QCOMPARE(GameOverView::own_result_key("town", "mafia"), QString("game_over_lost"));
        QCOMPARE(GameOverView::own_result_key("town", "doctor"), QString("game_over_won"));
        QCOMPARE(GameOverView::own_result_key("town", ""), QString());
    }

    // Lays out tables from 4 to 15 seats in two window sizes. The grid must lie within the board
    // and in its middle, and its scale must make use of the space.
    void seats_fill_the_board_and_fifteen_still_fit() {
        std::map<int, double> scale;
        for (const QSize size : {QSize(960, 540), QSize(1170, 540)}) {
            for (const int n : {4, 5, 6, 8, 15}) {
                TableRig rig;
                rig.room(nullptr, rig.record("day", you("citizen"), TableRig::seats(n)));
                auto s = rig.screen();
                s->resize(size);
                settle();
                QWidget* board = s->findChild<QWidget*>("arena");
                // Leaves out the board's margins, so the seats may not run into its frame.
                const QRect inside = board->rect().marginsRemoved(board->contentsMargins());
                const QRect grid = s->grid()->geometry();
                const QString where = QStringLiteral("%1 seats at %2 wide").arg(n).arg(size.width());
                QVERIFY2(inside.contains(grid), qPrintable(where));
                // Two pixels of tolerance cover the rounding of centres when sizes are odd.
                QVERIFY2(qAbs(grid.center().x() - inside.center().x()) <= 2, qPrintable(where));
                QVERIFY2(qAbs(grid.center().y() - inside.center().y()) <= 2, qPrintable(where));
                // Scales are compared at one width only, so that the number of seats is the only
                // difference between them.
                if (size.width() == 960) scale[n] = s->grid()->scale();
            }
        }
        // Small tables use the board: their seats are well above the size of a full table's.
        QVERIFY(scale[4] > 1.5 && scale[5] > 1.5 && scale[6] > 1.5);
        QVERIFY(scale[8] > 1.1);
        QVERIFY(scale[15] < scale[8]);
    }

    // night() changes at once with the record, while level() moves there over time. That is why
    // the level is polled with a time limit and the flag is checked directly.
    void night_falls_on_the_table_and_lifts_by_day() {
        TableRig rig;
        rig.room(nullptr, rig.record("day", you("citizen")));
        auto s = rig.screen();
        QVERIFY(!s->table_night()->night());
        rig.room(s.get(), rig.record("night", you("citizen")));
        QVERIFY(s->table_night()->night());
        QTRY_VERIFY(s->table_night()->level() > 0.99);
        rig.room(s.get(), rig.record("day", you("citizen")));
        QVERIFY(!s->table_night()->night());
        QTRY_VERIFY(s->table_night()->level() < 0.01);
    }

    void without_a_microphone_the_button_shows_it_cannot_be_used() {
        TableRig rig; // its voice has no microphone to open
        rig.room(nullptr, rig.record("day", you("citizen")));
        auto s = rig.screen();
        auto* mic = button(*s, "mic");
        QVERIFY(mic->isEnabled());
        // Until this first attempt nothing is known about a microphone, and so the button was
        // still enabled above.
        rig.voice->on_frame(); // voice chat asks for the microphone and finds none
        QVERIFY(!rig.voice->mic_available());
        // The button takes over the voice state in the screen's own frame, not at the moment when
        // the voice finds no microphone.
        s->on_frame();
        QVERIFY(!mic->isEnabled());
        QCOMPARE(mic->findChild<gt::ui::Glyph*>()->kind(), QString("mic_off"));
    }

    void the_mute_mark_leaves_the_level_badge_and_the_other_marks_alone() {
        // The avatar (60 across, centred 31 down the card) draws its level badge at 0.72 of its
        // radius down and across from its centre, with a radius of at least 8.
        const double r = Seat::AVATAR / 2.0;
        // With a radius of 30 the offset is 21.6 both ways, so the badge is centred 52.6 down the
        // card and 21.6 right of its middle.
        const QPointF badge_centre = QPointF(Seat::WIDTH / 2.0, 31.0) + QPointF(0.72 * r, 0.72 * r);
        // At this size 0.3 of the radius gives 9, more than the minimum of 8, so the badge is 18
        // across.
        const double br = std::max(8.0, 0.3 * r);
        const QRectF badge(badge_centre - QPointF(br, br), QSizeF(2 * br, 2 * br));
        QVERIFY(!Seat::MUTE_MARK.intersects(badge));
        QVERIFY(!Seat::MUTE_MARK.intersects(QRectF(4, 46, 16, 16)));  // the seat number
        QVERIFY(!Seat::MUTE_MARK.intersects(QRectF(56, 0, 18, 18)));  // the role mark
    }

    void each_seat_shows_its_players_flag() {
        // The flag for jo has to exist, or the two name rows compared at the end could look the
        // same for the wrong reason.
        QVERIFY(gt::Flags::has("jo"));
        TableRig rig;
        QJsonArray players = TableRig::seats(5);
        QJsonObject p2 = players[1].toObject();
        p2.insert("country", "jo");
        players[1] = p2;
        QJsonObject p3 = players[2].toObject();
        // Both seats get the same name, so the text itself cannot account for a difference between
        // the rows.
        p3.insert("name", p2.value("name"));
        players[2] = p3;
        rig.room(nullptr, rig.record("day", you("citizen"), players));
        auto s = rig.screen();
        Seat* flagged = s->grid()->seat("p2");
        Seat* plain = s->grid()->seat("p3");
        // The country comes from the seat's record; p3 has none and must not get a default flag.
        QCOMPARE(flagged->look().country, QString("jo"));
        QVERIFY(plain->look().country.isEmpty());
        // The name rows of two seats with the same name differ by the flag.
        const QImage a = flagged->grab().toImage();
        const QImage b = plain->grab().toImage();
        // The grabbed image is in device pixels, so the place on the card is multiplied by the
        // seat's scale and the pixel ratio. At scale 1 and ratio 2, the row's height of 15 becomes
        // 30 pixels.
        const int row_top = int((Seat::PAD + 63) * flagged->scale() * a.devicePixelRatio());
        const int row_height = int(15 * flagged->scale() * a.devicePixelRatio());
        QVERIFY(a.copy(0, row_top, a.width(), row_height) != b.copy(0, row_top, b.width(), row_height));
    }

    void arabic_rows_run_right_to_left() {
        TableRig rig("ar");
        rig.room(nullptr, rig.record("day", you("citizen"), TableRig::seats(7)));
        auto s = rig.screen();
        // The cells are listed from left to right as they lie on screen. In two rows of four, ME
        // comes at the right end of the first, and the gap left by seven players is at the left
        // end of the second.
        QCOMPARE(s->grid()->cells(), (QStringList{"p4", "p3", "p2", ME, "", "p7", "p6", "p5"}));
        QVERIFY(s->grid()->seat(ME)->x() > s->grid()->seat("p4")->x());
    }

    // Goes through the rule for the chat field: at night the mafia may write and a citizen may
    // not, the dead may not write during the day, and after the end they may again. The
    // placeholder changes along with it.
    void who_may_write() {
        TableRig rig;
        rig.room(nullptr, rig.record("night", you("citizen")));
        auto s = rig.screen();
        QVERIFY(!s->chat_field()->isEnabled());
        QCOMPARE(s->chat_field()->placeholderText(), rig.loc->t("mic_not_now"));
        rig.room(s.get(), rig.record("night", you("mafia")));
        QVERIFY(s->chat_field()->isEnabled());
        rig.room(s.get(), rig.record("day", you("mafia", {{"alive", false}})));
        QVERIFY(!s->chat_field()->isEnabled());
        rig.room(s.get(), rig.record("ended", you("mafia", {{"alive", false}})));
        QVERIFY(s->chat_field()->isEnabled());
        QCOMPARE(s->chat_field()->placeholderText(), rig.loc->t("type_message"));
    }

    void chat_field_sends_trimmed_lines_of_at_most_200_characters() {
        TableRig rig;
        rig.room(nullptr, rig.record("day", you("citizen")));
        auto s = rig.screen();
        rig.forget_sent();
        // Nothing is left of this text once it is trimmed, so Return must send no message.
        s->chat_field()->setText("   ");
        QTest::keyClick(s->chat_field(), Qt::Key_Return);
        QVERIFY(rig.sent("chat").empty());
        // This character takes two UTF-16 units, so the text has 500 units but 250 characters. The
        // limit counts characters and keeps 200 of them, which is 400 units.
        s->chat_field()->setText(QString::fromUtf8("😀").repeated(250));
        QCOMPARE(table_rules::code_points(s->chat_field()->text()), 200);
        // A text ending in a high surrogate would have been cut through the middle of a character.
        QVERIFY(!s->chat_field()->text().back().isHighSurrogate());
        s->chat_field()->setText("  hi there ");
        button(*s, "send")->click();
        const auto chats = rig.sent("chat");
        QCOMPARE(int(chats.size()), 1);
        QCOMPARE(chats[0].value("text").toString(), QString("hi there"));
        QVERIFY(s->chat_field()->text().isEmpty());
        QCOMPARE(s->chat()->line_count(), 0); // shown only when the server sends it back
    }

    void chat_keeps_sixty_lines_and_marks_team_lines() {
        TableRig rig;
        rig.room(nullptr, rig.record("night", you("mafia"), TableRig::seats(5)));
        auto s = rig.screen();
        for (int i = 0; i < 61; ++i)
            rig.say({{"t", "chat"}, {"name", "n"}, {"text", QString::number(i)}, {"team", i == 60}});
        QCOMPARE(s->chat()->line_count(), 60);
        QCOMPARE(s->chat()->line_text(0), QString("n: 1"));
        QCOMPARE(s->chat()->line_text(59), QString("[mafia] n: 60"));
        // The shared history obeys the same limit as the chat on screen.
        QCOMPARE(int(ChatHistory::shared().lines().size()), 60);
    }

    // Sends three reactions that must be ignored: a number out of range, a sender without a seat
    // and a value that is not a number. Then comes a valid one, with 6 as the highest number.
    void reactions_float_only_over_seats_and_only_the_seven() {
        TableRig rig;
        rig.room(nullptr, rig.record("day", you("citizen")));
        auto s = rig.screen();
        rig.say({{"t", "react"}, {"from", "p2"}, {"e", 9}});
        rig.say({{"t", "react"}, {"from", "nobody"}, {"e", 1}});
        rig.say({{"t", "react"}, {"from", "p2"}, {"e", "x"}});
        auto* layer = s->findChild<ReactionLayer*>();
        // The layer may not exist before the first valid reaction, so null passes too; for the
        // same reason it is looked up again below.
        QVERIFY(!layer || layer->in_flight() == 0);
        rig.say({{"t", "react"}, {"from", "p2"}, {"e", 6}});
        layer = s->findChild<ReactionLayer*>();
        QVERIFY(layer);
        QCOMPARE(layer->in_flight(), 1);
        // Moves the animation on by hand; after 1.4 the reaction has run its course and is
        // removed.
        layer->advance(1.4);
        QCOMPARE(layer->in_flight(), 0);

        rig.forget_sent();
        button(*s, "react_3")->click();
        const auto reacts = rig.sent("react");
        QCOMPARE(int(reacts.size()), 1);
        QCOMPARE(reacts[0].value("e").toInt(), 3);
    }

    // The glyph shows whether the player can be heard now, which takes both the permission of the
    // phase and the player's own switch. The click turns the microphone off and tells the server
    // once.
    void mic_button_and_talking_rings() {
        TableRig rig;
        rig.room(nullptr, rig.record("night", you("citizen")));
        auto s = rig.screen();
        auto* glyph = button(*s, "mic")->findChild<gt::ui::Glyph*>();
        QCOMPARE(glyph->kind(), QString("mic_off")); // a citizen may not talk at night
        rig.room(s.get(), rig.record("day", you("citizen")));
        s->on_frame();
        QCOMPARE(glyph->kind(), QString("mic"));
        rig.forget_sent();
        button(*s, "mic")->click();
        s->on_frame();
        QCOMPARE(glyph->kind(), QString("mic_off"));
        QCOMPARE(int(rig.sent("mute").size()), 1);
        QVERIFY(!s->grid()->seat("p2")->avatar()->talking());
    }

    void a_talking_ring_lasts_only_while_the_player_is_heard() {
        TableRig rig;
        const QString talker = QStringLiteral("p4abcdef");
        QJsonArray players = TableRig::seats(3);
        players.append(TableRig::seat(talker));
        rig.room(nullptr, rig.record("day", you("citizen"), players));
        auto s = rig.screen();
        rig.wire.clock->t = 5.0;
        // The incoming message begins with the speaker's id, followed by 720 bytes of sound. The
        // id must match a seat, so the talker was added to the table with the same id.
        rig.wire.wire().incoming.push_back({true, talker.toLatin1() + QByteArray(720, char(0x7f))});
        rig.wire.poll();
        s->on_frame();
        QVERIFY(s->grid()->seat(talker)->avatar()->talking());
        QVERIFY(!s->grid()->seat("p2")->avatar()->talking());
        // Just past SPEAKING_FOR with no further sound the ring must go out. No message ends it;
        // the screen finds out by comparing times in its frame.
        rig.wire.clock->t = 5.0 + Voice::SPEAKING_FOR + 0.01;
        s->on_frame();
        QVERIFY(!s->grid()->seat(talker)->avatar()->talking());
    }

    // Builds a window like the real one, with the screen and then a notice as its children. The
    // reveal must be a child of the screen: as a child of the window it would be stacked over the
    // notice.
    void reveal_sits_above_its_screen_and_below_the_windows_notices() {
        TableRig rig;
        rig.room(nullptr, rig.record("roles", you("mafia")));
        QWidget window;
        window.resize(960, 540);
        auto* screen = new GameScreen({}, rig.time(), &window);
        screen->resize(960, 540);
        auto* toast = new QWidget(&window);
        // Lets the window count as shown without appearing on the display. It has to be set before
        // show().
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        screen->update_room(rig.net->room());
        QVERIFY(screen->reveal());
        QCOMPARE(screen->reveal()->parentWidget(), screen);
        const QObjectList& order = window.children();
        QVERIFY(order.indexOf(screen) < order.indexOf(toast));
        QPointer<RoleReveal> reveal = screen->reveal();
        // Deleting the screen deletes its children, and the QPointer turns null when the reveal is
        // among them.
        delete screen;
        QVERIFY(!reveal); // it goes with its screen
    }

    void the_leave_question_stands_above_an_open_layer() {
        // The shell opens the leave question over the current screen, as every overlay.
        TableRig rig;
        QJsonObject r = rig.record("result", you("citizen"));
        r.insert("lastVote", QJsonObject{{"round", 1}, {"out", "p2"}});
        rig.room(nullptr, r);
        QWidget window; // the shell's place: the screen is one of the window's children
        window.resize(960, 540);
        // The window owns this screen and deletes it at the end of the test, hence the plain
        // pointer.
        auto* s = new GameScreen({}, rig.time(), &window);
        s->resize(960, 540);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        s->update_room(rig.net->room());
        QVERIFY(s->result());
        auto* question = new gt::ui::Overlay;
        question->setObjectName("leave_question");
        gt::ui::UI::show_in(question, s);
        settle();
        const QPoint middle = window.rect().center();
        // childAt() gives the innermost visible widget at the point, so the walk goes up through
        // its parents until it meets the question or runs out. True means that the question covers
        // the middle of the window.
        auto on_top = [&] {
            QWidget* w = window.childAt(middle);
            while (w && w->objectName() != QLatin1String("leave_question"))
                w = w->parentWidget();
            return w != nullptr;
        };
        QVERIFY(on_top());
        // A layer that opens later still leaves the question on top.
        s->open_reveal();
        QVERIFY(s->reveal());
        QVERIFY(on_top());
    }

    // The story can be opened only once the server has given the finished game a number, which
    // comes with the progress record. Until then the view has no button for it.
    void the_game_over_view_offers_the_story_once_it_is_kept() {
        TableRig rig;
        QJsonArray players = TableRig::seats(5);
        rig.room(nullptr, rig.record("vote", you("citizen"), players));
        qint64 opened = 0;
        // The third hook opens a story. Here it only notes which game it was asked for; the other
        // two are left empty.
        auto s = rig.screen({{}, {}, [&](qint64 game, QWidget*) { opened = game; }});
        QJsonObject ended = rig.record("ended", you("citizen"), players);
        ended.insert("winner", "town");
        rig.room(s.get(), ended);
        QPointer<GameOverView> view = s->game_over();
        QVERIFY(view);
        QVERIFY(!view->findChild<QPushButton*>("game_over_story")); // not kept yet
        rig.say({{"t", "progress"}, {"p", QJsonObject{{"level", 1}}}, {"game", 77}});
        settle();
        QCOMPARE(view->story_id(), 77);
        button(*view, "game_over_story")->click();
        QCOMPARE(opened, 77);
        QTRY_VERIFY(!view); // the view goes on to the story
    }

    // Follows a watcher, who has a seatless view of the game: no role, no chat field and no
    // microphone, but reactions. At the end the view shows no own result, and it must not close
    // when the watching ends.
    void a_watcher_sees_the_table_without_acting_and_keeps_the_end_until_done() {
        TableRig rig;
        QJsonArray players = TableRig::seats(5);
        QJsonObject watching{{"watching", true}, {"role", QJsonValue()}, {"alive", true}};
        rig.room(nullptr, rig.record("day", watching, players));
        auto s = rig.screen({{}, {}, [](qint64, QWidget*) {}});
        // isVisibleTo() asks only about the widgets up to the screen, so the answer does not
        // depend on whether the screen itself is on display.
        QVERIFY(s->findChild<QWidget*>("watching_strip")->isVisibleTo(s.get()));
        QVERIFY(!s->findChild<QWidget*>("chat_field")->isVisibleTo(s.get()));
        QVERIFY(!s->findChild<QWidget*>("mic")->isVisibleTo(s.get()));
        QVERIFY(s->findChild<QWidget*>("reactions")->isVisibleTo(s.get())); // a watcher may react
        QJsonObject ended = rig.record("ended", watching, players);
        ended.insert("winner", "mafia");
        // The code of the ended game is what a later game_saved message is matched against.
        ended.insert("code", "QWER");
        rig.room(s.get(), ended);
        QPointer<GameOverView> view = s->game_over();
        QVERIFY(view);
        QVERIFY(!view->findChild<QLabel*>("own_result"));
        // The watching ends with the game: the view stays, and offers the story once it is kept.
        rig.say({{"t", "left"}, {"lost", false}});
        settle();
        QVERIFY(view);
        rig.say({{"t", "game_saved"}, {"game", 12}, {"code", "ZZZZ"}}); // another room's
        settle();
        // A saved game from another room must not set the story, so the id is still 0. The next
        // message has the right code and sets it to 9.
        QCOMPARE(view->story_id(), 0);
        rig.say({{"t", "game_saved"}, {"game", 9}, {"code", "QWER"}});
        settle();
        QCOMPARE(view->story_id(), 9);
        QVERIFY(view->findChild<QPushButton*>("game_over_story"));
    }

    // The screen opens no settings or player list by itself but calls the hooks it was given. The
    // gear passes the screen as the widget to open over, and two different buttons lead to the
    // same players hook.
    void hooks_open_the_settings_and_the_players_sheet() {
        TableRig rig;
        rig.room(nullptr, rig.record("ended", you("citizen")));
        QWidget* settings_over = nullptr;
        int players = 0;
        auto s = rig.screen({[&](QWidget* over) { settings_over = over; }, [&](QWidget*) { ++players; }, {}});
        button(*s, "gear")->click();
        QCOMPARE(settings_over, static_cast<QWidget*>(s.get()));
        button(*s, "players")->click();
        button(*s, "add_players")->click();
        QCOMPARE(players, 2);
    }

    void survives_random_and_malformed_records() {
        TableRig rig;
        rig.room(nullptr, rig.record("night", you("mafia")));
        auto s = rig.screen();
        // The seed is fixed, so that a failure can be repeated with the same run of records.
        RandomRecords random(20261230);
        for (int i = 0; i < 3000; ++i) {
            rig.room(s.get(), random.record(rig.record(random.phase())));
            if (random.pick(4) == 0) rig.say(random.chat_or_react());
            // Now and then the room is emptied altogether, so the next record has to fill the
            // table from nothing.
            if (random.pick(50) == 0) s->update_room({});
            s->on_frame();
            // Runs the queued events at every 200th step, so that layouts and other late work also
            // meet the odd records.
            if (i % 200 == 0) settle();
        }
        settle();
        // However many players a record claims, the grid must not hold more than 100 seats.
        QVERIFY(s->grid()->seats().size() <= 100);
    }
};

// Widgets need a QApplication, so it is created before the test object. The return value of qExec
// becomes the exit code, which is 0 only when no test failed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    GameScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "game_screen_test.moc"
