// The account sheet: the Google box, signing out, the two-step delete and its status line, the
// privacy switches and the links.
#include "app_rig.h"

#include "app/account_sheet.h"
#include "app/confirm_dialog.h"
#include "app/switch_toggle.h"
#include "ui/animation_clock.h"

#include <QLabel>

namespace {

// An empty section puts the whole sheet up through Sheet::show_over. A named one is made a child
// of the screen by hand and stretched over it, as a panel would hold it. The screen then owns that
// sheet, so the tests never delete it themselves.
AccountSheet* open_sheet(AppRig& rig, const QString& section = QString()) {
    auto* sheet = new AccountSheet(section);
    if (section.isEmpty()) {
        Sheet::show_over(sheet, rig.screen());
    } else {
        // QWidget::setParent hides the widget, and a child added to a visible parent stays hidden,
        // so show() has to come last.
        sheet->setParent(rig.screen());
        sheet->setGeometry(rig.screen()->rect());
        sheet->show();
    }
    // Delivers the events posted while the sheet was built and shown, so that callers can look up
    // and click its widgets at once.
    QCoreApplication::processEvents();
    return sheet;
}

// Confirms the dialog shown on top: its go button.
bool confirm(AppRig& rig) {
    // Searched in the whole rig and not inside the sheet, because the dialog is a child of the
    // screen. False when no such button could be clicked, so callers wrap it in QVERIFY.
    return rig.click(QStringLiteral("confirm_go"));
}

// Empty when no dialog is up, so a comparison with the expected text fails cleanly instead of
// reading through a null pointer.
QString dialog_message(AppRig& rig) {
    auto* message = rig.find<QLabel>(QStringLiteral("confirm_message"));
    return message ? message->text() : QString();
}

} // namespace

// Qt Test runs the private slots in order and feeds each one from the slot of the same name ending
// in _data, once per row. A test that needs a client builds its own AppRig, so messages, toasts
// and settings do not carry over; the animation clock is shared by the whole process.
class AccountSheetTest : public QObject {
    Q_OBJECT

private slots:
    // The deletion's time-out runs on the frame clock, which the tests move by hand.
    void initTestCase() { gt::ui::AnimationClock::shared().install_once(); }

