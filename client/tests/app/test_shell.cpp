/*
 * Tests the shell as a whole: which screen it shows, what the back request does, how records from
 * the server become screens, toasts, cards, banners and reveals, and how these layers are stacked.
 * A test usually builds a ShellRig, goes past the opening, opens the connection, feeds records in
 * with say() and reads the outcome from the shell or from the messages sent. The rig's settle(),
 * frame() and advance() move its time, so waits of many seconds cost little. Real time is spent
 * where the double-tap guard is involved. Loc is one instance shared by the tests, so a changed
 * language outlasts the rig that changed it.
 */
#include "shell_rig.h"

#include "app/confirm_dialog.h"
#include "app/invitation_card.h"
#include "app/reconnect_banner.h"
#include "app/toast.h"
#include "loc/strings.h"

#include <QLabel>
#include <QPointingDevice>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {
// The gender is fixed to "m"; the test of gendered wording builds its own record.
QJsonObject from(const QString& id, const QString& name) {
    return {{"id", id}, {"name", name}, {"gender", "m"}};
}

// Qt draws later siblings over earlier ones, so a higher index means nearer to the eye. A widget
// that is not a direct child of the shell gives -1.
int stacked_at(const Shell& shell, const QWidget* layer) {
    return int(shell.children().indexOf(layer));
}

// Whether the control drawn at that point of the shell is `layer` or lies inside it.
bool on_top_at(const Shell& shell, const QWidget* layer, QPoint at) {
    // childAt gives the deepest visible child at the point, often a label or button inside the
    // layer, hence the ancestor check. It is null where the shell has no child.
    QWidget* hit = shell.childAt(at);
    return hit && (hit == layer || layer->isAncestorOf(hit));
}

