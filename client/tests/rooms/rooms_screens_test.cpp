/*
 * Drives the home screen, the lobby and the public, private and players sheets through Qt Test,
 * with a RoomsRig in place of the server, the network and voice. A test feeds in JSON records with
 * say(), builds a screen, clicks it or steps time with frame(), then checks the widgets and the
 * messages that sent_of() recorded. A room record reaches a lobby that is already built in two
 * steps: say() stores it in the client, then update_room(rig->net().room()) hands it to the
 * screen. The rig is new for each test and must outlive the screens, so those are locals that die
 * before cleanup() drops it.
 */
#include "rooms_rig.h"
#include "support/random_records.h"

#include "app/sheet.h"
#include "app/switch_toggle.h"
#include "rooms/flag_holder.h"
#include "rooms/home_parts.h"
#include "rooms/home_screen.h"
#include "rooms/lobby_parts.h"
#include "rooms/lobby_screen.h"
#include "rooms/players_sheet.h"
#include "rooms/private_rooms.h"
#include "rooms/public_rooms.h"
#include "ui/avatar.h"
#include "ui/badge.h"
#include "ui/button.h"
#include "ui/elided_label.h"
#include "ui/practice_mark.h"
#include "ui/reactions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using gt::ui::PracticeMark;

namespace {

// A page another folder would build: a plain sheet.
class StubSheet : public Sheet {
public:
    explicit StubSheet(const QString& name)
        : Sheet(QStringLiteral("friends_title")) {
        // The same title key goes to the base for each stub, so the object name is what tells one
        // page from another in the lookups below.
        setObjectName(name);
    }
};

// Each maker returns a new widget for its caller to place. The settings and how-to-play pages are
// bare labels rather than Sheets, so the home screen has to cope with a page that is no Sheet. A
// default PageMakers{} leaves the makers unset, which is how the tests describe a build without
// those pages.
PageMakers all_pages() {
    PageMakers pages;
    pages.friends = [] { return new StubSheet("friends_page"); };
    pages.file = [] { return new StubSheet("file_page"); };
    pages.settings = [] { return new QLabel("settings_page"); };
    pages.how_to_play = [] {
        auto* how = new QLabel("how_page");
        how->setObjectName("how_page");
        return how;
    };
    return pages;
}

// Searches the whole tree below root, not just direct children, and returns the first match where
// several widgets share a name. Most callers use the result unchecked, so the warning names the
// missing widget before a null pointer ends the run.
template <typename T>
T* child(QWidget* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    if (!w) qWarning("no child %s", qPrintable(name));
    return w;
}

// Gives the entries distinct ids: 2 yields acc-0 and acc-1, and 0 yields an empty list.
QJsonArray incoming_requests(int n) {
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"id", QStringLiteral("acc-%1").arg(i)}, {"status", "incoming"}});
    return list;
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one. A slot whose
// name ends in _data is not a test itself: it supplies the rows for the slot of the same name, and
// init() and cleanup() then run around each row.
class RoomsScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoomsRig> rig;

    // Takes ownership of the screen and returns it laid out at 960 by 540. A caller that already
    // holds the screen in a smart pointer must release() the result, or it would be deleted twice.
    template <typename S>
    std::unique_ptr<S> shown(S* screen) {
        // This has to be set before show(). The widget then counts as visible, so isVisible()
        // means something in the checks, while no window appears on the desktop.
        screen->setAttribute(Qt::WA_DontShowOnScreen);
        screen->resize(960, 540);
        screen->show();
        // Layout requests are posted events. Delivering them here gives the children their final
        // geometry before a test clicks or measures them.
        QCoreApplication::sendPostedEvents();
        return std::unique_ptr<S>(screen);
    }

