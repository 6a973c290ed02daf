// The player file's games: the history pages, a game's story as told round by round, and the story
// sheet asked for, drawn and refused.
#include "fingers.h"
#include "shell_rig.h"

#include "loc/strings.h"
#include "progression/game_history.h"
#include "progression/game_story_sheet.h"
#include "progression/player_file.h"
#include "progression/story_lines.h"
#include "ui/drag_scroll.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using gt::GameStorySheet;
using gt::PlayerFile;
using gt::StoryLines;
using gt::StoryPart;

namespace {

// Looks a key up in the Loc singleton, so an expected text follows the language in force at the
// moment of the call. Comparing through it pins the key and its arguments, not the wording.
QString t(const char* key, const QVariantList& args = {}) {
    return Loc::instance().t(QString::fromLatin1(key), args);
}

// Derives "won" from the role alone: every role but "mafia" wins, which fits the "town" winner in
// story(). A fixture where the mafia wins would need that rule changed too.
QJsonObject seat(int n, const char* name, const char* role, bool survived, bool you = false) {
    QJsonObject s{{"seat", n},      {"name", name},          {"gender", "f"},   {"avatar", n},
                  {"account", you ? "me-account" : ""},      {"bot", false},    {"deleted", false},
                  {"role", role},   {"survived", survived},  {"won", QString::fromLatin1(role) != "mafia"}};
    // The key is left out for the other seats, not set to false, so a reader of the seat has to
    // treat a missing "you" as no.
    if (you) s.insert("you", true);
    return s;
}

// Five seats: Nour the mafia, the player the detective, Cleo the doctor, Hugo and a deleted citizen.
// Night 1: Hugo saved, the mafia found; day 1: a tie; night 2: Hugo killed; day 2: Nour voted out.
QJsonObject story(int id = 42) {
    // Seat numbers equal positions in the players array, and nights and days refer to players by
    // those numbers, with -1 for nobody. The deleted seat has an empty name and no gender, account
    // or "won", so it also exercises missing keys.
    QJsonArray players{seat(0, "Nour", "mafia", false), seat(1, "Layla", "detective", true, true),
                       seat(2, "Cleo", "doctor", true), seat(3, "Hugo", "citizen", false),
                       QJsonObject{{"seat", 4}, {"name", ""}, {"deleted", true}, {"role", "citizen"}, {"survived", true}}};
    // The flags must agree with the seat numbers. In round 1 the pick and the protection are both
    // seat 3, so saved is true and killed is -1. In round 2 the protection moves to seat 2, so
    // seat 3 dies. Checking seat 0 finds the mafia, checking seat 2 does not.
    QJsonArray nights{
        QJsonObject{{"round", 1}, {"picked", 3}, {"protected", 3}, {"checked", 0}, {"found_mafia", true}, {"saved", true}, {"killed", -1}},
        QJsonObject{{"round", 2}, {"picked", 3}, {"protected", 2}, {"checked", 2}, {"found_mafia", false}, {"saved", false}, {"killed", 3}}};
    // Day 1 has one vote against seat 1, one against seat 0 and one abstention, hence out is -1.
    // On day 2 both votes go to seat 0, so out is 0. Seats 2 and 3 have no entry at all on day 1,
    // which is different from abstaining with "to" -1.
    QJsonArray days{
        QJsonObject{{"round", 1}, {"votes", QJsonArray{QJsonObject{{"from", 0}, {"to", 1}}, QJsonObject{{"from", 1}, {"to", 0}},
                                                        QJsonObject{{"from", 4}, {"to", -1}}}}, {"out", -1}},
        QJsonObject{{"round", 2}, {"votes", QJsonArray{QJsonObject{{"from", 1}, {"to", 0}}, QJsonObject{{"from", 2}, {"to", 0}}}}, {"out", 0}}};
    return {{"t", "game_story"}, {"id", id},       {"date", 1767000000000.0}, {"code", "QWER"},  {"seats", 5},
            {"winner", "town"},  {"rounds", 2},    {"bots", false},           {"players", players}, {"role", "detective"},
            {"won", true},       {"nights", nights}, {"days", days},           {"departures", QJsonArray{}}};
}

// Builds each list entry by cutting the message type and the round-by-round parts from a full
// story, so list and story agree on everything else. "before" must repeat the cursor of the ask
// being answered: 0 for the first page, otherwise the id that was sent. "more" says whether older
// games remain.
QJsonObject page(QList<int> ids, qint64 before, bool more) {
    QJsonArray games;
    for (int id : ids) {
        QJsonObject g = story(id);
        g.remove("t");
        g.remove("nights");
        g.remove("days");
        g.remove("departures");
        games.append(g);
    }
    return {{"t", "history"}, {"games", games}, {"before", before}, {"more", more}};
}

} // namespace

