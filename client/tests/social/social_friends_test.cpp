// The friends sheet's rules and the sheet itself over a stand-in shell, on a fake-socket Net.
#include "app/app_rig.h"

#include "net/message.h"
#include "social/friend_actions.h"
#include "social/friend_rules.h"
#include "social/friends_sheet.h"
#include "social/search_pacer.h"
#include "ui/animation_clock.h"
#include "ui/badge.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

namespace rules = friend_rules;

namespace {

// The server's record of one player, as the sheet and the rules read it. An empty state leaves the
// key out and makes the player not online, while "offline" keeps the key, so both forms of absence
// can be tested. The name is "N" plus the id, so player "a" is "Na", which the block dialog's
// title is checked for.
QJsonObject entry(const QString& id, const QString& status, const QString& state = "available", const QString& join = "") {
    QJsonObject e{{"id", id}, {"name", "N" + id}, {"status", status}, {"gender", "f"}, {"avatar", 2}, {"country", "jo"}, {"level", 3}};
    if (!state.isEmpty()) e.insert("state", state);
    if (!join.isEmpty()) e.insert("join", join);
    e.insert("online", state != "offline" && !state.isEmpty());
    return e;
}

} // namespace

// Each test plays the server: it hands the rig a message through say(), lets the events settle,
// then finds widgets by object name and reads what was sent on the fake socket. The rig is rebuilt
// for every test, but the animation clock is shared by the whole process and its time runs on from
// one test to the next.
class FriendsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppRig> rig;

    // Each call makes a new sheet and shows it over the rig's screen. The tests never delete the
    // sheet they get back.
    FriendsSheet* open() {
        auto* sheet = new FriendsSheet;
        Sheet::show_over(sheet, rig->screen());
        AppRig::settle();
        return sheet;
    }
    // Needs at least one message sent before, as back() on an empty list is undefined.
    QJsonObject last_sent() { return rig->net_rig.sent().back(); }
    // Looks the button up by name on each call, so a button rebuilt by a redraw is found afresh.
    // Null stands for "no such button", which several tests check for.
    QAbstractButton* button(const QString& name) { return rig->find<QAbstractButton>(name); }
    // Sends both lists in one message, as the server does. Leaving out the second argument means
    // that nobody is blocked.
    void friends(const QJsonArray& list, const QJsonArray& blocked = {}) {
        rig->say({{"t", "friends"}, {"list", list}, {"blocked", blocked}});
        AppRig::settle();
    }

    // Moves the frame clock, on which the search waits for pauses and its budget.
    static void frames(double seconds) {
        // Steps of 0.05 s, so frames(1) is 20 ticks. The sum of many 0.05s is not exact, and the
        // 1e-9 margin keeps a rounding error from adding one tick more.
        for (double t = 0; t < seconds - 1e-9; t += 0.05)
            gt::ui::AnimationClock::shared().tick(0, 0.05);
        AppRig::settle();
    }
    // The texts of the searches alone, in the order they were sent, so that other traffic on the
    // socket does not disturb the comparison.
    QStringList searched() {
        QStringList out;
        for (const QJsonObject& m : rig->net_rig.sent())
            if (Msg::type(m) == "search") out << m.value("q").toString();
        return out;
    }
    // The field is looked up after the tab has been switched and the events have settled. Callers
    // check the result for null before they type into it.
    QLineEdit* search_field() {
        FriendsSheet* sheet = open();
        sheet->set_tab("add");
        AppRig::settle();
        return rig->find<QLineEdit>("friend_search");
    }

    // The texts of a player's row in the sheet.
    QStringList row_texts(const QString& id) {
        // A missing row gives an empty list, so a test fails on its check with a readable message
        // and not on a null pointer.
        QStringList out;
        if (QWidget* row = rig->find(QStringLiteral("row_") + id))
            for (QLabel* l : row->findChildren<QLabel*>())
                out << l->text();
        return out;
    }