private slots:
    void init() {
        // keep_tab is static and so outlives a test. Resetting it keeps a tab left by one test,
        // say one that failed before a home screen took it up, from changing where the next one
        // opens.
        HomeScreen::keep_tab = QStringLiteral("home");
        rig = std::make_unique<RoomsRig>();
    }
    void cleanup() {
        // Widgets dropped with deleteLater() are still alive at this point. Naming the event type
        // makes Qt deliver the deletions without a running event loop, and doing it before the
        // reset lets those widgets go while the rig still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rig.reset();
    }

    // ---- home ----

    void home_opens_on_the_kept_tab_once() {
        // The first home screen uses up the kept tab: it opens on "file" and puts the static back
        // to "home", so the second one opens on the home tab.
        HomeScreen::keep_tab = QStringLiteral("file");
        auto home = shown(new HomeScreen(all_pages()));
        QCOMPARE(home->tab(), QStringLiteral("file"));
        QCOMPARE(home->page()->objectName(), QStringLiteral("file_page"));
        QCOMPARE(HomeScreen::keep_tab, QStringLiteral("home"));
        auto next = shown(new HomeScreen(all_pages()));
        QCOMPARE(next->tab(), QStringLiteral("home"));
    }

    // A tab without a maker must be unreachable by every route tried here: as the kept tab, as a
    // visible button, through select(), which leaves the current tab alone, and through
    // open_sub(), which returns false.
    void home_hides_tabs_this_build_lacks() {
        HomeScreen::keep_tab = QStringLiteral("settings");
        auto home = shown(new HomeScreen(PageMakers{}));
        QCOMPARE(home->tab(), QStringLiteral("home"));
        for (const char* tab : {"tab_friends", "tab_file", "tab_settings"})
            QVERIFY(!child<QPushButton>(home.get(), tab)->isVisible());
        QVERIFY(child<QPushButton>(home.get(), "tab_home")->isVisible());
        home->select("friends");
        QCOMPARE(home->tab(), QStringLiteral("home"));
        QVERIFY(!home->open_sub("friends", new StubSheet("chat")));
    }

    // go_back() returns true when it had somewhere to go. On the plain home page it returns false
    // and changes nothing; from a sub page of the home tab it returns to the home page, and from
    // another tab it returns to the home tab.
    void home_back_returns_to_the_plain_home_page() {
        auto home = shown(new HomeScreen(all_pages()));
        QVERIFY(!home->go_back());
        QTest::mouseClick(child<QPushButton>(home.get(), "tile_public"), Qt::LeftButton);
        QVERIFY(qobject_cast<PublicRooms*>(home->page()));
        QVERIFY(home->go_back());
        QCOMPARE(home->page()->objectName(), QStringLiteral("home_page"));
        QVERIFY(!home->go_back());
        home->select("settings");
        QVERIFY(home->go_back());
        QCOMPARE(home->tab(), QStringLiteral("home"));
        // An embedded tab page closes onto the home page.
        home->select("friends");
        // The cast holds because all_pages() builds the friends page as a StubSheet. The settings
        // page is a QLabel, and the same line there would call through a null pointer.
        qobject_cast<Sheet*>(home->page())->close_overlay();
        QCOMPARE(home->page()->objectName(), QStringLiteral("home_page"));
    }

    void help_opens_how_to_play_over_the_home_screen_only_when_built() {
        QWidget host;
        host.setObjectName("Main");
        host.setAttribute(Qt::WA_DontShowOnScreen);
        host.resize(960, 540);
        // The host owns the screen as its parent, so this is a plain pointer and does not go
        // through shown(), whose smart pointer would delete it a second time.
        auto* home = new HomeScreen(all_pages(), &host);
        home->resize(960, 540);
        // The explicit template argument stores the pointer as QWidget*, not as HomeScreen*, so
        // the property has the same type whichever screen is current. The lobby tests below set up
        // their host in the same way.
        host.setProperty("current", QVariant::fromValue<QWidget*>(home));
        host.show();
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(child<QPushButton>(home, "help"), Qt::LeftButton);
        auto* how = host.findChild<QLabel*>("how_page");
        QVERIFY(how && how->isVisible());
        QCOMPARE(how->size(), home->size());
        // Without a how_to_play maker there is nothing to open, so the help button itself is
        // hidden.
        auto bare = shown(new HomeScreen(PageMakers{}));
        QVERIFY(!child<QPushButton>(bare.get(), "help")->isVisible());
    }

    void quick_play_is_sent_once_until_the_server_answers() {
        auto home = shown(new HomeScreen(all_pages()));
        auto* play = child<QPushButton>(home.get(), "play");
        QTest::mouseClick(play, Qt::LeftButton);
        // The second press on play and the press on create both fall while the first request is
        // unanswered. One pending request blocks both actions: "quick" stays at one message and
        // "create" at none until the error record arrives.
        QTest::mouseClick(play, Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(home.get(), "tile_create"), Qt::LeftButton);
        QCOMPARE(int(rig->sent_of("quick").size()), 1);
        QCOMPARE(int(rig->sent_of("create").size()), 0);
        QVERIFY(!play->isEnabled());
        QCOMPARE(rig->sent_of("quick")[0].value("name").toString(), rig->net().player_name());
        // An error counts as an answer, so it frees the buttons again. The create that follows
        // proves that the earlier press was dropped and not queued: there is one message, not two.
        rig->say({{"t", "error"}, {"code", "room_full"}});
        QVERIFY(play->isEnabled());
        QTest::mouseClick(child<QPushButton>(home.get(), "tile_create"), Qt::LeftButton);
        QCOMPARE(int(rig->sent_of("create").size()), 1);
        // The fallback of true makes a missing isPublic field fail the check, where a plain
        // toBool() would read it as false and pass.
        QCOMPARE(rig->sent_of("create")[0].value("isPublic").toBool(true), false);
    }

    void home_status_follows_the_connection() {
        auto home = shown(new HomeScreen(all_pages()));
        QCOMPARE(home->status_line()->text(), QString());
        rig->net_rig.close(1006);
        QCOMPARE(home->status_line()->text(), QStringLiteral("Can't reach the server"));
    }

    // No answer can arrive for a request whose connection is gone, so the loss has to end the
    // pending state just as an error does. Otherwise play would stay disabled for good.
    void quick_play_can_be_asked_again_after_a_lost_connection() {
        auto home = shown(new HomeScreen(all_pages()));
        auto* play = child<QPushButton>(home.get(), "play");
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(!play->isEnabled());
        rig->net_rig.close(1006);
        QVERIFY(play->isEnabled());
        QCOMPARE(home->status_line()->text(), QStringLiteral("Can't reach the server"));
    }

    void connection_loss_on_another_tab_changes_nothing_there() {
        auto home = shown(new HomeScreen(all_pages()));
        home->select("settings");
        QWidget* page = home->page();
        rig->net_rig.close(1006);
        // The same pointer shows that the settings page was neither replaced nor rebuilt when the
        // connection closed.
        QCOMPARE(home->page(), page);
        QCOMPARE(home->tab(), QStringLiteral("settings"));
        home->select("home");
        // The pages left behind by the tab change may still be waiting for deletion. Flushing them
        // first leaves the status line of the page now on view. Its text also differs from that of
        // a loss seen on the home tab: coming here afterwards reads "Connecting...", not "Can't
        // reach the server".
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(home->status_line()->text(), QStringLiteral("Connecting..."));
    }

    void social_badge_caps_at_99_and_hides_at_0() {
        auto home = shown(new HomeScreen(all_pages()));
        QCOMPARE(home->badge_count(), 0);
        // 150 incoming requests must read 99 on the badge. A friends record carries the complete
        // list, so the empty one that follows brings the count back to 0 with no need to withdraw
        // requests one by one.
        rig->say({{"t", "friends"}, {"list", incoming_requests(150)}});
        QCOMPARE(home->findChild<gt::ui::Badge*>()->shown_text(), QStringLiteral("99"));
        rig->say({{"t", "friends"}, {"list", QJsonArray{}}});
        QCOMPARE(home->badge_count(), 0);
    }

    void home_id_card_shows_the_players_flag() {
        // The country is set before the card exists, so this covers what the card reads when it is
        // built. The later changes reach it through refresh_profile().
        rig->net().set_country("jo");
        auto home = shown(new HomeScreen(all_pages()));
        auto* card = home->findChild<IdCard*>();
        QVERIFY(card);
        QVERIFY(card->flag()->shows_flag());
        QVERIFY(card->flag()->isVisible());
        QCOMPARE(card->flag()->code(), QStringLiteral("jo"));
        // A country the flags do not know, or none, shows none and leaves no gap.
        for (const char* code : {"", "qq"}) {
            rig->net().set_country(code);
            card->refresh_profile();
            QVERIFY(!card->flag()->shows_flag());
            QVERIFY(!card->flag()->isVisible());
        }
        rig->net().set_country("de");
        card->refresh_profile();
        QVERIFY(card->flag()->isVisible());
        QCOMPARE(card->flag()->code(), QStringLiteral("de"));
        // A name of twenty wide letters is cut short before the flag, which stays on the card.
        rig->net().set_player_name(QString(20, QLatin1Char('W')));
        card->refresh_profile();
        // The new name changes the layout through posted events, so the geometry below is stale
        // until they are delivered.
        QCoreApplication::sendPostedEvents();
        // The flag's rectangle is mapped into the card, so containment holds however deeply the
        // flag is nested. The next check compares plain geometry(), which is relative to the
        // parent, and so relies on the name and the flag sharing one.
        const QRect flag(card->flag()->mapTo(card, QPoint(0, 0)), card->flag()->size());
        QVERIFY(card->rect().contains(flag));
        QVERIFY(card->name_label()->geometry().right() < card->flag()->geometry().left());
        auto* name = qobject_cast<gt::ui::ElidedLabel*>(card->name_label());
        QVERIFY(name && name->shown_text().endsWith(QChar(0x2026)));
    }

    // ---- lobby ----

    void lobby_seats_show_each_players_flag_beside_the_name() {
        // The seats from the rig start with the player's own at index 0, followed by b0000001 and
        // b0000002. The first two are replaced to give them countries and the third is left
        // without one.
        QJsonArray players = RoomsRig::seats(3);
        players[0] = RoomsRig::player(RoomsRig::ME, {{"host", true}, {"country", "sa"}});
        players[1] = RoomsRig::player("b0000001", {{"country", "ru"}});
        rig->say(RoomsRig::lobby(players));
        auto lobby = shown(new LobbyScreen);
        // One expected seat: its id, the country code its flag holder must report and whether the
        // flag is visible. A seat without a country still has a holder, with an empty code and
        // hidden, so flag() may be used on all three.
        struct Want {
            const char* id;
            const char* code;
            bool shown;
        };
        for (const Want& w : {Want{RoomsRig::ME, "sa", true}, Want{"b0000001", "ru", true}, Want{"b0000002", "", false}}) {
            FlagHolder* flag = lobby->seats().value(w.id)->flag();
            QCOMPARE(flag->code(), QString(w.code));
            QCOMPARE(flag->isVisible(), w.shown);
        }
        // Flag and name share the seat's width side by side, on one line.
        LobbySeat* seat = lobby->seats().value("b0000001");
        auto* name = seat->findChild<gt::ui::ElidedLabel*>();
        FlagHolder* flag = seat->flag();
        QVERIFY(flag->geometry().right() < name->geometry().left());
        QVERIFY(flag->geometry().left() >= 0 && name->geometry().right() < LobbySeat::W);
        // center() rounds to whole pixels, so two boxes of different heights centred on the same
        // line can differ by one. More than that would mean they are not on one line.
        QVERIFY(qAbs(flag->geometry().center().y() - name->geometry().center().y()) <= 1);
        // A new country on the next record changes the flag in place.
        players[1] = RoomsRig::player("b0000001", {{"country", "tr"}});
        rig->say(RoomsRig::lobby(players));
        lobby->update_room(rig->net().room());
        QCOMPARE(lobby->seats().value("b0000001")->flag(), flag);
        QCOMPARE(flag->code(), QStringLiteral("tr"));
    }


    void lobby_survives_random_and_malformed_records() {
        rig->say(RoomsRig::lobby(RoomsRig::seats(3)));
        auto lobby = shown(new LobbyScreen(all_pages()));
        // The fixed seed replays the same sequence of records on each run, so a failure at some
        // step can be reproduced.
        RandomRecords random(20261231);
        for (int i = 0; i < 3000; ++i) {
            // Mostly lobby records, so the seat grid, its fades and the host's controls are walked.
            QJsonObject base = RoomsRig::lobby(RoomsRig::seats(1 + random.pick(8)));
            if (random.pick(5) == 0) base.insert("phase", random.phase());
            rig->say(random.record(base));
            lobby->update_room(rig->net().room());
            if (random.pick(4) == 0) rig->say(random.chat_or_react());
            // An empty record stands for a room that has gone while the screen is still there.
            if (random.pick(50) == 0) lobby->update_room({});
            // With 3000 steps this runs 30 times, at 0, 100 and so on up to 2900. The short wait
            // lets timers and fades run in the middle of the stream, and the flush frees replaced
            // seats, so a pointer kept to one of them would be exercised by the records that
            // follow.
            if (i % 100 == 0) {
                QTest::qWait(5);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
        // A well-formed record comes last, to show that the screen still takes one. Getting this
        // far without a crash is the main result; the start button is only checked to exist.
        rig->say(RoomsRig::lobby(RoomsRig::seats(3)));
        lobby->update_room(rig->net().room());
        QVERIFY(lobby->findChild<QPushButton*>("start"));
    }


    void lobby_host_settings_send_and_guests_send_nothing() {
        // mafiaMax is the highest choice the record allows: with 2, the buttons mafia_0 and
        // mafia_2 are enabled and mafia_3 is not.
        rig->say(RoomsRig::lobby(RoomsRig::seats(3), {{"mafiaMax", 2}}));
        auto lobby = shown(new LobbyScreen);
        // Drops what building the screen may have sent, so the counts below are for the clicks
        // alone.
        rig->clear_sent();
        QTest::mouseClick(child<QPushButton>(lobby.get(), "pace_short"), Qt::LeftButton);
        // The record still says medium, since nothing has answered the press on short. If a press
        // on the current choice were swallowed, the host could not take back a change that is
        // still on its way.
        QTest::mouseClick(child<QPushButton>(lobby.get(), "pace_medium"), Qt::LeftButton); // current too
        QTest::mouseClick(child<QPushButton>(lobby.get(), "seats_plus"), Qt::LeftButton);
        const auto sent = rig->sent_of("settings");
        QCOMPARE(int(sent.size()), 3);
        QCOMPARE(sent[0].value("pace").toString(), QStringLiteral("short"));
        QCOMPARE(sent[1].value("pace").toString(), QStringLiteral("medium"));
        // The rig's lobby has eight seats by default, so one press on plus asks for 9. The screen
        // sends the new total, not a step.
        QCOMPARE(sent[2].value("maxPlayers").toInt(), 9);
        QVERIFY(child<QPushButton>(lobby.get(), "mafia_0")->isEnabled());
        QVERIFY(child<QPushButton>(lobby.get(), "mafia_2")->isEnabled());
        QVERIFY(!child<QPushButton>(lobby.get(), "mafia_3")->isEnabled());
        QVERIFY(child<QPushButton>(lobby.get(), "start")->isVisible());
        QVERIFY(!child<QPushButton>(lobby.get(), "ready")->isVisible());

        // The false makes the player's own seat a guest. The same lobby has to drop its host
        // controls on an update, without being rebuilt.
        rig->say(RoomsRig::lobby(RoomsRig::seats(3, false)));
        lobby->update_room(rig->net().room());
        rig->clear_sent();
        auto* current = child<QPushButton>(lobby.get(), "pace_medium");
        // For a guest the current choice stays enabled while the others are disabled. Its enabled
        // state therefore does not stop the press, and the screen itself must refuse to send.
        QVERIFY(current->isEnabled());
        QVERIFY(!child<QPushButton>(lobby.get(), "pace_short")->isEnabled());
        QTest::mouseClick(current, Qt::LeftButton);
        QCOMPARE(int(rig->sent_of("settings").size()), 0);
        QVERIFY(!child<QPushButton>(lobby.get(), "seats_plus")->isEnabled());
    }

    void lobby_ready_flips_and_reads_back() {
        rig->say(RoomsRig::lobby(RoomsRig::seats(3, false)));
        auto lobby = shown(new LobbyScreen);
        auto* ready = child<QPushButton>(lobby.get(), "ready");
        QCOMPARE(ready->text(), QStringLiteral("Ready"));
        QTest::mouseClick(ready, Qt::LeftButton);
        QCOMPARE(rig->sent_of("ready").back().value("value").toBool(), true);
        QJsonArray players = RoomsRig::seats(3, false);
        // Qt's JSON values are copies, so the changed object has to be written back into the
        // array. Without that the record would go out with the player still not ready.
        QJsonObject me = players[0].toObject();
        me["ready"] = true;
        players[0] = me;
        rig->say(RoomsRig::lobby(players));
        // The button's word and the seat's tag are read back from the server's record, after which
        // the button offers the opposite action.
        lobby->update_room(rig->net().room());
        QCOMPARE(ready->text(), QStringLiteral("Not ready"));
        QCOMPARE(lobby->seats().value(RoomsRig::ME)->tag_text(), QStringLiteral("Ready"));
    }

    void lobby_waiting_hides_both_buttons_even_for_the_host() {
        // The player is the host here and the record also carries a start time. Waiting for a
        // running game outranks both: neither button shows, and the status line tells of the wait.
        rig->say(RoomsRig::lobby(RoomsRig::seats(3), {{"waiting", true}, {"autoStartAt", 5}}));
        auto lobby = shown(new LobbyScreen);
        QVERIFY(!child<QPushButton>(lobby.get(), "start")->isVisible());
        QVERIFY(!child<QPushButton>(lobby.get(), "ready")->isVisible());
        QCOMPARE(child<QLabel>(lobby.get(), "lobby_status")->text(),
                 QStringLiteral("A game is running - you join the next round"));
    }

    void lobby_copy_waits_for_a_code() {
        // This record is written by hand because the rig's lobby() includes the code ABCD. Without
        // a code the label shows four dashes, which must never reach the clipboard.
        rig->say({{"t", "room"}, {"phase", "lobby"}, {"players", RoomsRig::seats(1)}});
        auto lobby = shown(new LobbyScreen);
        auto* copy = child<QPushButton>(lobby.get(), "copy");
        QCOMPARE(child<QLabel>(lobby.get(), "code")->text(), QStringLiteral("----"));
        // A known text is put on the clipboard first, so a copy that wrongly went through, even of
        // an empty string, would show up as a change.
        QGuiApplication::clipboard()->setText("before");
        QVERIFY(!copy->isEnabled());
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        rig->say(RoomsRig::lobby(RoomsRig::seats(1)));
        lobby->update_room(rig->net().room());
        QVERIFY(copy->isEnabled());
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ABCD"));
    }

    void lobby_mic_switch_follows_mute_from_anywhere() {
        rig->say(RoomsRig::lobby(RoomsRig::seats(2)));
        auto lobby = shown(new LobbyScreen);
        auto* mic = child<QPushButton>(lobby.get(), "mic");
        QCOMPARE(mic->text(), QStringLiteral("On"));
        rig->voice->toggle_mute(); // from the game screen or the settings window
        // No frame is stepped and no event is delivered after the toggle, so the switch has to
        // follow voice directly and not wait for the next update.
        QCOMPARE(mic->text(), QStringLiteral("Off"));
        QTest::mouseClick(mic, Qt::LeftButton);
        QVERIFY(!rig->voice->muted());
        QCOMPARE(mic->text(), QStringLiteral("On"));
    }

    void lobby_mic_switch_says_when_there_is_no_microphone() {
        rig->say(RoomsRig::lobby(RoomsRig::seats(2)));
        auto lobby = shown(new LobbyScreen);
        SwitchToggle* mic = lobby->mic_switch();
        QCOMPARE(mic->text(), QStringLiteral("On"));
        QVERIFY(mic->isEnabled());
        // In a room Voice looks for the microphone; the rig's machine has none.
        rig->voice->on_frame();
        QVERIFY(rig->voice->mic_missing());
        // Voice already knows that the microphone is missing, but the switch is checked after a
        // frame, which is when the lobby takes that up.
        rig->frame(0.016);
        QCOMPARE(mic->text(), QStringLiteral("No microphone"));
        QVERIFY(!mic->isEnabled());
        QVERIFY(!mic->is_on());
        // A press on the disabled switch must not mute. The player would otherwise be muted
        // without the switch showing it, since its word is about the missing microphone.
        QTest::mouseClick(mic, Qt::LeftButton);
        QVERIFY(!rig->voice->muted());
        // A mute from elsewhere leaves the truth on the switch.
        rig->voice->toggle_mute();
        // The toggle updates the switch as in the test above, but a missing microphone outranks On
        // and Off. Otherwise this would bring back a working switch with nothing behind it.
        QCOMPARE(mic->text(), QStringLiteral("No microphone"));
        QVERIFY(!mic->isEnabled());
        // The word fits its switch.
        QCoreApplication::sendPostedEvents();
        QVERIFY(QFontMetricsF(mic->font()).horizontalAdvance(mic->text()) <= mic->contentsRect().width());
        // A lobby built later (a language change) says so from the start.
        auto again = shown(new LobbyScreen);
        QCOMPARE(again->mic_switch()->text(), QStringLiteral("No microphone"));
        QVERIFY(!again->mic_switch()->isEnabled());
    }

    // One row for each language. The words differ in length, so a button that fits one language
    // may be too narrow for another.
    void lobby_controls_take_a_fingertip_and_their_words_fit_data() {
        QTest::addColumn<QString>("lang");
        for (const char* lang : {"en", "ar", "de", "ru"})
            QTest::newRow(lang) << QString(lang);
    }

    void lobby_controls_take_a_fingertip_and_their_words_fit() {
        QFETCH(QString, lang);
        // The language is set before the lobby is built, so its words and layout come out in that
        // language from the start.
        rig->loc.set_lang_silently(lang);
        rig->say(RoomsRig::lobby(RoomsRig::seats(3)));
        auto lobby = shown(new LobbyScreen(all_pages()));
        lobby->resize(1170, 540); // a phone in landscape
        // shown() laid the screen out at 960 wide. The resize posts new layout work, which must be
        // done before anything is measured.
        QCoreApplication::sendPostedEvents();
        QWidget* settings = child<QWidget>(lobby.get(), "settings_card");
        const char* const targets[] = {"pace_short", "pace_medium", "pace_long", "openTalk_false", "openTalk_true",
                                       "mafia_0",    "mafia_1",     "mafia_2",   "mafia_3",        "mafia_4",
                                       "seats_minus", "seats_plus", "mic"};
        // The button's name is passed as the failure message, because a bare failure inside the
        // loop would not say which button was at fault.
        for (const char* name : targets) {
            auto* b = child<gt::ui::KitButton>(lobby.get(), name);
            QVERIFY2(b->width() >= 40 && b->height() >= 40, name);
            // Inside the card, and its word inside the button.
            const QRect in_card(b->mapTo(settings, QPoint(0, 0)), b->size());
            // right() is the last pixel inside the rectangle, left + width - 1, so it must be
            // strictly less than the card's width.
            QVERIFY2(in_card.left() >= 0 && in_card.right() < settings->width(), name);
            QVERIFY2(QFontMetricsF(b->font()).horizontalAdvance(b->text()) <= b->contentsRect().width(), name);
        }
        // A glyph-and-word button keeps room on both sides of what it holds.
        for (const char* name : {"invite", "copy"}) {
            auto* b = child<QPushButton>(lobby.get(), name);
            auto* word = b->findChild<QLabel*>("label");
            QVERIFY2(QFontMetricsF(word->font()).horizontalAdvance(word->text()) <= word->width(), name);
            // Joins the boxes of the word and of the other widgets in the button into one, so the
            // margins are measured around the glyph and the word together. In a button 100 wide,
            // content whose right() is 91 leaves 100 - 1 - 91 = 8 pixels, which just passes.
            QRect content = word->geometry();
            for (QWidget* w : b->findChildren<QWidget*>())
                content |= w->geometry();
            QVERIFY2(content.left() >= 8 && b->width() - 1 - content.right() >= 8, name);
            QVERIFY2(b->height() >= 40, name);
        }
        auto* copy = child<QWidget>(lobby.get(), "copy");
        QVERIFY(copy->mapTo(child<QWidget>(lobby.get(), "code_card"), QPoint(copy->width(), 0)).x() <=
                child<QWidget>(lobby.get(), "code_card")->width());
    }

    void lobby_updates_seats_in_place() {
        rig->say(RoomsRig::lobby(RoomsRig::seats(6)));
        auto lobby = shown(new LobbyScreen);
        QCOMPARE(lobby->seats().size(), 6);
        // Six players in the default room of eight leave two empty seats.
        QCOMPARE(lobby->empty_seats(), 2);
        // A copy of the map from id to seat widget. Comparing it with the map after the update
        // compares the pointers, so a seat that was rebuilt under the same id would fail.
        const auto before = lobby->seats();
        gt::ui::Avatar* avatar = before.value(RoomsRig::ME)->avatar();
        QJsonArray players = RoomsRig::seats(6);
        QJsonObject other = players[2].toObject();
        other["ready"] = true;
        players[2] = other;
        rig->say(RoomsRig::lobby(players));
        lobby->update_room(rig->net().room());
        QCOMPARE(lobby->seats(), before);
        QCOMPARE(lobby->seats().value(RoomsRig::ME)->avatar(), avatar);
        QCOMPARE(lobby->seats().value(other.value("id").toString())->tag_text(), QStringLiteral("Ready"));
        QVERIFY(lobby->seats().value(RoomsRig::ME)->crowned());
        QCOMPARE(child<QLabel>(lobby.get(), "count")->text(), QStringLiteral("6 / 8"));
    }

    void lobby_record_during_a_fade_refills_from_the_newest_after_it() {
        rig->say(RoomsRig::lobby(RoomsRig::seats(5)));
        auto lobby = shown(new LobbyScreen);
        QJsonArray three = RoomsRig::seats(5);
        // The higher index goes first. Removing 3 first would shift the last player down to 3, and
        // index 4 would no longer exist.
        three.removeAt(4);
        three.removeAt(3); // two leave in one record
        rig->say(RoomsRig::lobby(three));
        lobby->update_room(rig->net().room());
        // The two who left are already out of seats() and avatars(), which hold the three who
        // stay, while their widgets are still counted as fading.
        QCOMPARE(lobby->fading(), 2);
        QCOMPARE(lobby->seats().size(), 3);
        QCOMPARE(lobby->avatars().size(), 3);
        // A newer record arrives under the fade: one more leaves, a newcomer sits down.
        QJsonArray newest = three;
        // From the player, b0000001 and b0000002 this drops the last and adds a newcomer. The
        // count stays at three, so the contents have to be checked below, not just the size.
        newest.removeAt(2);
        newest.append(RoomsRig::player("newcomer"));
        rig->say(RoomsRig::lobby(newest));
        lobby->update_room(rig->net().room());
        QCOMPARE(lobby->seats().size(), 3); // nothing rebuilt under the fade
        // The five seconds are a limit, not a delay: qWaitFor() returns as soon as the condition
        // holds. The first fade ends, the screen compares itself with the newest record and starts
        // a second fade for the one player who left in it.
        QVERIFY(QTest::qWaitFor([&] { return lobby->fading() == 1; }, 5000)); // the next fade, from the newest
        QVERIFY(!lobby->seats().contains(three[2].toObject().value("id").toString()));
        // The newcomer sits down after the second fade, not beside a seat that is still leaving.
        // The order then matches the newest record.
        QVERIFY(QTest::qWaitFor([&] { return lobby->fading() == 0 && lobby->seats().contains("newcomer"); }, 5000));
        QCOMPARE(lobby->seat_order(), (QStringList{RoomsRig::ME, three[1].toObject().value("id").toString(), "newcomer"}));
        QCOMPARE(lobby->avatars().size(), 3);
    }

    void lobby_freed_during_a_fade_is_never_touched() {
        rig->say(RoomsRig::lobby(RoomsRig::seats(4)));
        auto lobby = shown(new LobbyScreen);
        rig->say(RoomsRig::lobby(RoomsRig::seats(2)));
        lobby->update_room(rig->net().room());
        QCOMPARE(lobby->fading(), 2);
        // Destroys the screen at once, not through deleteLater(), while two seats are still
        // fading. Any timer or animation callback must go with it, since the wait below keeps the
        // event loop running.
        lobby.reset();
        QTest::qWait(400); // the fade's end would have come; nothing may run on the freed screen
        QVERIFY(true);
    }

    void lobby_player_card_only_for_others_with_accounts() {
        QJsonArray players = RoomsRig::seats(3);
        players[1] = RoomsRig::player("b0000001", {{"country", "eg"}});
        // Built by hand because the rig's player() gives each player an account, "acc-" followed
        // by the id, as the friends record below relies on.
        players.append(QJsonObject{{"id", "noacct00"}, {"name", "Guest"}});
        rig->say({{"t", "friends"}, {"list", QJsonArray{QJsonObject{{"id", "acc-b0000001"}, {"status", "friend"}}}}});
        rig->say(RoomsRig::lobby(players));
        QWidget host;
        host.setObjectName("Main");
        host.setAttribute(Qt::WA_DontShowOnScreen);
        host.resize(960, 540);
        auto* lobby = new LobbyScreen({}, &host);
        lobby->resize(960, 540);
        host.setProperty("current", QVariant::fromValue<QWidget*>(lobby));
        host.show();
        QCoreApplication::sendPostedEvents();
        for (const char* id : {RoomsRig::ME, "noacct00"}) {
            // The own seat and the seat without an account must say that they open no card, and
            // must also ignore a real press.
            QVERIFY(!lobby->seats().value(id)->opens_card());
            QTest::mouseClick(lobby->seats().value(id), Qt::LeftButton);
        }
        QVERIFY(!host.findChild<PlayerCard*>());
        QTest::mouseClick(lobby->seats().value("b0000001"), Qt::LeftButton);
        auto* card = host.findChild<PlayerCard*>();
        QVERIFY(card);
        QVERIFY(card->findChild<FlagHolder*>("flag")->isVisible());
        QCOMPARE(card->findChild<FlagHolder*>("flag")->code(), QStringLiteral("eg"));
        QCOMPARE(card->friend_button()->text(), QStringLiteral("Friends"));
        QVERIFY(!card->friend_button()->isEnabled());
        card->remove();
        // remove() leaves the card to be deleted later. Without the flush the next findChild()
        // could return this old card in place of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A request in either direction reads "Request sent" on the card.
        rig->say({{"t", "friends"}, {"list", QJsonArray{QJsonObject{{"id", "acc-b0000001"}, {"status", "incoming"}}}}});
        QTest::mouseClick(lobby->seats().value("b0000001"), Qt::LeftButton);
        card = host.findChild<PlayerCard*>();
        QCOMPARE(card->friend_button()->text(), QStringLiteral("Request sent"));
        QVERIFY(!card->friend_button()->isEnabled());
        card->remove();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseClick(lobby->seats().value("b0000002"), Qt::LeftButton);
        card = host.findChild<PlayerCard*>();
        QCOMPARE(card->friend_button()->text(), QStringLiteral("Add friend"));
        QTest::mouseClick(card->friend_button(), Qt::LeftButton);
        QCOMPARE(rig->sent_of("friend_request").back().value("to").toString(), QStringLiteral("acc-b0000002"));
        // The button changes on the press itself, before any answer from the server, and is
        // disabled so the request cannot be sent twice.
        QCOMPARE(card->friend_button()->text(), QStringLiteral("Request sent"));
        QVERIFY(!card->friend_button()->isEnabled());
    }

    // Three people and two practice players in a private room of eight.
    static QJsonObject practice_lobby(bool me_host, const QJsonObject& extra = {}) {
        // Builds the record for the practice tests, five seats in all. The practice players get an
        // empty account in place of the usual one, so nothing ties them to a card or a friend
        // request.
        QJsonArray players = RoomsRig::seats(3, me_host);
        for (const char* id : {"~0000001", "~0000002"})
            players.append(RoomsRig::player(id, {{"bot", true}, {"ready", true}, {"account", ""}}));
        QJsonObject room = RoomsRig::lobby(players, {{"isPublic", false}});
        // The extra fields go in last and so win over the defaults: {"isPublic", true} turns the
        // private room into a public one, while {"waiting", true} adds a field.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            room.insert(it.key(), it.value());
        return room;
    }

    void lobby_practice_seats_are_tagged_for_everyone() {
        // Sent as a guest, to show that the mark does not depend on being the host.
        rig->say(practice_lobby(false));
        auto lobby = shown(new LobbyScreen);
        for (const char* id : {"~0000001", "~0000002"}) {
            LobbySeat* seat = lobby->seats().value(id);
            QVERIFY(seat->practice());
            QVERIFY(child<PracticeMark>(seat, "practice_mark")->isVisible());
            QCOMPARE(child<PracticeMark>(seat, "practice_mark")->text(), QStringLiteral("Practice"));
            QVERIFY(!seat->findChild<QLabel*>("seat_tag")->isVisible()); // no "Ready": it always is
            QVERIFY(!seat->opens_card());
        }
        // People's seats carry the mark too, but hidden. In the players sheet, by contrast, a
        // person's row has no such widget at all.
        for (const char* id : {RoomsRig::ME, "b0000001", "b0000002"})
            QVERIFY(!child<PracticeMark>(lobby->seats().value(id), "practice_mark")->isVisible());
    }

    void lobby_practice_controls_only_for_the_host_of_a_private_lobby_data() {
        QTest::addColumn<bool>("host");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<bool>("offered");
        // The first row is the only one that offers the controls. Each of the others changes one
        // condition, so a failure points to the rule that broke.
        QTest::newRow("host") << true << QJsonObject{} << true;
        QTest::newRow("guest") << false << QJsonObject{} << false;
        QTest::newRow("public room") << true << QJsonObject{{"isPublic", true}} << false;
        QTest::newRow("waiting") << true << QJsonObject{{"waiting", true}} << false;
    }

    void lobby_practice_controls_only_for_the_host_of_a_private_lobby() {
        QFETCH(bool, host);
        QFETCH(QJsonObject, extra);
        QFETCH(bool, offered);
        rig->say(practice_lobby(host, extra));
        auto lobby = shown(new LobbyScreen);
        rig->clear_sent();
        auto* add = child<QPushButton>(lobby.get(), "add_bot");
        QCOMPARE(add->isVisible(), offered);
        // click() works on a hidden button as well, unlike a mouse press aimed at a visible spot.
        // In the rows that offer nothing, the check that no message goes out therefore tests more
        // than the button being out of sight.
        add->click();
        for (const char* id : {"~0000001", "~0000002"}) {
            QPushButton* remove = lobby->seats().value(id)->remove_control();
            QCOMPARE(remove->isVisible(), offered);
            QCOMPARE(remove->objectName(), QStringLiteral("remove_") + id);
            remove->click();
        }
        for (const char* id : {RoomsRig::ME, "b0000001", "b0000002"})
            QVERIFY(!lobby->seats().value(id)->remove_control()->isVisible());
        if (!offered) {
            QVERIFY(rig->sent_of("add_bot").empty());
            QVERIFY(rig->sent_of("remove_bot").empty());
            return;
        }
        QCOMPARE(int(rig->sent_of("add_bot").size()), 1);
        const auto removed = rig->sent_of("remove_bot");
        QCOMPARE(int(removed.size()), 2);
        QCOMPARE(removed[0].value("id").toString(), QStringLiteral("~0000001"));
        QCOMPARE(removed[1].value("id").toString(), QStringLiteral("~0000002"));
        // Touch-sized, and in the seat's top end corner.
        QPushButton* remove = lobby->seats().value("~0000001")->remove_control();
        QVERIFY(remove->width() >= 40 && remove->height() >= 40);
        // QRect::topRight() is the last pixel inside, so a control flush with the right edge has x
        // = W - 1, not W.
        QCOMPARE(remove->geometry().topRight(), QPoint(LobbySeat::W - 1, 0));
        QVERIFY(add->height() >= 40);
    }

    void lobby_add_practice_player_waits_for_a_free_seat() {
        // Three people and two practice players fill a room of five, so the button stays visible
        // but disabled. Raising max to 6 leaves one seat free and enables it. Visibility tells who
        // may add, and the enabled state whether there is room.
        rig->say(practice_lobby(true, {{"max", 5}}));
        auto lobby = shown(new LobbyScreen);
        auto* add = child<QPushButton>(lobby.get(), "add_bot");
        QVERIFY(add->isVisible());
        QVERIFY(!add->isEnabled());
        rig->clear_sent();
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(rig->sent_of("add_bot").empty());
        rig->say(practice_lobby(true, {{"max", 6}}));
        lobby->update_room(rig->net().room());
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(int(rig->sent_of("add_bot").size()), 1);
    }

    void lobby_says_practice_players_are_joining_until_they_sit() {
        const QJsonObject quick{{"isPublic", true}, {"botsAt", 1.7e12}};
        rig->say(RoomsRig::lobby(RoomsRig::seats(1), quick));
        auto lobby = shown(new LobbyScreen);
        auto* line = child<QLabel>(lobby.get(), "practice_joining");
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("Practice players are joining\u2026"));
        // They sit down: the record has them, and no time any more.
        QJsonArray seated = RoomsRig::seats(1);
        for (const char* id : {"~0000001", "~0000002", "~0000003", "~0000004"})
            seated.append(RoomsRig::player(id, {{"bot", true}, {"ready", true}, {"account", ""}}));
        // The new record changes two things at once: four practice players are seated and botsAt
        // is 0. The line must be gone after it.
        rig->say(RoomsRig::lobby(seated, {{"isPublic", true}, {"botsAt", 0}}));
        lobby->update_room(rig->net().room());
        QVERIFY(!line->isVisible());
        // Nothing is said without the server's time, nor to a player waiting for a running game.
        for (const QJsonObject& extra : {QJsonObject{}, QJsonObject{{"botsAt", 1.7e12}, {"waiting", true}},
                                         QJsonObject{{"botsAt", "soon"}}}) {
            rig->say(RoomsRig::lobby(RoomsRig::seats(1), extra));
            lobby->update_room(rig->net().room());
            QVERIFY(!line->isVisible());
        }
    }

    void lobby_reaction_floats_up_from_the_senders_seat() {
        rig->say(RoomsRig::lobby(RoomsRig::seats(4)));
        auto lobby = shown(new LobbyScreen);
        rig->say({{"t", "react"}, {"from", "b0000002"}, {"e", 2}});
        auto* layer = lobby->findChild<gt::ui::ReactionLayer*>();
        QVERIFY(layer);
        QCOMPARE(layer->in_flight(), 1);
        gt::ui::Avatar* avatar = lobby->avatars().value("b0000002");
        // The avatar's centre in the lobby's own coordinates, which are the ones start_of() uses.
        // Halving as QPointF keeps the half pixel: a width of 45 gives 22.5.
        const QPointF middle = QPointF(avatar->mapTo(lobby.get(), QPoint(0, 0))) +
                               QPointF(avatar->width(), avatar->height()) / 2;
        QCOMPARE(layer->start_of(0), middle);
        // The own seat floats one too; without `e` it is the first reaction.
        rig->say({{"t", "react"}, {"from", RoomsRig::ME}});
        QCOMPARE(layer->in_flight(), 2);
        // Nobody seated by that id, or no reaction of the seven: nothing floats.
        const QJsonValue bad[] = {7, -1, 1.5, "2", QJsonArray{}};
        for (const QJsonValue& e : bad)
            rig->say({{"t", "react"}, {"from", "b0000001"}, {"e", e}});
        rig->say({{"t", "react"}, {"from", "stranger"}, {"e", 1}});
        rig->say({{"t", "react"}, {"e", 1}});
        QCOMPARE(layer->in_flight(), 2);
        // Each lives its 1.3 s and is gone.
        layer->advance(gt::ui::ReactionLayer::LIFE);
        QCOMPARE(layer->in_flight(), 0);
    }

    void lobby_reaction_of_a_seat_scrolled_out_of_view_shows_nothing() {
        QJsonObject room = RoomsRig::lobby(RoomsRig::seats(15));
        room["max"] = 15;
        rig->say(room);
        auto lobby = shown(new LobbyScreen);
        lobby->resize(960, 400); // a short board: a whole row of seats scrolls out of it
        auto* scroll = child<QScrollArea>(lobby.get(), "seat_scroll");
        QCoreApplication::sendPostedEvents();
        // Makes sure that the board can scroll by more than the height of a seat. Without this the
        // first row might stay partly in view and the check below would prove nothing.
        QVERIFY(scroll->verticalScrollBar()->maximum() > LobbySeat::H);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        // The first row (the player's own seat) is above the view now; the last row is in it.
        rig->say({{"t", "react"}, {"from", RoomsRig::ME}, {"e", 0}});
        auto* layer = lobby->findChild<gt::ui::ReactionLayer*>();
        // The layer may not exist before a first reaction floats, so a null pointer is as good as
        // an empty layer. It is looked up again after the next reaction for the same reason.
        QVERIFY(!layer || layer->in_flight() == 0);
        rig->say({{"t", "react"}, {"from", "b0000014"}, {"e", 0}});
        layer = lobby->findChild<gt::ui::ReactionLayer*>();
        QVERIFY(layer);
        QCOMPARE(layer->in_flight(), 1);
    }

    void lobby_talking_marks_follow_voice() {
        rig->say(RoomsRig::lobby(RoomsRig::seats(3)));
        auto lobby = shown(new LobbyScreen);
        // A voice message begins with the speaker's eight-character id, followed by the sound
        // data. It goes straight into the wire's incoming queue because say() takes JSON records.
        QByteArray frame = QByteArray("b0000001") + QByteArray(720, char(0x7f));
        rig->net_rig.wire().incoming.push_back({true, frame});
        rig->net_rig.poll();
        // poll() delivers the sound and the frame brings the avatars up to date. One second later,
        // with no further sound, the mark must be off again.
        rig->frame(0.016);
        QVERIFY(lobby->avatars().value("b0000001")->talking());
        QVERIFY(!lobby->avatars().value("b0000002")->talking());
        rig->frame(1.0);
        QVERIFY(!lobby->avatars().value("b0000001")->talking());
    }

    void lobby_invite_opens_the_friends_page_over_the_lobby() {
        rig->say(RoomsRig::lobby(RoomsRig::seats(2)));
        QWidget host;
        host.setObjectName("Main");
        host.setAttribute(Qt::WA_DontShowOnScreen);
        host.resize(960, 540);
        auto* lobby = new LobbyScreen(all_pages(), &host);
        lobby->resize(960, 540);
        host.setProperty("current", QVariant::fromValue<QWidget*>(lobby));
        host.show();
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(child<QPushButton>(lobby, "invite"), Qt::LeftButton);
        QVERIFY(host.findChild<StubSheet*>("friends_page"));
        // Each free seat invites too, from a fingertip-sized area around its small plus: a press
        // near its lower edge, over the hint beneath, still lands on it.
        QCOMPARE(lobby->empty_seats(), 6);
        // Deletes the page opened by the first button at once, so that the lookup at the end can
        // only find one opened from the seat. findChildren() returns a separate list, so deleting
        // while walking it is fine.
        for (QWidget* w : host.findChildren<StubSheet*>("friends_page"))
            delete w;
        auto* plus = child<QPushButton>(lobby, "invite_seat");
        QVERIFY(plus->isVisible());
        QVERIFY(plus->width() >= 40 && plus->height() >= 40);
        QWidget* seat = plus->parentWidget();
        // A point two pixels above the button's lower edge, in the seat's coordinates. childAt()
        // then shows that the button, not the hint, is on top at that point.
        const QPoint low = plus->mapTo(seat, QPoint(plus->width() / 2, plus->height() - 2));
        QCOMPARE(seat->childAt(low), plus);
        QTest::mouseClick(plus, Qt::LeftButton, {}, QPoint(plus->width() / 2, plus->height() - 2));
        QVERIFY(host.findChild<StubSheet*>("friends_page"));
    }

    // A LobbyScreen built without page makers has no friends page to open, so both the main invite
    // button and those on the free seats are hidden.
    void lobby_without_a_friends_page_offers_no_invite() {
        rig->say(RoomsRig::lobby(RoomsRig::seats(2)));
        auto lobby = shown(new LobbyScreen);
        QVERIFY(!child<QPushButton>(lobby.get(), "invite")->isVisible());
        QVERIFY(!child<QPushButton>(lobby.get(), "invite_seat")->isVisible());
    }

    // ---- public rooms ----

    void public_rooms_poll_only_while_connected() {
        auto sheet = std::make_unique<PublicRooms>();
        sheet->set_embedded(true);
        // The sheet stays owned by the local pointer. shown() wraps the same object in a second
        // one, which has to let go at once.
        shown(sheet.get()).release();
        rig->clear_sent();
        // The first frame asks for the list at once. After that, 2.0 s is too soon for another
        // request, while 2.0 + 2.1 = 4.1 s is enough, so the interval lies between the two.
        rig->frame(0.016);
        QCOMPARE(int(rig->sent_of("list").size()), 1);
        rig->frame(2.0);
        QCOMPARE(int(rig->sent_of("list").size()), 1);
        rig->frame(2.1);
        QCOMPARE(int(rig->sent_of("list").size()), 2);

        // Down: the player's create waits for the connection, and polls neither replace it nor
        // restart the attempt under way.
        rig->net_rig.close(1006);
        QTest::mouseClick(child<QPushButton>(sheet.get(), "create_public"), Qt::LeftButton);
        // Each connection attempt adds a wire. The count is taken after the press on create, so an
        // attempt started by that press is included, and the ten seconds of frames that follow
        // must add none.
        const size_t wires = rig->net_rig.wires.size();
        for (int i = 0; i < 5; ++i)
            rig->frame(2.0);
        QCOMPARE(rig->net_rig.wires.size(), wires);
        rig->net_rig.open();
        rig->net_rig.say({{"t", "welcome"}, {"id", RoomsRig::ME}, {"token", "tok-2"}});
        rig->net_rig.poll();
        // The create that was pressed while the connection was down goes out once the server's
        // welcome arrives, exactly once and still as a public room.
        QCOMPARE(int(rig->sent_of("create").size()), 1);
        QCOMPARE(rig->sent_of("create")[0].value("isPublic").toBool(), true);
        rig->frame(0.016); // the list is asked for again at once on the new connection
        // Two list requests were recorded before the connection closed and nothing cleared them,
        // yet one is expected here: sent_of() covers the present connection.
        QCOMPARE(int(rig->sent_of("list").size()), 1);
    }

    void public_rooms_list_filters_and_keeps_unchanged_rows() {
        auto sheet = std::make_unique<PublicRooms>();
        sheet->set_embedded(true);
        shown(sheet.get()).release();
        QCOMPARE(sheet->notice()->text(), QStringLiteral("Connecting..."));
        const QJsonArray rooms = {QJsonObject{{"code", "ABCD"}, {"name", "night owls"}, {"players", 3}, {"max", 8}},
                                  QJsonObject{{"code", "EFGH"}, {"name", "Day"}}};
        rig->say({{"t", "rooms"}, {"rooms", rooms}});
        QCOMPARE(sheet->row_count(), 2);
        QVERIFY(sheet->notice()->isHidden());
        QPushButton* row = child<QPushButton>(sheet.get(), "room_ABCD");
        rig->say({{"t", "rooms"}, {"rooms", rooms}});
        QCOMPARE(child<QPushButton>(sheet.get(), "room_ABCD"), row); // not rebuilt: the scroll stays
        // The search ignores case and matches inside the name: "OWL" finds "night owls" and leaves
        // out "Day".
        child<QLineEdit>(sheet.get(), "search")->setText("OWL");
        QCOMPARE(sheet->row_count(), 1);
        // Filtering may have replaced the rows, and an old row with the same name would still be
        // found until its deletion is delivered. The press must land on the live one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rig->clear_sent();
        QTest::mouseClick(child<QPushButton>(sheet.get(), "room_ABCD"), Qt::LeftButton);
        QCOMPARE(rig->sent_of("join").back().value("code").toString(), QStringLiteral("ABCD"));
        rig->say({{"t", "rooms"}, {"rooms", QJsonArray{}}});
        QCOMPARE(sheet->row_count(), 0);
        QCOMPARE(sheet->notice()->text(), QStringLiteral("No open rooms right now. Create one!"));
        QVERIFY(!sheet->notice()->isHidden());
    }

    void a_public_game_under_way_may_be_watched_or_waited_for() {
        auto sheet = std::make_unique<PublicRooms>();
        sheet->set_embedded(true);
        shown(sheet.get()).release();
        const QJsonArray rooms = {QJsonObject{{"code", "ABCD"}, {"name", "night owls"}, {"players", 9}, {"max", 15},
                                              {"playing", true}},
                                  QJsonObject{{"code", "EFGH"}, {"name", "Day"}, {"players", 3}, {"max", 8}}};
        rig->say({{"t", "rooms"}, {"rooms", rooms}});
        // No watch button is expected for a room that is not playing, so the warning that child()
        // prints here is normal.
        QVERIFY(!child<QPushButton>(sheet.get(), "watch_EFGH"));
        auto* watch = child<QPushButton>(sheet.get(), "watch_ABCD");
        QVERIFY(watch);
        rig->clear_sent();
        QTest::mouseClick(watch, Qt::LeftButton);
        QCOMPARE(rig->sent_of("watch").back().value("code").toString(), QStringLiteral("ABCD"));
        QVERIFY(rig->sent_of("join").empty()); // the row's own press is a seat for the next game
    }

    // ---- private rooms ----

    void private_rooms_join_only_a_whole_code() {
        auto sheet = std::make_unique<PrivateRooms>();
        sheet->set_embedded(true);
        shown(sheet.get()).release();
        QLineEdit* field = sheet->code_field();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("ab\u00dfc"));
        QCOMPARE(field->text(), QStringLiteral("ABC"));
        // With three letters Return must send nothing and ask for the code. The fourth letter
        // completes it, and the same key then sends the join.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(sheet->status_line()->text(), QStringLiteral("Enter room code..."));
        QCOMPARE(int(rig->sent_of("join").size()), 0);
        QTest::keyClicks(field, QStringLiteral("d"));
        QCOMPARE(field->text(), QStringLiteral("ABCD"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(rig->sent_of("join").back().value("code").toString(), QStringLiteral("ABCD"));
        // The error that comes back leaves the status line as it was.
        rig->say({{"t", "error"}, {"code", "room_not_found"}});
        QCOMPARE(sheet->status_line()->text(), QStringLiteral("Enter room code..."));
    }

    // ---- players sheet ----

    void players_sheet_names_who_watches() {
        QJsonObject room = RoomsRig::lobby(QJsonArray{RoomsRig::player(RoomsRig::ME, {{"account", rig->net().account()}})});
        // Watchers arrive in a list of their own, apart from the players. They add two rows
        // whatever their number: a heading with the count and one line with the names joined by
        // commas.
        room.insert("watchers", QJsonArray{QJsonObject{{"id", "w1"}, {"name", "Wanda"}}, QJsonObject{{"id", "w2"}, {"name", "Will"}}});
        rig->say(room);
        auto sheet = std::make_unique<PlayersSheet>();
        sheet->set_embedded(true);
        shown(sheet.get()).release();
        QCOMPARE(child<QLabel>(sheet.get(), "watchers_heading")->text(), QStringLiteral("2 watching"));
        QCOMPARE(child<QLabel>(sheet.get(), "watchers_names")->text(), QStringLiteral("Wanda, Will"));
        QCOMPARE(sheet->row_count(), 3); // the player's row, the heading and the names
    }

    void players_sheet_buttons_and_rebuild_on_friends() {
        QJsonArray players;
        players.append(RoomsRig::player(RoomsRig::ME, {{"account", rig->net().account()}}));
        // A player without an account still gets a row. Its button is named from the empty
        // account, so it is found below as plain "friend_", and it must be hidden.
        players.append(QJsonObject{{"id", "noacct00"}, {"name", "Guest"}});
        for (const char* id : {"friend00", "outgo000", "incom000", "strang00"})
            players.append(RoomsRig::player(id, {{"country", "ma"}}));
        const QJsonArray friends = {QJsonObject{{"id", "acc-friend00"}, {"status", "friend"}},
                                    QJsonObject{{"id", "acc-outgo000"}, {"status", "outgoing"}},
                                    QJsonObject{{"id", "acc-incom000"}, {"status", "incoming"}}};
        rig->say({{"t", "friends"}, {"list", friends}});
        rig->say(RoomsRig::lobby(players));
        auto sheet = std::make_unique<PlayersSheet>();
        sheet->set_embedded(true);
        shown(sheet.get()).release();
        QCOMPARE(sheet->row_count(), 6);
        // What one row's button must show for an account: its text and whether it can be pressed.
        // "Accept" and "Add friend" are the two that can.
        struct Want {
            QString account;
            QString text;
            bool enabled;
        };
        const Want wants[] = {{rig->net().account(), "You", false},
                              {"acc-friend00", "Friends", false},
                              {"acc-outgo000", "Request sent", false},
                              {"acc-incom000", "Accept", true},
                              {"acc-strang00", "Add friend", true}};
        for (const Want& w : wants) {
            auto* b = child<QPushButton>(sheet.get(), "friend_" + w.account);
            QVERIFY(b);
            QCOMPARE(b->text(), w.text);
            QCOMPARE(b->isEnabled(), w.enabled);
        }
        QVERIFY(!child<QPushButton>(sheet.get(), "friend_")->isVisible());
        // Each row's flag, after the name and before the button; none for a player without a country.
        for (const char* id : {"friend00", "outgo000", "incom000", "strang00"}) {
            QWidget* row = child<QWidget>(sheet.get(), QStringLiteral("player_") + id);
            auto* flag = row->findChild<FlagHolder*>("flag");
            QVERIFY(flag && flag->isVisible());
            QCOMPARE(flag->code(), QStringLiteral("ma"));
            auto* button = row->findChild<QPushButton*>(QStringLiteral("friend_acc-") + id);
            auto* name = row->findChild<gt::ui::ElidedLabel*>();
            QVERIFY(name->geometry().right() < flag->geometry().left());
            // The flag's right edge is mapped into the row, so the comparison with the button
            // holds even if the flag sits inside another widget.
            QVERIFY(flag->mapTo(row, QPoint(flag->width(), 0)).x() < button->geometry().left());
        }
        QVERIFY(!child<QWidget>(sheet.get(), "player_noacct00")->findChild<FlagHolder*>("flag")->isVisible());
        QTest::mouseClick(child<QPushButton>(sheet.get(), "friend_acc-incom000"), Qt::LeftButton);
        // Accepting sends the same message as asking, a friend_request to the other account. The
        // button changes to "Request sent" before the server answers.
        QCOMPARE(rig->sent_of("friend_request").back().value("to").toString(), QStringLiteral("acc-incom000"));
        QCOMPARE(child<QPushButton>(sheet.get(), "friend_acc-incom000")->text(), QStringLiteral("Request sent"));
        // The sheet rebuilds from the friends record by itself, with no update call. The record
        // replaces the whole list: incom000 is now a friend, and outgo000, absent from it, falls
        // back to "Add friend".
        rig->say({{"t", "friends"}, {"list", QJsonArray{QJsonObject{{"id", "acc-incom000"}, {"status", "friend"}}}}});
        // The old rows carry the same names as the new ones, so they must be gone before the
        // buttons are looked up again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(child<QPushButton>(sheet.get(), "friend_acc-incom000")->text(), QStringLiteral("Friends"));
        QCOMPARE(child<QPushButton>(sheet.get(), "friend_acc-outgo000")->text(), QStringLiteral("Add friend"));
    }

    void players_sheet_tags_practice_players_only() {
        rig->say(practice_lobby(true));
        auto sheet = std::make_unique<PlayersSheet>();
        sheet->set_embedded(true);
        shown(sheet.get()).release();
        // Three people and two practice players: practice players are listed like the others and
        // differ by their mark.
        QCOMPARE(sheet->row_count(), 5);
        for (const char* id : {"~0000001", "~0000002"}) {
            QWidget* row = child<QWidget>(sheet.get(), QStringLiteral("player_") + id);
            QVERIFY(row->findChild<PracticeMark*>());
            QVERIFY(row->findChild<PracticeMark*>()->isVisible());
        }
        for (const char* id : {RoomsRig::ME, "b0000001", "b0000002"})
            QVERIFY(!child<QWidget>(sheet.get(), QStringLiteral("player_") + id)->findChild<PracticeMark*>());
    }
};

// Supplies main() with a widget application and runs the class above. The class is declared in a
// .cpp file, so the output of Qt's moc has to be included at the end for its slots to be found.
QTEST_MAIN(RoomsScreensTest)
#include "rooms_screens_test.moc"