// Each test builds its own rig, because some need an opened shell, a phone's size or another
// language, while the pure StoryLines tests need only a constructed one.
class GamesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellRig> rig_;
    // The sheet is created without a parent and handed to Sheet::show_over, so this is a guarded
    // pointer: it turns null if the sheet is deleted, and it never deletes the sheet itself.
    QPointer<PlayerFile> file_;

    // Order matters: the shell is opened and the player's record arrives before the sheet is
    // shown. The sheet starts on the "rank" tab set in init(), so the click on the games tab is
    // what leads to the history ask the callers then check or answer.
    void open_games_tab() {
        rig_ = std::make_unique<ShellRig>(true);
        rig_->past_opening();
        rig_->open();
        rig_->say({{"t", "me"}, {"tag", 4821}, {"progress", QJsonObject{{"level", 2}}}});
        rig_->settle();
        file_ = new PlayerFile;
        Sheet::show_over(file_, rig_->shell.get());
        rig_->settle();
        QTest::mouseClick(file_->findChild<QPushButton*>(QStringLiteral("tab_games")), Qt::LeftButton);
        rig_->settle();
    }
    // findChildren searches the whole tree and counts hidden widgets too, so rows that were
    // replaced must really be gone when this is called. The cast gives QCOMPARE the same type as
    // the int literals.
    int rows() const { return int(file_->findChildren<QWidget*>(QStringLiteral("game_row")).size()); }