    // Tag 0 means that no tag is known: the line is then the bare name, not "Layla#0".
    void name_line_shows_the_tag_only_when_there_is_one_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("line");
        QTest::newRow("tag") << "Layla" << 12 << "Layla#12";
        QTest::newRow("no tag yet") << "Layla" << 0 << "Layla";
        QTest::newRow("arabic") << "ليلى" << 7 << "ليلى#7";
    }
    void name_line_shows_the_tag_only_when_there_is_one() {
        QFETCH(QString, name);
        QFETCH(int, tag);
        QFETCH(QString, line);
        QCOMPARE(AccountSheet::name_line(name, tag), line);
    }

    // The label is found once and read again after the message, so the sheet has to change that
    // same label in place. Before "me" brings the tag the line is just "Layla".
    void the_name_line_follows_the_sign_in() {
        AppRig rig;
        rig.net().set_player_name(QStringLiteral("Layla"));
        AccountSheet* sheet = open_sheet(rig);
        auto* name = rig.find<QLabel>(QStringLiteral("name_line"), sheet);
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Layla"));
        rig.say({{"t", "me"}, {"tag", 41}});
        QCOMPARE(name->text(), QStringLiteral("Layla#41"));
        // A QLabel guesses the format by default and would render a player's name containing
        // markup as rich text; plain text shows it letter by letter.
        QCOMPARE(name->textFormat(), Qt::PlainText);
    }

    // The same sheet is searched before and after the "linked" message: the button gives way to
    // the state line, and the status left by the click is cleared.
    void linked_refills_the_google_box_without_reopening() {
        AppRig rig;
        AccountSheet* sheet = open_sheet(rig);
        QVERIFY(rig.find(QStringLiteral("google"), sheet));
        QVERIFY(!rig.find(QStringLiteral("google_state"), sheet));
        // Empties the record so that sent_types() below lists only what the click sends.
        rig.net_rig.wire().sent_text.clear();
        QVERIFY(rig.click(QStringLiteral("google"), sheet));
        QCOMPARE(sheet->status(), rig.t("google_opened"));
        // Not a first-time link: no forced sign-in.
        QCOMPARE(rig.sent_types(), QStringList{"link_start"});

        rig.say({{"t", "linked"}});
        AppRig::settle();
        QVERIFY(rig.find(QStringLiteral("google_state"), sheet));
        QVERIFY(!rig.find(QStringLiteral("google"), sheet));
        QVERIFY(sheet->status().isEmpty());
    }

    void sign_out_question_depends_on_the_google_link_data() {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("message_key");
        QTest::newRow("guest") << false << "sign_out_guest";
        QTest::newRow("linked") << true << "sign_out_linked";
    }
    void sign_out_question_depends_on_the_google_link() {
        QFETCH(bool, linked);
        QFETCH(QString, message_key);
        AppRig rig;
        // Said before the sheet opens; without this message the player counts as a guest, which is
        // what the first row relies on.
        if (linked) rig.say({{"t", "me"}, {"google", true}});
        AccountSheet* sheet = open_sheet(rig);
        QVERIFY(rig.click(QStringLiteral("sign_out"), sheet));
        QCOMPARE(dialog_message(rig), rig.loc.t(message_key));
        // The dialog goes over the current screen, not inside the sheet.
        QCOMPARE(rig.find(QStringLiteral("sign_out_dialog"))->parentWidget(), rig.screen());
        // Staying must leave the identity as it was and must not lead to the profile set-up.
        const QString account = rig.net().account();
        QVERIFY(rig.click(QStringLiteral("confirm_stay")));
        AppRig::settle();
        QCOMPARE(rig.net().account(), account);
        QCOMPARE(rig.shell.profile_shown, 0);
    }

    void signing_out_gives_a_new_identity_on_a_new_connection() {
        AppRig rig;
        // One friend to begin with, or the empty list checked after signing out would prove
        // nothing.
        rig.say({{"t", "friends"}, {"list", QJsonArray{QJsonObject{{"id", "f1"}, {"status", "friend"}}}}});
        // The QPointer turns null when the sheet is destroyed, which is how the last check sees
        // that it closed.
        QPointer<AccountSheet> sheet = open_sheet(rig);
        const QString old_account = rig.net().account();
        // Taken before the click: signing out adds a connection, and the checks below need the old
        // one, both to see it abandoned and to see that it is no longer the last in the list.
        FakeWire& old_wire = rig.net_rig.wire();
        QVERIFY(rig.click(QStringLiteral("sign_out"), sheet));
        QVERIFY(confirm(rig));
        AppRig::settle();
        QVERIFY(rig.net().account() != old_account);
        QVERIFY(!rig.net().profile_done());
        QVERIFY(rig.net().friends().isEmpty());
        QVERIFY(old_wire.abandoned);
        QCOMPARE(rig.net_rig.wires.back().get() == &old_wire, false);
        QCOMPARE(rig.shell.profile_shown, 1);
        QVERIFY(!sheet);
    }

    void the_questions_and_hints_agree_with_the_players_gender() {
        struct Case {
            QString lang;
            QString gender;
            QString sure;       // the second delete question's title
            QString sign_out;   // a guest's sign-out warning starts so
            QString online_off; // the online switch's hint
        };
        // The Russian rows differ only in the title of the second delete question. The Arabic rows
        // differ in all three texts, and an empty gender takes the masculine forms there. The last
        // sign-out text runs one word further because its verb without the final vowel mark is
        // also a prefix of the feminine form, so a shorter one would match both.
        const QList<Case> cases = {
            {"ru", "f", "Ты уверена?", "Этот аккаунт", "Выкл: друзья видят тебя не в сети"},
            {"ru", "m", "Ты уверен?", "Этот аккаунт", "Выкл: друзья видят тебя не в сети"},
            {"ar", "f", "هل أنتِ متأكدة؟", "هذا الحساب غير مرتبط بـ Google. إن سجّلتِ",
             "عند الإيقاف: يراكِ أصدقاؤك غير متصلة"},
            {"ar", "", "هل أنت متأكد؟", "هذا الحساب غير مرتبط بـ Google. إن سجّلت الخروج",
             "عند الإيقاف: يراك أصدقاؤك غير متصل"},
        };
        for (const Case& c : cases) {
            AppRig rig(c.lang);
            // Set before the sheet opens, so that the hints are written for this gender from the
            // start.
            rig.net().set_gender(c.gender);
            AccountSheet* sheet = open_sheet(rig);
            QStringList texts;
            // The hint is looked for among the texts of all labels; when it is absent, the failure
            // prints them joined with "|".
            for (QLabel* l : sheet->findChildren<QLabel*>())
                texts << l->text();
            QVERIFY2(texts.contains(c.online_off), qPrintable(texts.join('|')));
            QVERIFY(rig.click(QStringLiteral("sign_out"), sheet));
            QVERIFY2(dialog_message(rig).startsWith(c.sign_out), qPrintable(dialog_message(rig)));
            // Closes the sign-out question first, so that the confirm button found next belongs to
            // the delete question.
            QVERIFY(rig.click(QStringLiteral("confirm_stay")));
            AppRig::settle();
            QVERIFY(rig.click(QStringLiteral("delete_account"), sheet));
            QVERIFY(confirm(rig));
            AppRig::settle();
            // The first confirm has already been pressed, so this is the title of the second
            // question.
            auto* title = rig.find<QLabel>(QStringLiteral("confirm_title"));
            QVERIFY(title);
            QCOMPARE(title->text(), c.sure);
        }
    }

    // The first confirm only opens the second question; the two message keys show that the dialog
    // really changed. The request depends on the second confirm, so staying there leaves both the
    // wire and the status line empty.
    void cancelling_the_second_delete_question_sends_nothing() {
        AppRig rig;
        AccountSheet* sheet = open_sheet(rig);
        rig.net_rig.wire().sent_text.clear();
        QVERIFY(rig.click(QStringLiteral("delete_account"), sheet));
        QCOMPARE(dialog_message(rig), rig.t("delete_msg"));
        QVERIFY(confirm(rig));
        AppRig::settle();
        QCOMPARE(dialog_message(rig), rig.t("delete_final_msg"));
        QVERIFY(rig.click(QStringLiteral("confirm_stay")));
        AppRig::settle();
        QVERIFY(rig.sent_types().isEmpty());
        QVERIFY(sheet->status().isEmpty());
    }

    // Deleting: the request goes out and the line says so, until an answer, an error, a drop or
    // the time-out ends it.
    void the_deleting_line_clears_data() {
        QTest::addColumn<QString>("ending");
        // The value picks the branch in the test. "timeout" has no branch of its own: nothing
        // happens and only the clock moves on.
        QTest::newRow("error") << "error";
        QTest::newRow("connection drops") << "drop";
        QTest::newRow("no answer in time") << "timeout";
    }
    void the_deleting_line_clears() {
        QFETCH(QString, ending);
        AppRig rig;
        AccountSheet* sheet = open_sheet(rig);
        rig.net_rig.wire().sent_text.clear();
        QVERIFY(rig.click(QStringLiteral("delete_account"), sheet));
        QVERIFY(confirm(rig));
        AppRig::settle();
        QVERIFY(confirm(rig));
        AppRig::settle();
        // The whole list is compared, so two confirms must give exactly one request and nothing
        // else.
        QCOMPARE(rig.sent_types(), QStringList{"account_delete"});
        QCOMPARE(sheet->status(), rig.t("deleting"));
        auto& clock = gt::ui::AnimationClock::shared();
        // Stops 0.5 short of the time-out, where the line must still stand. The tick of 1.0
        // further down brings the total to DELETE_TIMEOUT + 0.5, just past it.
        clock.tick(clock.timer_now(), AccountSheet::DELETE_TIMEOUT - 0.5);
        QCOMPARE(sheet->status(), rig.t("deleting"));

        if (ending == QLatin1String("error")) {
            rig.say({{"t", "error"}, {"code", "storage_error"}});
        } else if (ending == QLatin1String("drop")) {
            rig.net_rig.close();
        }
        // An error or a drop ends the wait by itself, before the clock moves again.
        if (ending != QLatin1String("timeout")) QVERIFY(sheet->status().isEmpty());
        // Past the time-out: only a wait that nothing ended tells the player.
        clock.tick(clock.timer_now(), 1.0);
        QVERIFY(sheet->status().isEmpty());
        // The list comparison also demands that the time-out toast comes once. For the other
        // endings an empty list shows that the wait was really stopped and not merely hidden.
        if (ending == QLatin1String("timeout"))
            QCOMPARE(rig.shell.toasts, QStringList{rig.t("err_general")});
        else
            QVERIFY(rig.shell.toasts.isEmpty());
    }

    // The second argument starts the rig without a connection. The status already says "deleting"
    // while the request is held back, and opening the connection sends it once, with the line
    // still standing.
    void deleting_while_offline_sends_once_connected() {
        AppRig rig(QStringLiteral("en"), false);
        AccountSheet* sheet = open_sheet(rig);
        QVERIFY(rig.click(QStringLiteral("delete_account"), sheet));
        QVERIFY(confirm(rig));
        AppRig::settle();
        QVERIFY(confirm(rig));
        AppRig::settle();
        QCOMPARE(sheet->status(), rig.t("deleting"));
        rig.net_rig.open();
        QCOMPARE(rig.sent_types(), QStringList{"account_delete"});
        QCOMPARE(sheet->status(), rig.t("deleting"));
    }

    // The connection opens only after the player was told the deletion failed: the account stays.
    void a_deletion_the_player_was_told_failed_is_never_sent_later() {
        AppRig rig(QStringLiteral("en"), false);
        AccountSheet* sheet = open_sheet(rig);
        QVERIFY(rig.click(QStringLiteral("delete_account"), sheet));
        QVERIFY(confirm(rig));
        AppRig::settle();
        QVERIFY(confirm(rig));
        AppRig::settle();
        QCOMPARE(sheet->status(), rig.t("deleting"));
        auto& clock = gt::ui::AnimationClock::shared();
        // One step carries the wait past its end while still offline, so the held request has to
        // be dropped together with the failure toast.
        clock.tick(clock.timer_now(), AccountSheet::DELETE_TIMEOUT + 0.5);
        QCOMPARE(rig.shell.toasts, QStringList{rig.t("err_general")});
        rig.net_rig.open();
        // Looks only for the delete request, so other messages sent on connecting do not matter
        // here.
        QVERIFY(!rig.sent_types().contains(QStringLiteral("account_delete")));
        const QString account = rig.net().account();
        // Lets the client handle whatever has come in since the connection opened; the identity
        // must survive that too.
        rig.net_rig.poll();
        QCOMPARE(rig.net().account(), account);
        // Asked again, it goes out as before.
        QVERIFY(rig.click(QStringLiteral("delete_account"), sheet));
        QVERIFY(confirm(rig));
        AppRig::settle();
        QVERIFY(confirm(rig));
        AppRig::settle();
        // The record was not cleared since the connection opened, so a count of 1 covers both
        // attempts: the new request went out and the dropped one did not follow it.
        QCOMPARE(rig.sent_types().count(QStringLiteral("account_delete")), 1);
    }

    // Both switches start on and each row turns one off. The message carries both values, so the
    // untouched one has to be sent as true and not left out.
    void each_privacy_toggle_sends_both_values_data() {
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<bool>("show_online");
        QTest::addColumn<bool>("allow_join");
        QTest::newRow("online off") << "show_online" << false << true;
        QTest::newRow("join off") << "allow_join" << true << false;
    }
    void each_privacy_toggle_sends_both_values() {
        QFETCH(QString, toggle);
        QFETCH(bool, show_online);
        QFETCH(bool, allow_join);
        AppRig rig;
        AccountSheet* sheet = open_sheet(rig, QStringLiteral("privacy"));
        rig.net_rig.wire().sent_text.clear();
        auto* button = rig.find<SwitchToggle>(toggle, sheet);
        QVERIFY(button && button->is_on());
        QVERIFY(rig.click(toggle, sheet));
        QCOMPARE(rig.sent_types(), QStringList{"privacy"});
        const QJsonObject sent = rig.net_rig.sent()[0];
        // The fallback is the opposite of the expected value, so a missing field fails the test.
        // In the "online off" row false is expected and the fallback is true.
        QCOMPARE(Msg::flag(sent, u"show_online", !show_online), show_online);
        QCOMPARE(Msg::flag(sent, u"allow_join", !allow_join), allow_join);
        QVERIFY(!button->is_on());
        QCOMPARE(button->text(), rig.t("off"));
        // The choice is also written to the settings, as "show_online=false" or
        // "allow_join=false".
        QVERIFY(rig.net_rig.settings_text().contains(toggle + "=false"));
    }

    // The toggle's state is its own boolean: a label that happens to read otherwise (another
    // language's word, a translation equal to "on") does not change what a press does.
    void a_toggle_flips_its_state_whatever_its_label_reads() {
        AppRig rig;
        // Starts with online off and joining allowed, so the press has to turn online on.
        rig.net().set_privacy(false, true);
        AccountSheet* sheet = open_sheet(rig, QStringLiteral("privacy"));
        auto* online = rig.find<SwitchToggle>(QStringLiteral("show_online"), sheet);
        QVERIFY(online && !online->is_on());
        // The label now says "on" while the state is off. A toggle that read its label would
        // switch to off here, and the checks below would fail.
        online->setText(rig.t("on"));
        rig.net_rig.wire().sent_text.clear();
        QVERIFY(rig.click(QStringLiteral("show_online"), sheet));
        QVERIFY(online->is_on());
        QVERIFY(rig.net().show_online());
        QCOMPARE(online->text(), rig.t("on"));
        QVERIFY(Msg::flag(rig.net_rig.sent()[0], u"show_online", false));
    }

    // An address that is empty or only blanks leads to the support page in the given language; a
    // real one gives a mailto link. In the last row "&" becomes %26, since a bare one would start
    // another field of the link and cut the subject short.
    void support_link_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("url");
        QTest::newRow("no address") << ""
                                    << "Gloamtide"
                                    << "https://site.test/support.html?lang=en";
        QTest::newRow("blank address") << "  "
                                       << "Gloamtide"
                                       << "https://site.test/support.html?lang=en";
        QTest::newRow("address") << "help@site.test"
                                 << "Gloamtide"
                                 << "mailto:help@site.test?subject=Gloamtide";
        QTest::newRow("subject encoded") << "help@site.test"
                                         << "Gloamtide & more?"
                                         << "mailto:help@site.test?subject=Gloamtide%20%26%20more%3F";
    }
    void support_link() {
        QFETCH(QString, email);
        QFETCH(QString, subject);
        QFETCH(QString, url);
        // Compared fully encoded, because QUrl's default text form turns some escapes back, such
        // as %20 into a space.
        QCOMPARE(AccountSheet::support_url(email, QStringLiteral("https://site.test"), QStringLiteral("en"),
                                           subject)
                     .toString(QUrl::FullyEncoded),
                 url);
    }

    void the_links_open_the_web_site_pages_in_the_interfaces_language() {
        for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("tr")}) {
            AppRig rig(lang);
            AccountSheet* sheet = open_sheet(rig);
            for (const char* name : {"privacy_policy", "terms", "community_rules", "support"})
                QVERIFY2(rig.click(QString::fromLatin1(name), sheet), name);
            // Whether this is a mail link or a page depends on the address built into the client,
            // so the expected value comes from support_url itself. The page form is spelled out
            // below for a build with no address.
            const QUrl support = AccountSheet::support_url(Net::SUPPORT_EMAIL, Net::SITE, lang);
            const QString query = QStringLiteral("?lang=") + lang;
            // The recorded list is compared in order, so each click must open one page, in the
            // order of the names above.
            QCOMPARE(rig.urls.urls, (QList<QUrl>{QUrl(Net::SITE + "/privacy.html" + query),
                                                 QUrl(Net::SITE + "/terms.html" + query),
                                                 QUrl(Net::SITE + "/rules.html" + query), support}));
            if (Net::SUPPORT_EMAIL.trimmed().isEmpty())
                QCOMPARE(support, QUrl(Net::SITE + "/support.html" + query));
        }
    }

    void sections_hold_only_their_part() {
        AppRig rig;
        AccountSheet* account = open_sheet(rig, QStringLiteral("account"));
        QVERIFY(account->embedded());
        QVERIFY(rig.find(QStringLiteral("sign_out"), account));
        QVERIFY(!rig.find(QStringLiteral("show_online"), account));
        QVERIFY2(!rig.find(QStringLiteral("back"), account), "no title header inside the panel");
        // Both sections lie over the same screen, so the first is hidden before the second opens;
        // the look-ups are limited to one sheet each.
        account->hide();
        AccountSheet* privacy = open_sheet(rig, QStringLiteral("privacy"));
        QVERIFY(rig.find(QStringLiteral("show_online"), privacy));
        QVERIFY(rig.find(QStringLiteral("support"), privacy));
        QVERIFY(!rig.find(QStringLiteral("sign_out"), privacy));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(AccountSheetTest)
#include "app_account_sheet_test.moc"