private slots:
    // Qt Test runs this once before all the tests. The clock belongs to the process, so it is not
    // set up again with each rig.
    void initTestCase() { gt::ui::AnimationClock::shared().install_once(); }
    void init() {
        // The clock outlives the rig, so searches of the test before could still weigh on the
        // budget. At one search every two seconds, 10 s give back five, more than the four a full
        // budget holds.
        rig = std::make_unique<AppRig>();
        // A full search budget for each test.
        frames(10);
    }
    // The words must agree with the gender of the player in the row, not with that of the one
    // reading.
    void each_row_speaks_of_its_player_in_the_players_gender() {
        struct Case {
            QString lang;
            QString gender;
            QString offline;
            QString invited;
            QString wants;
            QString blocked;
        };
        // The last case has no gender and expects the masculine forms. Some words do not change
        // with it, such as the Arabic for invited and the Russian for offline.
        const QList<Case> cases = {
            {"ar", "f", "غير متصلة", "تمت الدعوة", "تريد أن تصبح صديقتك", "محظورة"},
            {"ar", "m", "غير متصل", "تمت الدعوة", "يريد أن يصبح صديقك", "محظور"},
            {"ru", "f", "Не в сети", "Приглашена", "Хочет дружить", "Заблокирована"},
            {"ru", "", "Не в сети", "Приглашён", "Хочет дружить", "Заблокирован"},
        };
        for (const Case& c : cases) {
            // The language is given when the rig is made, so each case needs a new one. The new
            // rig is built before the old one is destroyed, so the two exist together for a
            // moment.
            rig = std::make_unique<AppRig>(c.lang);
            // Seats the player in a lobby, since friends are offered an invitation only from
            // inside a room.
            rig->say(room_msg(
                "lobby", QJsonArray{QJsonObject{{"id", "p1abcdef"}, {"account", rig->net().account()}}}));
            FriendsSheet* sheet = open();
            // Takes the entry by value and overwrites the "f" that entry() put there, as insert()
            // replaces the value of an existing key.
            auto with_gender = [&c](QJsonObject e) {
                e.insert("gender", c.gender);
                return e;
            };
            // One player for each kind of row: "a" offline, "b" available and so open to an
            // invitation, "r" asking to be friends, and "x" in the blocked list.
            friends({with_gender(entry("a", "friend", "offline")), with_gender(entry("b", "friend")),
                     with_gender(entry("r", "incoming"))},
                    {with_gender(entry("x", "none"))});
            QVERIFY2(row_texts("a").contains(c.offline), qPrintable(row_texts("a").join('|')));
            QVERIFY(rig->click("invite_b"));
            QCOMPARE(button("invite_b")->text(), c.invited);
            // Requests and blocked players share this tab, so one switch is enough to read both
            // "r" and "x".
            sheet->set_tab("requests");
            AppRig::settle();
            QVERIFY2(row_texts("r").contains(c.wants), qPrintable(row_texts("r").join('|')));
            QVERIFY2(row_texts("x").contains(c.blocked), qPrintable(row_texts("x").join('|')));
        }
    }

    // Runs after each test, also after a failed one, so no widget of one test is left for the next
    // to find.
    void cleanup() { rig.reset(); }

    void the_room_button_follows_the_room_and_the_friends_state() {
        struct Case {
            const char* name;
            QJsonObject entry;
            bool in_room;
            QStringList room;
            rules::RoomAction expected;
        };
        // Inside a room the only offer is to invite, and only a friend who is available and not
        // yet there. Outside, the friend must be playing and "join" picks between joining and
        // asking; the last case shows that "join" counts for nothing while the friend is merely
        // available.
        const QList<Case> cases = {
            {"available, not with me", entry("a", "friend"), true, {"me"}, rules::RoomAction::Invite},
            {"already in my room", entry("a", "friend", "playing", "direct"), true, {"me", "a"}, rules::RoomAction::None},
            {"offline in a room", entry("a", "friend", "offline"), true, {"me"}, rules::RoomAction::None},
            {"no state counts as offline", entry("a", "friend", ""), true, {"me"}, rules::RoomAction::None},
            {"playing, direct", entry("a", "friend", "playing", "direct"), false, {}, rules::RoomAction::Join},
            {"playing, ask", entry("a", "friend", "playing", "ask"), false, {}, rules::RoomAction::AskJoin},
            {"playing, no join", entry("a", "friend", "playing"), false, {}, rules::RoomAction::None},
            {"available outside a room", entry("a", "friend", "available", "direct"), false, {}, rules::RoomAction::None},
        };
        for (const Case& c : cases)
            QVERIFY2(rules::room_action(c.entry, c.in_room, c.room) == c.expected, c.name);
    }

    void small_rules() {
        const QJsonArray list = {entry("a", "friend"), entry("b", "outgoing"), entry("c", "incoming")};
        QVERIFY(rules::add_state("a", list) == rules::AddState::AlreadyFriends);
        QVERIFY(rules::add_state("b", list) == rules::AddState::RequestSent);
        // An incoming request also counts as a request sent, so the player is not offered to add
        // someone who has already asked.
        QVERIFY(rules::add_state("c", list) == rules::AddState::RequestSent);
        QVERIFY(rules::add_state("z", list) == rules::AddState::Add);
        QCOMPARE(rules::incoming_count(list), 1);
        QCOMPARE(rules::friend_code("Sara", 1234), QString("Sara#1234"));
        // Tag 0 means not known yet, and the code is then a placeholder with no name in it.
        QCOMPARE(rules::friend_code("Sara", 0), QString("…"));
        // The spaces are trimmed before the length is checked: " S " leaves one letter, which is
        // too short and gives an empty query, while " Sa " leaves two and passes.
        QCOMPARE(rules::search_query(" S "), QString());
        QCOMPARE(rules::search_query(" Sa "), QString("Sa"));
        QCOMPARE(rules::search_query(QString(100, 'x')).size(), rules::SEARCH_MAX_CHARS);
        // The server counts characters: one emoji is too short, and a cut never splits one.
        QCOMPARE(rules::search_query(QString::fromUtf8("\U0001F600")), QString());
        // Two characters are enough, although the emoji alone takes two UTF-16 units in a QString.
        QCOMPARE(rules::search_query(QString::fromUtf8("\U0001F600a")), QString::fromUtf8("\U0001F600a"));
        // 63 letters and two emoji are 65 characters, so one emoji is dropped. What remains is 64
        // characters but 65 UTF-16 units, so the size() of a query may exceed the limit.
        QCOMPARE(rules::search_query(QString(63, 'x') + QString::fromUtf8("\U0001F600\U0001F600")),
                 QString(63, 'x') + QString::fromUtf8("\U0001F600"));
        // The name may hold spaces and letters of any script, and a single digit is enough for the
        // tag.
        for (const char* code : {"Sara#1234", "Sara Ali#7", "ليلى#42"})
            QVERIFY2(rules::is_friend_code(QString::fromUtf8(code)), code);
        // Refused are a missing tag, a missing or blank name, a letter among the digits, and a tag
        // of ten digits.
        for (const char* text : {"Sara", "Sara#", "#1234", " #12", "Sara#12a", "Sara#1234567890"})
            QVERIFY2(!rules::is_friend_code(QString::fromUtf8(text)), text);
    }

    void opening_asks_for_the_list_and_online_friends_come_first() {
        FriendsSheet* sheet = open();
        QCOMPARE(Msg::type(last_sent()), QString("friends"));
        // Until the server answers there is nobody to list, so the hint shows first.
        QVERIFY(rig->find("empty_hint", sheet));
        QJsonObject busy = entry("b", "friend", "playing");
        busy.insert("unread", 150);
        // The offline friend is sent first, so the order checked below comes from the sheet and
        // not from the message. The incoming request must not get a row here; it only counts in
        // the badge of the requests tab.
        friends({entry("o", "friend", "offline"), busy, entry("r", "incoming")});
        QVERIFY(!rig->find("empty_hint", sheet));
        QVERIFY(rig->find("row_b", sheet));
        QVERIFY(rig->find("row_o", sheet));
        QVERIFY(!rig->find("row_r", sheet));
        QVERIFY(rig->find("row_b", sheet)->y() < rig->find("row_o", sheet)->y());
        auto* unread = sheet->findChild<gt::ui::Badge*>("unread_b");
        QVERIFY(unread);
        // The badge stops at 99, so 150 unread messages are shown as "99".
        QCOMPARE(unread->shown_text(), QString("99"));
        auto* requests = sheet->findChild<gt::ui::Badge*>("requests_badge");
        QVERIFY(requests);
        QCOMPARE(requests->shown_text(), QString("1"));
    }

    void the_code_is_copied_only_once_the_tag_is_known() {
        rig->net().set_player_name("Sara");
        FriendsSheet* sheet = open();
        // The name is already set here; the tag alone is missing, and half a code would be of no
        // use to a friend.
        QCOMPARE(sheet->findChild<QLabel*>("friend_code")->text(), QString("…"));
        QVERIFY(!button("copy_code")->isEnabled());
        rig->say({{"t", "me"}, {"tag", 1234}});
        AppRig::settle();
        QCOMPARE(sheet->findChild<QLabel*>("friend_code")->text(), QString("Sara#1234"));
        QVERIFY(button("copy_code")->isEnabled());
        QVERIFY(rig->click("copy_code"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Sara#1234"));
    }

    void the_requests_tab_with_only_blocked_players_shows_no_empty_hint() {
        FriendsSheet* sheet = open();
        friends({}, {QJsonObject{{"id", "x"}, {"name", "Bad"}}});
        sheet->set_tab("requests");
        AppRig::settle();
        QVERIFY(!rig->find("empty_hint", sheet));
        // Unblocking is sent on the click itself, with no question in between, unlike blocking.
        QVERIFY(rig->click("unblock_x"));
        QCOMPARE(Msg::type(last_sent()), QString("unblock"));
        // The row goes when the server sends new lists. Only with both of them empty does the tab
        // show its hint.
        friends({}, {});
        QVERIFY(rig->find("empty_hint", sheet));
    }

    void an_incoming_request_is_answered() {
        FriendsSheet* sheet = open();
        sheet->set_tab("requests");
        // The tab is chosen before the list arrives, so the message has to fill the tab that is
        // already open.
        friends({entry("r", "incoming"), entry("s", "outgoing")});
        QVERIFY(rig->click("accept_r"));
        QCOMPARE(last_sent().value("from").toString(), QString("r"));
        QCOMPARE(last_sent().value("accept").toBool(), true);
        // The row is still there after accepting, since it follows the server's list and no new
        // list has come.
        QVERIFY(rig->click("decline_r"));
        QCOMPARE(last_sent().value("accept").toBool(false), false);
        // One's own request can't be accepted, so an outgoing row has no such button.
        QVERIFY(!button("accept_s"));
    }

    void an_invitation_button_is_new_again_after_a_redraw() {
        rig->say(room_msg("lobby", QJsonArray{QJsonObject{{"id", "p1abcdef"}, {"account", rig->net().account()}}}));
        open();
        friends({entry("a", "friend")});
        QVERIFY(rig->click("invite_a"));
        QCOMPARE(Msg::type(last_sent()), QString("invite"));
        QCOMPARE(button("invite_a")->text(), rig->t("invited"));
        QVERIFY(!button("invite_a")->isEnabled());
        // A chat message from the friend makes the sheet redraw. The "invited" label lasts only
        // until then, so the friend can be invited again.
        rig->say({{"t", "msg"}, {"m", QJsonObject{{"sender", "a"}, {"receiver", rig->net().account()}, {"body", "hi"}}}});
        AppRig::settle();
        QVERIFY(button("invite_a")->isEnabled());
        QCOMPARE(button("invite_a")->text(), rig->t("invite"));
    }

    void offline_the_buttons_stay_and_the_player_is_told() {
        rig->say(room_msg("lobby", QJsonArray{}));
        open();
        friends({entry("a", "friend")});
        rig->net_rig.close();
        QVERIFY(!rig->net().connected());
        // Names the wire explicitly, so that the count here and the one at the end are taken from
        // the same connection, after it has closed.
        const int sent = int(rig->net_rig.sent(*rig->net_rig.wires.front()).size());
        QVERIFY(rig->click("invite_a"));
        // The button must not claim an invitation that never left. It stays as it was, and the
        // toast tells the player why.
        QCOMPARE(button("invite_a")->text(), rig->t("invite"));
        QVERIFY(button("invite_a")->isEnabled());
        QCOMPARE(rig->shell.toasts.last(), rig->t("offline_banner"));
        QVERIFY(rig->click("more_a"));
        QVERIFY(rig->click("action_report_spam"));
        AppRig::settle();
        // The same holds for a report: no thanks for something that was not sent.
        QVERIFY(!rig->shell.toasts.contains(rig->t("report_sent")));
        QCOMPARE(int(rig->net_rig.sent(*rig->net_rig.wires.front()).size()), sent);
    }

    void join_or_ask_outside_a_room() {
        open();
        friends({entry("d", "friend", "playing", "direct"), entry("k", "friend", "playing", "ask")});
        QCOMPARE(button("join_d")->text(), rig->t("join"));
        QCOMPARE(button("join_k")->text(), rig->t("ask_join"));
        QVERIFY(rig->click("join_k"));
        QCOMPARE(last_sent().value("id").toString(), QString("k"));
        // The label changes on the click, before any answer from the server.
        QCOMPARE(button("join_k")->text(), rig->t("asked"));
    }

    void a_friends_game_under_way_may_be_watched_from_outside_any_room() {
        open();
        QJsonObject playing = entry("w", "friend", "playing", "direct");
        playing.insert("watch", true);
        // Both friends are playing and open to a direct join. Only the "watch" flag differs, so it
        // alone decides about the button.
        friends({playing, entry("n", "friend", "playing", "direct")});
        QVERIFY(button("watch_w"));
        QVERIFY(!button("watch_n")); // a lobby, or a friend who lets nobody join
        QVERIFY(rig->click("watch_w"));
        QCOMPARE(last_sent(), (QJsonObject{{"t", "watch"}, {"friend", "w"}}));
        // Seated at a table oneself, there is nothing to watch from.
        rig->say(room_msg("lobby", QJsonArray{QJsonObject{{"id", "p1abcdef"}, {"account", rig->net().account()}}}));
        // A fresh sheet with the same list, so the room is the only thing that has changed.
        open();
        friends({playing});
        QVERIFY(!button("watch_w"));
    }

    void search_sends_from_two_letters_and_results_show_the_relation() {
        FriendsSheet* sheet = open();
        friends({entry("a", "friend"), entry("b", "outgoing")});
        sheet->set_tab("add");
        AppRig::settle();
        auto* field = rig->find<QLineEdit>("friend_search");
        QVERIFY(field);
        QCOMPARE(field->maxLength(), rules::SEARCH_MAX_CHARS);
        // The searches are counted from here, so the checks below do not depend on what was sent
        // before.
        const int before = int(rig->sent_types().count("search"));
        field->setText("S");
        frames(1);
        QCOMPARE(int(rig->sent_types().count("search")), before);
        // Each text is followed by a second of frames, longer than the pause, so "Sa" and "Sar"
        // are both searched: two more than before, and none for "S".
        field->setText("Sa");
        frames(1);
        field->setText("Sar");
        frames(1);
        QCOMPARE(int(rig->sent_types().count("search")), before + 2);
        QCOMPARE(last_sent().value("q").toString(), QString("Sar"));
        // The results carry an empty status, so what the buttons say about "a" and "b" has to come
        // from the friends list sent earlier.
        QJsonObject a = entry("a", ""), b = entry("b", ""), c = entry("c", "");
        a.insert("tag", 11);
        c.insert("tag", 13);
        rig->say({{"t", "search"}, {"results", QJsonArray{a, b, c}}});
        AppRig::settle();
        QCOMPARE(button("add_a")->text(), rig->t("friends_already"));
        QVERIFY(!button("add_a")->isEnabled());
        QCOMPARE(button("add_b")->text(), rig->t("request_sent"));
        QVERIFY(button("add_c")->isEnabled());
        QVERIFY(rig->click("add_c"));
        QCOMPARE(Msg::type(last_sent()), QString("friend_request"));
        // Player "c" is not in the friends list yet. The button changes on the click, without
        // waiting for the server.
        QCOMPARE(button("add_c")->text(), rig->t("request_sent"));
        // The results survive a shorter query and a trip to another tab.
        field->setText("S");
        sheet->set_tab("friends");
        sheet->set_tab("add");
        AppRig::settle();
        QCOMPARE(sheet->results().size(), 3);
        QVERIFY(button("add_c"));
    }

    void a_code_typed_key_by_key_is_searched_once_when_typing_pauses() {
        QLineEdit* field = search_field();
        QVERIFY(field);
        field->setFocus();
        // From "Name#8" on, every text is already a complete code. Typed key by key it must still
        // wait, or each further digit would cost a search.
        QTest::keyClicks(field, "Name#8311");
        QVERIFY(searched().isEmpty());
        frames(SearchPacer::PAUSE / 2);
        QVERIFY(searched().isEmpty());
        // One and a half pauses have now passed since the last key, so the search is due.
        frames(SearchPacer::PAUSE);
        QCOMPARE(searched(), QStringList{"Name#8311"});
        // Nothing more once the text stays.
        frames(5);
        QCOMPARE(searched(), QStringList{"Name#8311"});
    }

    void a_pasted_code_and_a_submitted_text_are_searched_at_once() {
        QLineEdit* field = search_field();
        QVERIFY(field);
        // The whole code arrives in one change, as a paste does, and is sent without a single tick
        // of the clock.
        field->setText("Sara#1234");
        QCOMPARE(searched(), QStringList{"Sara#1234"});
        frames(1);
        QCOMPARE(searched(), QStringList{"Sara#1234"});
        // A name without a tag is no code, so even when set in one go it waits for the pause,
        // until Return sends it.
        field->setText("Sara");
        QCOMPARE(searched(), QStringList{"Sara#1234"});
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(searched(), (QStringList{"Sara#1234", "Sara"}));
        // Submitting again asks again; the pause that was waiting sends nothing more.
        QTest::keyClick(field, Qt::Key_Return);
        frames(1);
        QCOMPARE(searched(), (QStringList{"Sara#1234", "Sara", "Sara"}));
    }

    // Slow typing, each key after a pause: the searches stay within what the server takes (four at
    // once, then one every two seconds, counted as it counts them), and the last text is searched.
    void slow_typing_stays_within_the_servers_budget_and_ends_with_the_last_text() {
        QLineEdit* field = search_field();
        QVERIFY(field);
        field->setFocus();
        // These variables play the server's side of the budget: tokens are the searches it would
        // still take, and last is when it last counted one.
        double now = 0, tokens = 4, last = 0;
        int refused = 0;
        QList<double> sent_at;
        int seen = 0;
        // Nine of the ten texts typed are long enough to search, but the five seconds of typing
        // allow at most six searches. Sending one after each pause would therefore be refused.
        const QString code = "Name#83114";
        for (const QChar c : code) {
            QTest::keyClicks(field, QString(c));
            for (int i = 0; i < 10; ++i) { // 0.5 s
                // One tick at a time, so the moment of each search is known to within 0.05 s.
                frames(0.05);
                now += 0.05;
                const QStringList all = searched();
                for (; seen < all.size(); ++seen) {
                    // Half a token comes back each second, up to four. A search at a full budget
                    // leaves 3; another one 0.5 s later finds 3.25 and leaves 2.25. A refused
                    // search takes nothing.
                    tokens = std::min(4.0, tokens + (now - last) * 0.5);
                    last = now;
                    if (tokens >= 1) tokens -= 1; else ++refused;
                    sent_at << now;
                }
            }
        }
        QCOMPARE(refused, 0);
        // Guards against a pacer that keeps within the budget merely by holding nearly everything
        // back.
        QVERIFY(sent_at.size() >= 4);
        // Time for the budget to recover and for the text still waiting to go out, exactly once.
        frames(10);
        QCOMPARE(searched().last(), code);
        QCOMPARE(searched().count(code), 1);
    }

    void the_actions_card_acts_after_closing() {
        open();
        friends({entry("a", "friend")});
        QVERIFY(rig->click("more_a"));
        QVERIFY(rig->find("action_remove_friend"));
        QVERIFY(rig->click("action_report_abuse"));
        // The report goes out and the toast appears on the click; the card itself is gone once the
        // events have settled.
        QCOMPARE(last_sent().value("reason").toString(), QString("abuse"));
        QCOMPARE(rig->shell.toasts.last(), rig->t("report_sent"));
        AppRig::settle();
        QVERIFY(!rig->find("friend_actions"));
        QVERIFY(rig->click("more_a"));
        QVERIFY(rig->click("action_block"));
        AppRig::settle();
        QVERIFY(rig->click("confirm_go"));
        QCOMPARE(Msg::type(last_sent()), QString("block"));
    }

    // Blocking asks first, and says what it does: a friend is removed from the friends.
    void block_asks_first_and_says_that_a_friend_is_removed_data() {
        // Qt Test runs the test of the same name once for each row added here.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message_key");
        QTest::newRow("friend") << "friend" << "block_removes_friend";
        QTest::newRow("request") << "incoming" << "block_no_contact";
    }
    void block_asks_first_and_says_that_a_friend_is_removed() {
        QFETCH(QString, status);
        QFETCH(QString, message_key);
        FriendsSheet* sheet = open();
        friends({entry("a", status)});
        // Someone who has only sent a request has no row among the friends, so the menu button is
        // on the other tab.
        if (status != "friend") sheet->set_tab("requests");
        AppRig::settle();
        QVERIFY(rig->click("more_a"));
        const int blocks = int(rig->sent_types().count("block"));
        QVERIFY(rig->click("action_block"));
        AppRig::settle();
        // Choosing to block only opens the question; nothing may be sent yet.
        QCOMPARE(int(rig->sent_types().count("block")), blocks);
        QVERIFY(rig->find("block_dialog"));
        QCOMPARE(rig->find<QLabel>("confirm_message")->text(), rig->loc.t(message_key));
        QVERIFY(rig->find<QLabel>("confirm_title")->text().contains("Na"));
        QCOMPARE(rig->find<QAbstractButton>("confirm_go")->text(), rig->t("block"));
        QVERIFY(rig->click("confirm_stay"));
        AppRig::settle();
        QCOMPARE(int(rig->sent_types().count("block")), blocks);
        // Refusing leaves neither the card nor the dialog open, so the whole way is taken again,
        // this time to the end.
        QVERIFY(rig->click("more_a"));
        QVERIFY(rig->click("action_block"));
        AppRig::settle();
        QVERIFY(rig->click("confirm_go"));
        QCOMPARE(int(rig->sent_types().count("block")), blocks + 1);
        QCOMPARE(last_sent().value("id").toString(), QString("a"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because a class with Q_OBJECT is declared in this .cpp file and not in a header.
QTEST_MAIN(FriendsTest)
#include "social_friends_test.moc"