private slots:
    // start_tab is static and outlives any one sheet. Setting it before each test keeps a value
    // from an earlier test from choosing the first tab.
    void init() { PlayerFile::start_tab = QStringLiteral("rank"); }
    // Qt Test runs this after a failed test as well, so the next one starts without the old shell.
    // Clearing file_ only drops the pointer.
    void cleanup() {
        file_ = nullptr;
        rig_.reset();
    }

    // Two nights and two days give four parts in playing order: night 1, day 1, night 2, day 2.
    // The indices below rely on that alternation.
    void a_story_is_told_round_by_round() {
        rig_ = std::make_unique<ShellRig>();
        const QList<StoryPart> parts = StoryLines::of(story());
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0].heading, t("story_night_n", {1}));
        QCOMPARE(parts[0].lines, (QStringList{t("story_saved", {"Hugo"}), t("story_checked_mafia", {"Nour"})}));
        QCOMPARE(parts[1].kind, StoryPart::Kind::day);
        // The arguments are the target, the number of votes and the voters. With one vote each,
        // Layla is expected first, as in the vote list, although Nour has the lower seat.
        // Abstainers come last.
        QCOMPARE(parts[1].votes, (QStringList{t("story_votes_against", {"Layla", 1, "Nour"}),
                                              t("story_votes_against", {"Nour", 1, "Layla"}),
                                              t("story_abstainers", {1, t("story_deleted")})}));
        QCOMPARE(parts[1].lines, QStringList{t("story_tie")});
        // Within a night the killing is told before the detective's check. Taking the first and
        // last line pins that order without fixing how many lines lie between them.
        QCOMPARE(parts[2].lines.first(), t("story_killed", {"Hugo", t("role_citizen")}));
        QCOMPARE(parts[2].lines.last(), t("story_checked_town", {"Cleo"}));
        QCOMPARE(parts[3].lines, QStringList{t("story_voted_out", {"Nour", t("role_mafia")})});

        // A game the mafia's leaving ended at night: the night holds only the departure, no day follows.
        QJsonObject left = story();
        left["rounds"] = 1;
        left["nights"] = QJsonArray{};
        left["days"] = QJsonArray{};
        // Hugo leaves in round 0, while roles are dealt, before there is any night. His departure
        // is expected in the first night's part ahead of Nour's, not in a part of its own, so the
        // size stays 1 even though "nights" is empty.
        left["departures"] = QJsonArray{QJsonObject{{"round", 0}, {"phase", "roles"}, {"seat", 3}, {"forfeit", true}},
                                        QJsonObject{{"round", 1}, {"phase", "night"}, {"seat", 0}, {"forfeit", true}}};
        const QList<StoryPart> short_game = StoryLines::of(left);
        QCOMPARE(short_game.size(), 1);
        QCOMPARE(short_game[0].lines, (QStringList{t("story_left", {"Hugo"}), t("story_left", {"Nour"})}));
    }

    void a_days_votes_are_grouped_by_whom_they_were_against() {
        rig_ = std::make_unique<ShellRig>();
        // Seats 1, 2 and 4 vote against seat 0, so Nour's row has a count of 3 and names its
        // voters in the order they voted. It comes before Layla's row with 1, though the vote
        // against Layla is first in the input: larger counts lead.
        const QJsonArray votes{QJsonObject{{"from", 0}, {"to", 1}}, QJsonObject{{"from", 1}, {"to", 0}},
                               QJsonObject{{"from", 2}, {"to", 0}}, QJsonObject{{"from", 3}, {"to", -1}},
                               QJsonObject{{"from", 4}, {"to", 0}}};
        QCOMPARE(StoryLines::vote_rows(story(), votes),
                 (QStringList{t("story_votes_against", {"Nour", 3, "Layla, Cleo, " + t("story_deleted")}),
                              t("story_votes_against", {"Layla", 1, "Nour"}), t("story_abstainers", {1, "Hugo"})}));
        // No votes must give no rows at all, not an abstainers row with a count of zero.
        QVERIFY(StoryLines::vote_rows(story(), QJsonArray{}).isEmpty());
    }

    void in_arabic_a_woman_is_spoken_of_as_one() {
        rig_ = std::make_unique<ShellRig>(false, QStringLiteral("ar"));
        QJsonObject told = story();
        const QList<StoryPart> parts = StoryLines::of(told); // every seat of the fixture is a woman
        QVERIFY2(parts[2].lines.first().startsWith(QStringLiteral("قُتلت ")), qPrintable(parts[2].lines.first()));
        // toArray() and toObject() return copies, so the changed seat has to be written back into
        // the array and the array into the story. Without both steps the story would still hold
        // the old gender.
        QJsonArray players = told["players"].toArray();
        QJsonObject hugo = players[3].toObject();
        hugo["gender"] = "m";
        players[3] = hugo;
        told["players"] = players;
        // The space at the end of the prefix matters: the feminine verb begins with the same
        // letters and goes on, so without the space it would match here too.
        QVERIFY(StoryLines::of(told)[2].lines.first().startsWith(QStringLiteral("قُتل ")));
    }

    void the_games_tab_pages_back_through_the_history() {
        open_games_tab();
        // The first ask carries no "before" key at all; only asks for older pages do.
        QCOMPARE(rig_->last_sent(), (QJsonObject{{"t", "history"}}));
        QVERIFY(file_->findChild<QWidget*>(QStringLiteral("games_loading")));
        // A page of a conversation shares the name; it is not a page of games.
        rig_->say({{"t", "history"}, {"with", "acc-friend"}, {"messages", QJsonArray{}}, {"before", 0}, {"more", false}});
        rig_->settle();
        QVERIFY(file_->findChild<QWidget*>(QStringLiteral("games_loading")));
        rig_->say(page({9, 8}, 0, true));
        rig_->settle();
        QCOMPARE(rows(), 2);
        auto* outcome = file_->findChild<QLabel*>(QStringLiteral("game_outcome"));
        // findChild returns a single match, here expected to be a game the player won as
        // detective. The outcome and the role are joined by a spaced dot.
        QCOMPARE(outcome->text(), t("game_won") + QStringLiteral("  ·  ") + t("role_detective"));
        auto* older = file_->findChild<QPushButton*>(QStringLiteral("games_older"));
        QVERIFY(older && older->isEnabled());
        QTest::mouseClick(older, Qt::LeftButton);
        rig_->settle();
        // The cursor is the id of the last game shown: after games 9 and 8 the next ask is for
        // those before 8.
        QCOMPARE(rig_->last_sent(), (QJsonObject{{"t", "history"}, {"before", 8}}));
        // An answer to nothing asked (the first page again, late) changes nothing.
        rig_->say(page({9}, 0, false));
        rig_->settle();
        QCOMPARE(rows(), 2);
        // This page repeats the cursor 8 and is taken, while the late one with 0 was dropped. Its
        // single game is appended to the two already there, making 3, and "more" being false
        // removes the older button.
        rig_->say(page({3}, 8, false));
        rig_->settle();
        QCOMPARE(rows(), 3);
        QVERIFY(!file_->findChild<QPushButton*>(QStringLiteral("games_older")));
        QCOMPARE(file_->history().games().last().toObject().value("id").toInt(), 3);

        // A game watched to its end: no seat of the player's own, the winner instead.
        QJsonObject watched = page({5}, 0, false);
        QJsonArray games = watched["games"].toArray();
        QJsonObject only = games[0].toObject();
        only.remove("role");
        only.remove("won");
        only.insert("watched", true);
        games[0] = only;
        watched["games"] = games;
        // Setting the tab already in use starts the list over, so the watched game replaces the
        // three earlier rows and the count is 1, not 4.
        file_->set_tab(QStringLiteral("games")); // asks for the newest page again
        rig_->settle();
        rig_->say(watched);
        rig_->settle();
        QCOMPARE(rows(), 1);
        QCOMPARE(file_->findChild<QLabel*>(QStringLiteral("game_outcome"))->text(),
                 t("game_watched") + QStringLiteral("  ·  ") + t("win_town"));
    }

    void an_empty_history_says_so_and_a_refused_ask_is_repeated_after_sign_in() {
        open_games_tab();
        rig_->say({{"t", "error"}, {"code", "not_signed_in"}});
        rig_->say({{"t", "me"}, {"tag", 4821}, {"progress", QJsonObject{{"level", 2}}}});
        rig_->settle();
        QCOMPARE(rig_->last_sent(), (QJsonObject{{"t", "history"}}));
        // An empty page is still a full answer: its cursor 0 fits a first ask, and the tab then
        // shows its empty notice.
        rig_->say(page({}, 0, false));
        rig_->settle();
        QVERIFY(file_->findChild<QWidget*>(QStringLiteral("games_empty")));
    }

    void a_game_opens_its_story_with_every_role_face_up() {
        open_games_tab();
        rig_->say(page({42}, 0, false));
        rig_->settle();
        QTest::mouseClick(file_->findChild<QPushButton*>(QStringLiteral("game_open")), Qt::LeftButton);
        rig_->settle();
        auto* sheet = rig_->shell->findChild<GameStorySheet*>();
        QVERIFY(sheet);
        // The ask carries the id of the game whose row was opened, and the sheet stays in its
        // loading state until a story with that id arrives.
        QCOMPARE(rig_->last_sent(), (QJsonObject{{"t", "game_story"}, {"id", 42}}));
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("story_loading")));
        rig_->say(story(41)); // another game's story is not this one
        rig_->settle();
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("story_loading")));
        rig_->say(story(42));
        rig_->settle();
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("story_winner"))->text(), t("win_town"));
        // The name match is exact, so the player's own seat, named "story_seat_you", is not among
        // these: 4 others plus 1 make the five seats.
        QCOMPARE(sheet->findChildren<QWidget*>(QStringLiteral("story_seat")).size(), 4);
        QCOMPARE(sheet->findChildren<QWidget*>(QStringLiteral("story_seat_you")).size(), 1);
        QStringList roles;
        for (auto* role : sheet->findChildren<QLabel*>(QStringLiteral("seat_role")))
            roles << role->text();
        // Roles are listed in seat order, survivors included, and the deleted player's role is
        // shown like the rest.
        QCOMPARE(roles, (QStringList{t("role_mafia"), t("role_detective"), t("role_doctor"), t("role_citizen"),
                                     t("role_citizen")}));
        QStringList names;
        for (auto* l : sheet->findChildren<QLabel*>(QStringLiteral("seat_name")))
            names << l->text();
        QCOMPARE(names.last(), t("story_deleted"));
        QCOMPARE(sheet->findChildren<QWidget*>(QStringLiteral("story_night")).size(), 2);
        QCOMPARE(sheet->findChildren<QWidget*>(QStringLiteral("story_day")).size(), 2);
        // Day 1 gives a row against Layla, a row against Nour and one for the abstainer; day 2 has
        // only the row against Nour.
        QCOMPARE(sheet->findChildren<QLabel*>(QStringLiteral("story_vote")).size(), 4); // 3 rows, then 1
    }

    void a_finger_opens_the_games_tab_and_a_story_scrolls_under_it() {
        rig_ = std::make_unique<ShellRig>(true);
        // The size is set before the shell is opened, and the tab is tapped instead of clicked, so
        // open_games_tab() does not fit here.
        rig_->shell->resize(1170, 540); // a phone in landscape
        rig_->past_opening();
        rig_->open();
        rig_->say({{"t", "me"}, {"tag", 4821}, {"progress", QJsonObject{{"level", 2}}}});
        rig_->settle();
        file_ = new PlayerFile;
        Sheet::show_over(file_, rig_->shell->current());
        rig_->settle();
        Fingers fingers{*rig_};
        fingers.tap(file_->findChild<QPushButton*>(QStringLiteral("tab_games")));
        rig_->settle();
        QCOMPARE(rig_->last_sent(), (QJsonObject{{"t", "history"}}));
        rig_->say(page({42}, 0, false));
        rig_->settle();
        fingers.tap(file_->findChild<QPushButton*>(QStringLiteral("game_open")));
        rig_->settle();
        // Guarded because going back may delete the sheet, and the pointer is read again after
        // that.
        QPointer<GameStorySheet> sheet = rig_->shell->findChild<GameStorySheet*>();
        QVERIFY(sheet);
        rig_->say(story(42));
        rig_->settle();
        auto* area = sheet->findChild<QScrollArea*>(QStringLiteral("story_area"));
        QVERIFY(area && gt::ui::DragScroll::of(area));
        // The range must exceed the drag of 100 used below, so that the scroll has room to move.
        QVERIFY2(area->verticalScrollBar()->maximum() > 100, "the story overflows a phone's height");
        const int before = area->verticalScrollBar()->value();
        // The centre of the area is converted to shell coordinates first. The negative distance is
        // expected to raise the scroll value; only the direction is checked, not the exact amount.
        fingers.drag(area->mapTo(rig_->shell.get(), area->rect().center()), -100);
        QVERIFY(area->verticalScrollBar()->value() > before);
        fingers.tap(sheet->findChild<QPushButton*>(QStringLiteral("back")));
        rig_->settle();
        // Both endings are accepted, deleted or merely hidden. The null test has to come first, or
        // the second half would read through a null pointer.
        QVERIFY(!sheet || !sheet->isVisible());
        QVERIFY(file_->isVisible());
    }

    void a_refused_story_says_it_cannot_be_shown() {
        rig_ = std::make_unique<ShellRig>(true);
        rig_->past_opening();
        rig_->open();
        // The sheet is opened straight over the shell, with no player file beneath it. The error
        // that follows names no game, so the sheet has to take it as the answer to its own ask.
        auto* sheet = GameStorySheet::open_over(7, rig_->shell.get());
        rig_->settle();
        rig_->say({{"t", "error"}, {"code", "not_allowed"}});
        rig_->settle();
        QVERIFY(sheet->refused());
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("story_unavailable")));
    }
};

// Supplies main() with an application object, then runs the private slots. The moc include below
// is needed because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(GamesTest)
#include "progression_games_test.moc"