QPointingDevice* touch_screen() {
    // Made on the first call and kept for the rest of the run, so all touches come from one
    // device.
    static QPointingDevice* touch = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return touch;
}
} // namespace

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void flow_goes_from_intro_and_loading_to_the_screen_the_player_needs() {
        {
            ShellRig rig(false);
            QCOMPARE(rig.kind(), Screen::Kind::Intro);
            rig.past_opening();
            QCOMPARE(rig.kind(), Screen::Kind::Welcome);
            // Calls the screen's signal directly, as if the player had chosen to go on as a guest.
            rig.shell->current_screen()->guest();
            rig.settle();
            QCOMPARE(rig.kind(), Screen::Kind::Profile);
            rig.shell->current_screen()->done();
            rig.settle();
            QCOMPARE(rig.kind(), Screen::Kind::Home);
        }
        {
            // With a profile the opening leads straight home, past the welcome and profile
            // screens.
            ShellRig rig(true);
            rig.past_opening();
            QCOMPARE(rig.kind(), Screen::Kind::Home);
        }
    }

    void a_late_intro_finish_shows_no_loading_screen() {
        ShellRig rig(true);
        Screen* intro = rig.shell->current_screen();
        // Home takes over while the intro object is still alive and fading, so its finished signal
        // can still arrive. Acting on it would put a loading screen over home.
        rig.shell->show_home();
        emit intro->finished(); // still fading out

        rig.settle();
        QCOMPARE(rig.kind(), Screen::Kind::Home);
    }

    void room_records_update_the_room_screen_or_replace_it_by_phase() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        rig.say({{"t", "room"}, {"code", "QWRT"}, {"phase", "lobby"}});
        QCOMPARE(rig.kind(), Screen::Kind::Lobby);
        // The rig fills this place with a TestScreen, which keeps the room records it was given.
        auto* lobby = static_cast<TestScreen*>(rig.shell->current_screen());
        rig.say({{"t", "room"}, {"code", "QWRT"}, {"phase", "lobby"}, {"round", 0}});
        QCOMPARE(rig.shell->current_screen(), lobby);
        // One record opened the screen and one updated it; both must have reached the same object.
        QCOMPARE(lobby->rooms.size(), 2);
        // The room code is the same, but the night phase belongs to another kind of screen, so
        // this time the lobby is replaced.
        rig.say({{"t", "room"}, {"code", "QWRT"}, {"phase", "night"}});
        QCOMPARE(rig.kind(), Screen::Kind::Game);
        rig.say({{"t", "left"}, {"lost", false}});
        QCOMPARE(rig.kind(), Screen::Kind::Home);
        // With lost false the player left by choice, and there is nothing to announce.
        QVERIFY(!rig.shell->toast_layer()->isVisible());
    }

    void a_second_tap_on_the_same_spot_is_swallowed_with_its_release_and_double_click() {
        ShellRig rig(true);
        rig.past_opening();
        auto* button = new QPushButton(QStringLiteral("tap"), rig.shell->current());
        button->setGeometry(100, 100, 120, 60);
        button->show();
        int clicks = 0;
        int presses = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        connect(button, &QPushButton::pressed, [&] { ++presses; });
        QWindow* window = rig.shell->windowHandle();
        const QPoint at = button->mapTo(rig.shell.get(), QPoint(60, 30));
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        // A quick second tap nearby: Qt follows its press with a double click, which QWidget takes
        // as another press; all three are swallowed.
        QTest::mouseDClick(window, Qt::LeftButton, {}, at + QPoint(5, 5));
        QCOMPARE(clicks, 1);
        // Presses are counted apart from clicks, because a swallowed tap must not even make the
        // button look pressed.
        QCOMPARE(presses, 1);
        QTest::qWait(Shell::DOUBLE_TAP_MS + 30);
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QCOMPARE(clicks, 2);
        // 30 points away is another tap.
        QTest::mouseClick(window, Qt::LeftButton, {}, at + QPoint(30, 0));
        // No wait came before this tap, so distance alone set it apart. The one 5 points off was
        // swallowed.
        QCOMPARE(clicks, 3);
    }

    void back_closes_only_the_top_overlay_and_then_asks_or_goes_home() {
        ShellRig rig(true);
        rig.past_opening();
        auto* first = ConfirmDialog::open_in(rig.shell->current(), ConfirmDialog::leave([] {}));
        auto* second = ConfirmDialog::open_in(rig.shell->current(), ConfirmDialog::leave([] {}));
        rig.shell->back_request();
        rig.frame();
        // The dialog opened last goes first, and one back request closes one layer. Only the
        // address is looked up, so a freed dialog does no harm.
        QVERIFY(!gt::ui::Overlay::members(rig.shell.get()).contains(second));
        QVERIFY(gt::ui::Overlay::members(rig.shell.get()).contains(first));
        rig.shell->back_request();
        rig.frame();
        QVERIFY(gt::ui::Overlay::members(rig.shell.get()).isEmpty());
        // Home on another tab: back to the home tab; on the home tab: the quit question.
        auto* home = static_cast<TestScreen*>(rig.shell->current_screen());
        // Set directly, as if the player had switched tabs.
        home->tab_ = QStringLiteral("file");
        rig.shell->back_request();
        QCOMPARE(home->tab(), QStringLiteral("home"));
        // Going back to the home tab uses up the request; the quit question needs another one.
        QVERIFY(gt::ui::Overlay::members(rig.shell.get()).isEmpty());
        rig.shell->back_request();
        QCOMPARE(gt::ui::Overlay::members(rig.shell.get()).size(), 1);
        QVERIFY(rig.shell->findChild<QWidget*>(QStringLiteral("confirm_go")));
    }

    void back_during_the_intro_does_nothing_and_in_a_room_asks_to_leave() {
        ShellRig rig(true);
        // With a profile the intro ignores the request. Without one it asks whether to quit, as
        // the next test shows.
        rig.shell->back_request();
        QCOMPARE(rig.kind(), Screen::Kind::Intro);
        QVERIFY(gt::ui::Overlay::members(rig.shell.get()).isEmpty());
        rig.past_opening();
        rig.open();
        rig.say({{"t", "room"}, {"code", "QWRT"}, {"phase", "lobby"}});
        rig.shell->back_request();
        auto* go = rig.shell->findChild<QPushButton*>(QStringLiteral("confirm_go"));
        QVERIFY(go);
        go->click();
        rig.frame();
        // The message goes out only after the question has been answered with go; the back request
        // by itself just opens the dialog.
        QVERIFY(rig.sent_types().contains(QStringLiteral("leave")));
    }

    void back_on_the_intro_or_loading_without_a_profile_asks_whether_to_quit_and_the_question_stays() {
        ShellRig rig(false);
        QCOMPARE(rig.kind(), Screen::Kind::Intro);
        rig.shell->back_request();
        // Kept for the comparison further down, where the same pointers mean the same dialog and
        // not a new one with the same text.
        QList<QWidget*> open = gt::ui::Overlay::members(rig.shell.get());
        QCOMPARE(open.size(), 1);
        auto* title = open[0]->findChild<QLabel*>(QStringLiteral("confirm_title"));
        QVERIFY(title);
        QCOMPARE(title->text(), Loc::instance().t("quit_title"));
        // The intro makes way for the loading screen and the question is still there to answer.
        rig.shell->current_screen()->finished();
        rig.settle();
        QCOMPARE(rig.kind(), Screen::Kind::Loading);
        QCOMPARE(gt::ui::Overlay::members(rig.shell.get()), open);
        // With the question open, back closes it and does not put a second one on top.
        rig.shell->back_request();
        rig.frame();
        QVERIFY(gt::ui::Overlay::members(rig.shell.get()).isEmpty());
        // On the loading screen as well.
        rig.shell->back_request();
        QCOMPARE(gt::ui::Overlay::members(rig.shell.get()).size(), 1);
    }

    void while_a_reveal_is_shown_back_goes_to_it_and_not_to_dialogs_beneath() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        ConfirmDialog::open_in(rig.shell->current(), ConfirmDialog::leave([] {}));
        rig.say({{"t", "progress"}, {"new_titles", QJsonArray{"the_shadow"}}, {"p", QJsonObject{{"level", 3}}}});
        // The reveal comes 1.5 s after the news, so 1.6 s is just enough.
        rig.advance(1.6);
        auto* reveal = qobject_cast<TestReveal*>(rig.shell->reveal());
        QVERIFY(reveal);
        rig.shell->back_request();
        QCOMPARE(reveal->closes, 1);
        // The dialog under the reveal is still there: back went to the reveal and was not passed
        // on.
        QCOMPARE(gt::ui::Overlay::members(rig.shell->current()).size(), 1);
    }

    void progress_news_toasts_the_small_and_reveals_the_notable_after_a_wait() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        const Loc& loc = Loc::instance();
        // A common achievement and a level-up: only the achievement is toasted.
        rig.say({{"t", "progress"}, {"new", QJsonArray{"first_game"}}, {"level_up", true}, {"p", QJsonObject{{"level", 2}}}});
        // Compares the text up to its first percent sign, that is up to the placeholder, so the
        // name of the achievement does not matter.
        QVERIFY(rig.shell->toast_layer()->text().startsWith(loc.t("achievement_unlocked").section('%', 0, 0)));
        // Neither the common achievement nor the level-up may be waiting to become a reveal.
        QVERIFY(rig.shell->pending_reveal().isEmpty());
        // A frame: no toast of its own, the reveal 1.5 s later; a second progress meanwhile joins it.
        const int toasts = rig.shell->toast_layer()->shown_count();
        rig.say({{"t", "progress"}, {"new_frames", QJsonArray{"gold"}}});
        // The toasts are counted because the earlier text is still in the layer and would not tell
        // whether a new one was shown.
        QCOMPARE(rig.shell->toast_layer()->shown_count(), toasts);
        // Short of the 1.5 s wait, so the next record arrives while the frame is still pending.
        rig.advance(1.0);
        QVERIFY(!rig.shell->reveal());
        rig.say({{"t", "progress"}, {"new_titles", QJsonArray{"the_shadow"}}});
        rig.advance(1.6);
        auto* reveal = qobject_cast<TestReveal*>(rig.shell->reveal());
        QVERIFY(reveal);
        // The frame and the title, gathered into one reveal and not shown one after the other.
        QCOMPARE(reveal->items.size(), 2);
        // A rise from rank 2 to 3 is notable. It arrives while the reveal is open, and the item
        // count of the same object must grow to 3.
        rig.say({{"t", "progress"}, {"rank", QJsonObject{{"before", 2}, {"after", 3}}}});
        rig.advance(1.6);
        QCOMPARE(reveal->items.size(), 3);
    }

    void progress_news_during_a_lasting_layer_waits_for_it_to_close() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        auto* end_of_game = new QWidget;
        rig.shell->show_lasting(end_of_game);
        // The baseline for both checks: nothing may be added while the layer is up, and exactly
        // one toast after it.
        const int toasts = rig.shell->toast_layer()->shown_count();
        rig.say({{"t", "progress"},
                 {"new_titles", QJsonArray{"the_shadow"}},
                 {"rank", QJsonObject{{"before", 2}, {"after", 2}, {"delta", 18}, {"ranked", true}}}});
        // Long enough for the reveal to appear if the lasting layer were not holding it back.
        rig.advance(1.6);
        QCOMPARE(rig.shell->toast_layer()->shown_count(), toasts);
        QVERIFY(!rig.shell->reveal());
        // Deleting the layer is how it closes here, so the shell has to notice its destruction.
        delete end_of_game;
        rig.settle();
        // The rank stayed at 2, so the gain of 18 becomes a toast while the title goes to the
        // reveal. Both were held back, and both must appear now.
        QCOMPARE(rig.shell->toast_layer()->shown_count(), toasts + 1);
        QVERIFY(rig.shell->toast_layer()->text().contains(QStringLiteral("+18")));
        // Cleared once shown, so the same news cannot come up again.
        QVERIFY(rig.shell->pending_toast().isEmpty());
        QVERIFY(qobject_cast<TestReveal*>(rig.shell->reveal()));
    }

    void an_error_without_a_code_reads_as_a_general_failure() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        rig.say({{"t", "error"}});
        QCOMPARE(rig.shell->toast_layer()->text(), Loc::instance().t("err_general"));
        rig.say({{"t", "error"}, {"code", "room_full"}});
        QCOMPARE(rig.shell->toast_layer()->text(), Loc::instance().t("err_room_full"));
    }

    void a_toast_shows_a_text_that_fits_whole_and_elides_only_at_the_windows_width() {
        ShellRig rig(true);
        rig.past_opening();
        Toast* toast = rig.shell->toast_layer();
        // Every language's short error texts: none may lose a letter to rounding.
        for (const QString& lang : Loc::LANGS) {
            Loc::instance().set_lang_silently(lang);
            for (const char* key : {"err_room_full", "err_room_not_found", "err_not_allowed", "copied", "log_copied"}) {
                rig.shell->toast(Loc::instance().t(QString::fromLatin1(key)));
                // shown_text() is what is left after eliding; equality means that not one letter
                // was cut.
                QCOMPARE(toast->shown_text(), toast->text());
            }
            rig.shell->toast(Loc::instance().t(QStringLiteral("achievement_unlocked"), {QStringLiteral("First Victory")}));
            QCOMPARE(toast->shown_text(), toast->text());
        }
        // The language belongs to the shared Loc, so it is put back to English after the loop.
        Loc::instance().set_lang_silently(QStringLiteral("en"));
        rig.shell->toast(QString(300, QLatin1Char('w')));
        // U+2026 is the ellipsis, the sign that the text was cut at its end.
        QVERIFY(toast->shown_text().endsWith(QChar(0x2026)));
        // At its widest, the toast keeps a margin of EDGE on both sides of the window.
        QCOMPARE(toast->width(), rig.shell->width() - 2 * Toast::EDGE);
    }

    void a_toast_stays_its_full_time_from_its_own_start() {
        ShellRig rig(true);
        rig.past_opening();
        rig.shell->toast(QStringLiteral("one"));
        rig.advance(1.0);
        rig.shell->toast(QStringLiteral("two"));
        // 3 s after the first toast and 2 s after the second. The first one's time would have run
        // out by now, and it must not take the second away.
        rig.advance(2.0);
        QVERIFY(rig.shell->toast_layer()->isVisible());
        QCOMPARE(rig.shell->toast_layer()->text(), QStringLiteral("two"));
        // The second toast is now 2.6 s old, so a toast lasts between 2 and 2.6 s.
        rig.advance(0.6);
        QVERIFY(!rig.shell->toast_layer()->isVisible());
        // Clamped to the window.
        rig.shell->toast(QString(400, QLatin1Char('x')));
        QVERIFY(rig.shell->toast_layer()->width() <= rig.shell->width());
    }

    void cards_stack_answer_once_and_expire_silently() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        // Three kinds of request follow, each with an answer of its own: an invitation, a request
        // to join, and a question whether someone may be invited.
        rig.say({{"t", "invite"}, {"from", from("a1", "Samir")}, {"code", "KMPT"}});
        rig.say({{"t", "join_request"}, {"from", from("a2", "Nour")}});
        rig.say({{"t", "invite_ask"}, {"from", from("a3", "Rami")}, {"to", from("a4", "Lina")}});
        rig.settle();
        const auto cards = InvitationCard::cards_of(rig.shell.get());
        QCOMPARE(cards.size(), 3);
        // The cards stand in order of arrival from the top down, and none overlaps the next.
        QVERIFY(cards[0]->geometry().bottom() < cards[1]->geometry().top());
        QVERIFY(cards[1]->geometry().bottom() < cards[2]->geometry().top());
        // A baseline, since opening the connection may already have sent messages.
        const int sent = int(rig.sent_types().size());
        cards[1]->findChild<QPushButton*>(QStringLiteral("card_dismiss"))->click();
        rig.frame();
        // Dismissing a join request is a refusal that is sent, so the one who asks is not left
        // waiting.
        QCOMPARE(rig.last_sent(), (QJsonObject{{"t", "join_answer"}, {"from", "a2"}, {"accept", false}}));
        cards[2]->findChild<QPushButton*>(QStringLiteral("card_yes"))->click();
        rig.frame();
        // The answer names a4, the player to be invited, and not a3, who asked.
        QCOMPARE(rig.last_sent(), (QJsonObject{{"t", "invite_answer"}, {"to", "a4"}, {"accept", true}}));
        QCOMPARE(rig.sent_types().size(), sent + 2);
        // The invitation left alone expires after 12 s and sends nothing.
        rig.advance(13.0);
        QVERIFY(InvitationCard::cards_of(rig.shell.get()).isEmpty());
        QCOMPARE(rig.sent_types().size(), sent + 2);
    }

    void an_unanswered_card_stays_twelve_seconds_after_it_arrives() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        rig.say({{"t", "invite"}, {"from", from("a1", "Samir")}, {"code", "KMPT"}});
        // The 12 s start once the card has slid in, so it goes at 12.45 s: it is still there at
        // 12.35 s and gone at 12.55 s.
        const double slide_in = 0.45;
        rig.advance(slide_in + 11.9);
        QCOMPARE(InvitationCard::cards_of(rig.shell.get()).size(), 1);
        rig.advance(0.2);
        QVERIFY(InvitationCard::cards_of(rig.shell.get()).isEmpty());
    }

    void a_card_that_came_before_the_next_screen_stays_above_it() {
        ShellRig rig(true);
        rig.open();
        // The card arrives during the intro, and the screens that follow are added to the shell
        // after it.
        rig.say({{"t", "invite"}, {"from", from("a1", "Samir")}, {"code", "KMPT"}});
        rig.past_opening();
        QCOMPARE(rig.kind(), Screen::Kind::Home);
        const auto cards = InvitationCard::cards_of(rig.shell.get());
        QCOMPARE(cards.size(), 1);
        auto* yes = cards[0]->findChild<QPushButton*>(QStringLiteral("card_yes"));
        // Asks what really lies under the middle of the button, which also fails if something
        // invisible to the stacking order covers it.
        QCOMPARE(rig.shell->childAt(yes->mapTo(rig.shell.get(), yes->rect().center())), yes);
    }

    void a_card_a_toast_and_the_banner_that_appear_during_a_reveal_stay_under_it_and_cannot_be_pressed() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        rig.say({{"t", "progress"}, {"new_frames", QJsonArray{"gold"}}});
        rig.advance(1.6);
        QWidget* reveal = rig.shell->reveal();
        QVERIFY(reveal);
        // With the reveal already open, this record, the toast and the dropped connection bring up
        // the card, the toast and the banner.
        rig.say({{"t", "invite"}, {"from", from("a1", "Samir")}, {"code", "KMPT"}});
        rig.shell->toast(QStringLiteral("news"));
        rig.drop();
        rig.settle();
        const auto cards = InvitationCard::cards_of(rig.shell.get());
        QCOMPARE(cards.size(), 1);
        for (QWidget* layer : {static_cast<QWidget*>(cards[0]), static_cast<QWidget*>(rig.shell->toast_layer()),
                               static_cast<QWidget*>(rig.shell->banner())}) {
            QVERIFY2(layer->isVisible(), qPrintable(layer->objectName()));
            // Being visible is checked first, because a hidden layer would pass this comparison
            // without proving anything.
            QVERIFY2(stacked_at(*rig.shell, layer) < stacked_at(*rig.shell, reveal), qPrintable(layer->objectName()));
        }
        // A finger or the mouse on the card's yes button lands on the reveal.
        auto* yes = cards[0]->findChild<QPushButton*>(QStringLiteral("card_yes"));
        const QPoint at = yes->mapTo(rig.shell.get(), yes->rect().center());
        QVERIFY(on_top_at(*rig.shell, reveal, at));
        // A touch sequence is sent when its temporary object goes away at the end of the
        // statement, so the press and the release arrive as two events.
        QTest::touchEvent(rig.shell.get(), touch_screen()).press(0, at, rig.shell.get());
        QTest::touchEvent(rig.shell.get(), touch_screen()).release(0, at, rig.shell.get());
        rig.frame();
        // Without the wait the double-tap guard could swallow the mouse click, and the test would
        // pass even if the reveal let clicks through.
        QTest::qWait(Shell::DOUBLE_TAP_MS + 30);
        QTest::mouseClick(rig.shell->windowHandle(), Qt::LeftButton, {}, at);
        rig.frame();
        QCOMPARE(InvitationCard::cards_of(rig.shell.get()).size(), 1);
        // Once the reveal is gone the card answers a finger.
        gt::ui::Overlay::remove(reveal);
        rig.frame();
        QTest::qWait(Shell::DOUBLE_TAP_MS + 30);
        QTest::touchEvent(rig.shell.get(), touch_screen()).press(0, at, rig.shell.get());
        QTest::touchEvent(rig.shell.get(), touch_screen()).release(0, at, rig.shell.get());
        rig.frame();
        // The same point now reaches the yes button, so the earlier presses were stopped by the
        // reveal and did not simply miss.
        QVERIFY(InvitationCard::cards_of(rig.shell.get()).isEmpty());
    }

    void a_new_card_stays_under_the_message_banner_and_above_a_dialog_of_the_shell() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        rig.say({{"t", "msg"}, {"m", QJsonObject{{"sender", "a2"}, {"body", "hello"}}}});
        // Opens a dialog that belongs to the shell, the lowest of the three layers compared here.
        rig.say({{"t", "blocked_here"}, {"names", QJsonArray{"Rami"}}});
        rig.say({{"t", "invite"}, {"from", from("a1", "Samir")}, {"code", "KMPT"}});
        rig.settle();
        QWidget* banner = rig.shell->message_banner();
        QVERIFY(banner);
        // value(0) gives null for an empty list, where an index would be out of range, so the
        // check below can fail in an orderly way.
        QWidget* card = InvitationCard::cards_of(rig.shell.get()).value(0);
        QVERIFY(card);
        const QList<QWidget*> dialogs = gt::ui::Overlay::members(rig.shell.get());
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(stacked_at(*rig.shell, dialogs[0]) < stacked_at(*rig.shell, card));
        // The banner came first and the card last, yet the banner must be above: the kind of layer
        // decides, not the order of arrival.
        QVERIFY(stacked_at(*rig.shell, card) < stacked_at(*rig.shell, banner));
        auto* open = banner->findChild<QPushButton*>(QStringLiteral("banner_open"));
        QVERIFY(on_top_at(*rig.shell, banner, open->mapTo(rig.shell.get(), open->rect().center())));
        // A new screen goes under all of them.
        rig.shell->show_home();
        rig.settle();
        QVERIFY(stacked_at(*rig.shell, rig.shell->current()) < stacked_at(*rig.shell, card));
        QVERIFY(stacked_at(*rig.shell, card) < stacked_at(*rig.shell, banner));
    }

    void an_account_change_removes_the_old_accounts_cards_banner_and_reveal() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        rig.say({{"t", "invite"}, {"from", from("a1", "Samir")}, {"code", "KMPT"}});
        rig.say({{"t", "msg"}, {"m", QJsonObject{{"sender", "a1"}, {"body", "hi"}}}});
        // The reveal is still waiting out its 1.5 s when the account changes, so the pending news
        // has to be dropped too.
        rig.say({{"t", "progress"}, {"new_frames", QJsonArray{"gold"}}});
        QVERIFY(rig.shell->message_banner());
        rig.say({{"t", "account_restore"}, {"account", "11111111-2222-3333-4444-555555555555"},
                 {"secret", QString(64, QLatin1Char('a'))}});
        // Longer than the wait for a reveal, so one left over from the old account would be
        // showing by now.
        rig.advance(2.0);
        QVERIFY(InvitationCard::cards_of(rig.shell.get()).isEmpty());
        QVERIFY(!rig.shell->message_banner());
        QVERIFY(!rig.shell->reveal());
        QCOMPARE(rig.kind(), Screen::Kind::Home);
    }

    void the_message_banner_skips_own_and_open_chat_messages_and_replaces_itself() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        rig.net().set_open_chat(QStringLiteral("a1"));
        rig.say({{"t", "msg"}, {"m", QJsonObject{{"sender", "a1"}, {"body", "open chat"}}}});
        // The player's own message comes back with the player's account as its sender and needs no
        // banner.
        rig.say({{"t", "msg"}, {"m", QJsonObject{{"sender", rig.net().account()}, {"body", "mine"}}}});
        QVERIFY(!rig.shell->message_banner());
        rig.say({{"t", "msg"}, {"m", QJsonObject{{"sender", "a2"}, {"body", "first"}}}});
        // A QPointer, so that the banner's destruction can be seen. A second banner laid over a
        // living first one would fail the check below.
        QPointer<QWidget> first = rig.shell->message_banner();
        rig.say({{"t", "msg"}, {"m", QJsonObject{{"sender", "a3"}, {"body", "second"}}}});
        rig.frame();
        QVERIFY(!first);
        QVERIFY(rig.shell->message_banner());
    }

    void the_banner_reads_offline_once_reconnecting_gives_up() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        rig.say({{"t", "room"}, {"code", "QWRT"}, {"phase", "night"}});
        rig.drop();
        QVERIFY(rig.net().reconnecting());
        // The banner is up at once after the drop, before another frame has run.
        QVERIFY(rig.shell->banner()->isVisible());
        QCOMPARE(rig.shell->banner()->text(), Loc::instance().t("reconnecting"));
        // Every attempt fails until Net gives up.
        for (int i = 0; i < 70 && rig.net().reconnecting(); ++i) {
            rig.advance(1.0);
            // Each new attempt is cut off while it connects. The limit of 70 rounds ends the loop
            // if Net never gives up.
            if (rig.wire().state == Socket::State::Connecting) rig.drop();
        }
        QVERIFY(!rig.net().reconnecting());
        // Giving up takes the player out of the game and home, and the banner stays up with
        // another text.
        QCOMPARE(rig.kind(), Screen::Kind::Home);
        QVERIFY(rig.shell->banner()->isVisible());
        QCOMPARE(rig.shell->banner()->text(), Loc::instance().t("offline_banner"));
    }

    void a_language_change_rebuilds_home_on_its_tab_or_the_room_screen() {
        ShellRig rig(true);
        rig.past_opening();
        static_cast<TestScreen*>(rig.shell->current_screen())->tab_ = QStringLiteral("settings");
        Screen* before = rig.shell->current_screen();
        Loc::instance().set_lang(QStringLiteral("ar"));
        rig.settle();
        // Only the address of the old screen is compared; the object itself may be gone.
        QVERIFY(rig.shell->current_screen() != before);
        // The tab is carried over in this static member, because the old home screen does not
        // outlive the rebuild.
        QCOMPARE(Screen::keep_tab, QStringLiteral("settings"));
        QCOMPARE(rig.shell->layoutDirection(), Qt::RightToLeft);
        rig.open();
        rig.say({{"t", "room"}, {"code", "QWRT"}, {"phase", "day"}});
        Screen* game = rig.shell->current_screen();
        // Rebuilds the room screen this time, and leaves the shared Loc in English.
        Loc::instance().set_lang(QStringLiteral("en"));
        rig.settle();
        QCOMPARE(rig.kind(), Screen::Kind::Game);
        QVERIFY(rig.shell->current_screen() != game);
    }

    void cards_word_the_sentence_for_the_gender_of_the_one_who_asks() {
        struct Case {
            QString lang;
            QString gender;
            QString invite;
            QString join;
        };
        // The name stays the same in every row, so only the gender field can change the wording.
        // An empty gender reads like the masculine.
        const QList<Case> cases = {
            {"ar", "f", "تدعوك سارة إلى اللعب", "تريد سارة (صديقة Omar) الانضمام"},
            {"ar", "m", "يدعوك سارة إلى اللعب", "يريد سارة (صديق Omar) الانضمام"},
            {"ar", "", "يدعوك سارة إلى اللعب", "يريد سارة (صديق Omar) الانضمام"},
            {"ru", "f", "سارة зовёт тебя в игру",
             "سارة (подруга игрока Omar) хочет войти"}, // the verb agrees alike
            {"en", "f", "سارة invites you to play", "سارة (friend of Omar) wants to join"},
        };
        for (const Case& c : cases) {
            ShellRig rig(true, c.lang);
            rig.past_opening();
            rig.open();
            const QJsonObject sara{{"id", "a1"}, {"name", "سارة"}, {"gender", c.gender}};
            rig.say({{"t", "invite"}, {"from", sara}, {"code", "KMPT"}});
            // via names the friend through whom the player asks; in Arabic and Russian the word
            // for friend follows the gender of the one who asks.
            rig.say({{"t", "join_ask_host"}, {"from", sara}, {"via", "Omar"}});
            rig.settle();
            const auto cards = InvitationCard::cards_of(rig.shell.get());
            QCOMPARE(cards.size(), 2);
            // What the eye reads: the names stand in isolates.
            auto text_of = [](QWidget* card) {
                QString shown = card->findChild<QLabel*>(QStringLiteral("card_text"))->text();
                // Removes U+2068 and U+2069, the invisible marks around a name that keep its
                // writing direction apart from the sentence.
                return shown.remove(QChar(0x2068)).remove(QChar(0x2069));
            };
            QCOMPARE(text_of(cards[0]), c.invite);
            QCOMPARE(text_of(cards[1]), c.join);
        }
    }

    void what_the_shell_says_to_the_player_agrees_with_the_players_gender() {
        for (const QString& gender : {QStringLiteral("f"), QStringLiteral("m")}) {
            ShellRig rig(true, QStringLiteral("ar"));
            // This is the gender of the player who reads the text, held by Net, and not that of a
            // sender as in the test above.
            rig.net().set_gender(gender);
            rig.past_opening();
            rig.open();
            rig.say({{"t", "room"}, {"code", "QWRT"}, {"phase", "lobby"}});
            // With lost true the room was left because the connection broke, and this time a toast
            // says so.
            rig.say({{"t", "left"}, {"lost", true}});
            QCOMPARE(rig.shell->toast_layer()->text(), gender == QLatin1String("f")
                                                           ? QStringLiteral("انقطع الاتصال - غادرتِ الغرفة")
                                                           : QStringLiteral("انقطع الاتصال - غادرتَ الغرفة"));
            rig.say({{"t", "error"}, {"code", "not_in_room"}});
            QCOMPARE(rig.shell->toast_layer()->text(), gender == QLatin1String("f")
                                                           ? QStringLiteral("لستِ في غرفة")
                                                           : QStringLiteral("لست في غرفة"));
        }
    }
};

QTEST_MAIN(ShellTest)
#include "test_shell.moc"
