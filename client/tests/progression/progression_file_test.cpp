// The player file: its figures (bars, achievement cards, board plans), the leaderboard requests and
// the fresh connection's refused one, wearing from the collections, the remembered scroll place, the
// stacked columns, and the sheet embedded in a page and shown over a screen.
#include "shell_rig.h"

#include "catalogue/progression.h"
#include "progression/frame_preview.h"
#include "progression/medal.h"
#include "progression/player_file.h"
#include "progression/player_file_cards.h"
#include "progression/player_file_figures.h"
#include "ui/avatar.h"
#include "ui/ui.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using gt::AchievementCard;
using gt::BoardPlan;
using gt::FileBar;
using gt::PlayerFile;

namespace {

// The id must be one the catalogue knows, since the lookup's pointer is dereferenced at once.
const gt::catalogue::Achievement& achievement(const char* id) {
    return *gt::catalogue::find_achievement(id);
}

// Everything but the id is derived from n, so a row's figures can be worked out by hand: row 57
// has level 3 + 17 = 20, 3 wins in 7 matches, rank 9 and 1943 RP. Matches are wins plus 4, so a
// win rate can be computed for every row, and RP falls by one per row, which keeps the list in
// descending order.
QJsonObject board_row(int n, const QString& id = {}) {
    return {{"id", id.isEmpty() ? QStringLiteral("acc-%1").arg(n) : id},
            {"name", QStringLiteral("Player %1").arg(n)},
            {"level", 3 + n % 20},
            {"wins", n % 9},
            {"matches", n % 9 + 4},
            {"rank", n % 12},
            {"rp", 2000 - n}};
}

// Builds a leaderboard answer for the global scope. `you` is the player's place, with 0 for none.
// `listed_as` and `listed_at` put a chosen account into one row: with "me-account" and 57, the
// 57th row carries that id. The default of -1 matches no row, because rows are numbered from 1.
QJsonObject board(int rows, int you = 0, bool with_me = true, const QString& listed_as = {}, int listed_at = -1) {
    QJsonArray list;
    // Rows other than the chosen one pass an empty id, which board_row turns into "acc-1", "acc-2"
    // and so on, so they cannot be taken for the player.
    for (int i = 1; i <= rows; ++i)
        list.append(board_row(i, i == listed_at ? listed_as : QString()));
    QJsonObject b{{"t", "leaderboard"}, {"scope", "global"}, {"rows", list}, {"you", you}};
    // The id is the same account that the plan test hands to BoardPlan::of. Without `with_me` the
    // key is left out altogether, which is a different case from a `me` with no place.
    if (with_me) b.insert("me", board_row(999, QStringLiteral("me-account")));
    return b;
}

// Counts whole entries equal to the type, not substrings. Tests compare counts from before and
// after a step to tell whether a request was sent again.
int count_of(const QStringList& list, const char* type) {
    return int(list.count(QString::fromLatin1(type)));
}

} // namespace

// Each test builds its own rig, then feeds server messages through say(), lets the client work
// with settle(), and looks at the widgets by object name or at what was sent. Tests that need the
// sheet call start(), choose start_tab if they want another tab, and only then call open_file();
// the ones that check plain figures make a rig and open no sheet.
class FileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellRig> rig_;
    // Turns null by itself when the sheet is deleted, which is how the edit profile test sees that
    // the file has closed.
    QPointer<PlayerFile> file_;

    // Signed in (or only connected, `me` still to come) with a record.
    void start(const QJsonObject& record, bool signed_in = true) {
        // A test that starts more than once calls cleanup() in between; otherwise the new rig
        // would be constructed while the old one still exists.
        rig_ = std::make_unique<ShellRig>(true);
        rig_->past_opening();
        rig_->open();
        // When this is skipped, no record has arrived and net().progress() is still empty, the
        // state the refused board and empty record tests begin from.
        if (signed_in) rig_->say({{"t", "me"}, {"tag", 4821}, {"progress", record}});
        rig_->settle();
    }

    // The tab shown is taken from PlayerFile::start_tab, so a test must set that before calling
    // this.
    PlayerFile* open_file() {
        file_ = new PlayerFile;
        Sheet::show_over(file_, rig_->shell.get());
        rig_->settle();
        return file_;
    }

    // Searches only below the open file, so file_ must be set first. The result is null when
    // nothing has that name, and many checks rely on that. Look a widget up again after a redraw
    // instead of keeping the old pointer.
    template <typename T = QWidget>
    T* find(const QString& name) {
        return file_->findChild<T*>(name);
    }

    QStringList labels_in(const char* name) {
        QStringList out;
        for (QWidget* w : file_->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisible())
                for (QLabel* l : w->findChildren<QLabel*>())
                    out << l->text();
        return out;
    }

private slots:
    // Qt Test runs this before each test function. start_tab is static and changes when a tab is
    // pressed, so without the reset a test would open on the tab the previous one left.
    void init() { PlayerFile::start_tab = QStringLiteral("rank"); }
    // Qt Test runs this after each test function, even a failed one. The season test also calls it
    // by hand, so it has to work when there is no rig left.
    void cleanup() {
        file_ = nullptr;
        rig_.reset();
    }

    void the_bars_read_the_record() {
        rig_ = std::make_unique<ShellRig>();
        struct Case {
            QJsonObject record;
            double xp;
            const char* xp_text;
            double rank;
            const char* rank_text;
        };
        // In order: an empty record gives the defaults; 150 of 100 XP fills the bar but keeps its
        // true text; a need of 0 counts as 1; 1250 RP between 1200 and 1300 is 50 / 100 = 0.5; a
        // next rank of -1 means there is none, so the bar is full and the text has no target; 990
        // RP below a floor of 1000 gives 0 and not a negative fraction.
        const QList<Case> cases = {
            {{}, 0.0, "0 / 100 XP", 1.0, "0 RP"},
            {{{"xp_in", 150}, {"xp_need", 100}}, 1.0, "150 / 100 XP", 1.0, "0 RP"},
            {{{"xp_in", 5}, {"xp_need", 0}}, 1.0, "5 / 1 XP", 1.0, "0 RP"},
            {{{"xp_in", 25}, {"xp_need", 100}, {"rp", 1250}, {"rank_min", 1200}, {"rank_next", 1300}},
             0.25, "25 / 100 XP", 0.5, "1250 / 1300 RP"},
            {{{"rp", 2150}, {"rank_min", 2000}, {"rank_next", -1}}, 0.0, "0 / 100 XP", 1.0, "2150 RP"},
            {{{"rp", 990}, {"rank_min", 1000}, {"rank_next", 1100}}, 0.0, "0 / 100 XP", 0.0, "990 / 1100 RP"},
        };
        for (const Case& c : cases) {
            const QByteArray what = QJsonDocument(c.record).toJson(QJsonDocument::Compact);
            // qFuzzyCompare works on relative difference and is of no use when one side is 0, so 1
            // is added to both sides.
            QVERIFY2(qFuzzyCompare(1 + FileBar::xp(c.record).fraction, 1 + c.xp), what);
            QVERIFY2(FileBar::xp(c.record).text == QLatin1String(c.xp_text), what);
            QVERIFY2(qFuzzyCompare(1 + FileBar::rank(c.record).fraction, 1 + c.rank), what);
            QVERIFY2(FileBar::rank(c.record).text == QLatin1String(c.rank_text), what);
        }
    }

    void achievement_cards_hide_secrets_and_cap_progress() {
        rig_ = std::make_unique<ShellRig>();
        // 14 checks is more than the 10 that master_detective asks for, yet the record lists no
        // achievements: this tells progress apart from having earned it.
        const QJsonObject none{{"stats", QJsonObject{{"correct_checks", 14}}}};
        const AchievementCard secret = AchievementCard::of(achievement("the_shadow"), none);
        QVERIFY(secret.hidden && !secret.earned);
        QCOMPARE(secret.name, QStringLiteral("???"));
        QCOMPARE(secret.glyph, QStringLiteral("lock"));
        QCOMPARE(secret.description, Loc::instance().t(QStringLiteral("secret_hint")));
        QVERIFY(secret.progress.isEmpty());
        // Being listed here is what makes an achievement earned. It uncovers the secret card's
        // name and glyph, and takes the progress text off the other one.
        const QJsonObject earned{{"achievements", QJsonArray{"the_shadow", "master_detective"}}};
        const AchievementCard shown = AchievementCard::of(achievement("the_shadow"), earned);
        QVERIFY(!shown.hidden && shown.earned);
        QCOMPARE(shown.glyph, QStringLiteral("people"));
        QCOMPARE(shown.name, Loc::instance().t(QStringLiteral("ach_the_shadow")));
        // The count is capped at the target, so 14 reads as 10.
        QCOMPARE(AchievementCard::of(achievement("master_detective"), none).progress, QStringLiteral("10 / 10"));
        QVERIFY(AchievementCard::of(achievement("master_detective"), earned).progress.isEmpty());
        QCOMPARE(AchievementCard::of(achievement("wins_50"), QJsonObject{}).progress, QStringLiteral("0 / 50"));
    }

    void a_board_shows_a_hundred_rows_and_the_players_own_place() {
        rig_ = std::make_unique<ShellRig>();
        struct Case {
            const char* name;
            QJsonObject board;
            int rows;
            BoardPlan::Own own;
            int place;
        };
        // A board is cut to 100 rows. The own row is added only when the player has a place that
        // the shown rows don't include: 57th is already in view, 230th is not, and 110th is in the
        // answer but falls beyond the cut. A `me` without a place brings the hint to play ranked,
        // and no `me` brings nothing.
        const QList<Case> cases = {
            {"120 rows", board(120, 0, false), 100, BoardPlan::Own::nothing, 0},
            {"listed 57th", board(80, 57, true, QStringLiteral("me-account"), 57), 80, BoardPlan::Own::nothing, 0},
            {"place 230", board(100, 230, true), 100, BoardPlan::Own::row, 230},
            {"no place", board(3, 0, true), 3, BoardPlan::Own::play_ranked, 0},
            {"no me", board(3, 0, false), 3, BoardPlan::Own::nothing, 0},
            {"listed beyond the hundred", board(120, 110, true, QStringLiteral("me-account"), 110), 100,
             BoardPlan::Own::row, 110},
            {"empty", board(0, 0, true), 0, BoardPlan::Own::play_ranked, 0},
        };
        for (const Case& c : cases) {
            const BoardPlan plan = BoardPlan::of(c.board, QStringLiteral("me-account"));
            QVERIFY2(plan.rows.size() == c.rows, c.name);
            QVERIFY2(plan.own == c.own, c.name);
            QVERIFY2(plan.own_place == c.place, c.name);
            QVERIFY2(plan.empty == (c.rows == 0), c.name);
        }
        // 2 wins in 3 matches is 66.7 percent, rounded to 67.
        QCOMPARE(gt::board_facts(QJsonObject{{"level", 12}, {"wins", 2}, {"matches", 3}}),
                 QStringLiteral("LV 12  ·  2 W  ·  67%"));
        // With no matches there is no rate to divide out, so dashes stand in for it; a missing
        // level reads as 1.
        QCOMPARE(gt::board_facts(QJsonObject{}), QStringLiteral("LV 1  ·  0 W  ·  --"));
    }

    void the_rank_tab_asks_for_its_board_and_shows_it() {
        start({{"level", 4}, {"rank", 2}, {"rp", 1120}, {"rank_min", 1100}, {"rank_next", 1200}});
        open_file();
        // Opening on the rank tab sends the request without a press.
        QCOMPARE(rig_->last_sent(), (QJsonObject{{"t", "leaderboard"}, {"scope", "global"}}));
        QVERIFY(find(QStringLiteral("board_loading")));
        // The player is known but has no place, which is what brings the play ranked hint checked
        // below.
        QJsonObject b = board(5, 0, true);
        rig_->say(b);
        rig_->settle();
        QVERIFY(!find(QStringLiteral("board_loading")));
        const QList<QLabel*> places = find(QStringLiteral("board"))->findChildren<QLabel*>(QStringLiteral("place"));
        QCOMPARE(places.size(), 5);
        QCOMPARE(places[0]->text(), QStringLiteral("#1"));
        QCOMPARE(places[0]->palette().color(QPalette::WindowText), gt::ui::UI::ACCENT);
        // The third and fourth places are the boundary: the accent colour ends after the top
        // three.
        QCOMPARE(places[2]->palette().color(QPalette::WindowText), gt::ui::UI::ACCENT);
        QCOMPARE(places[3]->palette().color(QPalette::WindowText), gt::ui::UI::SILVER);
        QVERIFY(find(QStringLiteral("board_play_ranked")));
        // Another scope is asked for at each press, stored or not.
        const int before = count_of(rig_->sent_types(), "leaderboard");
        // No season board has been answered yet, so the loading note shows. Going back to global
        // sends a request as well, but the stored board is shown meanwhile without the note.
        QTest::mouseClick(find<QPushButton>(QStringLiteral("board_season")), Qt::LeftButton);
        rig_->settle();
        QCOMPARE(rig_->last_sent(), (QJsonObject{{"t", "leaderboard"}, {"scope", "season"}}));
        QVERIFY(find(QStringLiteral("board_loading")));
        QTest::mouseClick(find<QPushButton>(QStringLiteral("board_global")), Qt::LeftButton);
        rig_->settle();
        // One request for season and one for global.
        QCOMPARE(count_of(rig_->sent_types(), "leaderboard"), before + 2);
        QVERIFY(!find(QStringLiteral("board_loading")));
        // Returning to the rank tab asks only when nothing is stored for the scope.
        QTest::mouseClick(find<QPushButton>(QStringLiteral("tab_titles")), Qt::LeftButton);
        rig_->settle();
        QTest::mouseClick(find<QPushButton>(QStringLiteral("tab_rank")), Qt::LeftButton);
        rig_->settle();
        QCOMPARE(count_of(rig_->sent_types(), "leaderboard"), before + 2);
        // The player's own place below the hundred.
        rig_->say(board(120, 230, true));
        rig_->settle();
        // 120 rows came in and the list stops at 100.
        QCOMPARE(find(QStringLiteral("board"))->findChildren<QWidget*>(QStringLiteral("board_row")).size(), 100);
        auto* own = find(QStringLiteral("board_own_row"));
        QVERIFY(own);
        // The number comes from `you`, as no row in the answer stands at 230.
        QCOMPARE(own->findChild<QLabel*>(QStringLiteral("place"))->text(), QStringLiteral("#230"));
    }

    void a_board_refused_before_the_sign_in_is_asked_for_again() {
        start({}, false);
        QVERIFY(rig_->net().progress().isEmpty());
        open_file();
        // The request goes out even though no sign-in answer has come.
        QCOMPARE(count_of(rig_->sent_types(), "leaderboard"), 1);
        // The server refused it (no sign-in yet); the sign-in answer brings the request again.
        rig_->say({{"t", "error"}, {"code", "not_signed_in"}});
        rig_->say({{"t", "me"}, {"progress", QJsonObject{{"level", 2}}}});
        rig_->settle();
        // The first request plus one repeat, made because no board was stored when the sign-in
        // answer arrived.
        QCOMPARE(count_of(rig_->sent_types(), "leaderboard"), 2);
        // Once a board is stored, a later sign-in does not ask again.
        rig_->say(board(2, 0, false));
        rig_->say({{"t", "me"}, {"progress", QJsonObject{{"level", 2}}}});
        QCOMPARE(count_of(rig_->sent_types(), "leaderboard"), 2);
    }

    void an_empty_record_shows_defaults_and_asks_for_a_sign_in() {
        start({}, false);
        // Counted before opening because the connection may have sent its own sign-in already;
        // only the one added by the file matters.
        const int auths = count_of(rig_->sent_types(), "auth");
        open_file();
        QCOMPARE(count_of(rig_->sent_types(), "auth"), auths + 1);
        QCOMPARE(find<QLabel>(QStringLiteral("xp_text"))->text(), QStringLiteral("0 / 100 XP"));
        QCOMPARE(find<QLabel>(QStringLiteral("file_level"))->text(), QStringLiteral("Level 1"));
        // A record without RP shows as 1000 in this figure, while the rank bar's text for an empty
        // record is "0 RP".
        QCOMPARE(find(QStringLiteral("stat_rp"))->findChild<QLabel*>(QStringLiteral("value"))->text(), QStringLiteral("1000"));
        QCOMPARE(find(QStringLiteral("stat_win_rate"))->findChild<QLabel*>(QStringLiteral("value"))->text(),
                 QStringLiteral("--"));
        QCOMPARE(find<QLabel>(QStringLiteral("file_rank"))->text(), gt::Progression::rank_name(0));
        // The record arrives: everything is drawn again from it.
        rig_->say({{"t", "me"}, {"progress", QJsonObject{{"level", 9}, {"xp_in", 40}, {"xp_need", 300}}}});
        rig_->settle();
        QCOMPARE(find<QLabel>(QStringLiteral("file_level"))->text(), QStringLiteral("Level 9"));
    }

    void the_season_shows_as_it_comes_number_or_text() {
        // The null entry stands for a record with no season at all: the key is left out below, and
        // the line keeps its word with nothing after it.
        const QList<QPair<QJsonValue, QString>> cases = {
            {QJsonValue(3), QStringLiteral("Season 3")},
            {QJsonValue(QStringLiteral("Spring 2027")), QStringLiteral("Season Spring 2027")},
            {QJsonValue(), QStringLiteral("Season ")},
        };
        for (const auto& [season, shown] : cases) {
            QJsonObject record{{"rank", 2}, {"best_rank", 3}};
            if (!season.isUndefined() && !season.isNull()) record.insert("season", season);
            start(record);
            open_file();
            const QString line = find<QLabel>(QStringLiteral("season_line"))->text();
            // The three spaces are the gap before the next part of the line. Matching them too
            // proves that the season text ends there, so "Season 3" would not pass for "Season
            // 30".
            QVERIFY2(line.startsWith(shown + QStringLiteral("   ")), qPrintable(line));
            // The line closes with the best rank, 3, and not the current rank, 2.
            QVERIFY2(line.endsWith(gt::Progression::rank_name(3)), qPrintable(line));
            // Drops the sheet and the rig so that the next case starts afresh.
            cleanup();
        }
    }

    void the_frames_tab_wears_and_follows_the_answer() {
        start({{"title", "beginner"}});
        PlayerFile::start_tab = QStringLiteral("frames");
        open_file();
        // Only frames in the record are counted; the entry for wearing none is not one of them.
        QCOMPARE(find<QLabel>(QStringLiteral("collection_count"))->text(), QStringLiteral("Collection: 0 / 46"));
        // With no frames only the entry for none is owned, and it is worn.
        auto* none = find<QPushButton>(QStringLiteral("wear_frame_none"));
        // A disabled button marks what is being worn.
        QVERIFY(none && !none->isEnabled());
        QCOMPARE(none->text(), QStringLiteral("Wearing"));
        // A frame not owned has no button to wear it; its card has a rule label instead.
        QVERIFY(!find<QPushButton>(QStringLiteral("wear_frame_gold")));
        QVERIFY(find(QStringLiteral("frame_card_gold"))->findChild<QLabel*>(QStringLiteral("rule")));
        rig_->say({{"t", "progress"},
                   {"p", QJsonObject{{"title", "beginner"}, {"frames", QJsonArray{"bronze", "gold"}}}}});
        rig_->settle();
        QCOMPARE(find<QLabel>(QStringLiteral("collection_count"))->text(), QStringLiteral("Collection: 2 / 46"));
        auto* gold = find<QPushButton>(QStringLiteral("wear_frame_gold"));
        QVERIFY(gold && gold->isEnabled());
        QTest::mouseClick(gold, Qt::LeftButton);
        // The message names both frame and title, so the title already worn is sent along with the
        // new frame.
        QCOMPARE(rig_->last_sent(), (QJsonObject{{"t", "equip"}, {"frame", "gold"}, {"title", "beginner"}}));
        rig_->settle();
        // Pressing does not mark the frame as worn by itself. The button stays enabled until the
        // server's progress record names the frame.
        QVERIFY(find<QPushButton>(QStringLiteral("wear_frame_gold"))->isEnabled());
        rig_->say({{"t", "progress"},
                   {"p", QJsonObject{{"frame", "gold"}, {"title", "beginner"}, {"frames", QJsonArray{"bronze", "gold"}}}}});
        rig_->settle();
        QVERIFY(!find<QPushButton>(QStringLiteral("wear_frame_gold"))->isEnabled());
        QVERIFY(find<QPushButton>(QStringLiteral("wear_frame_none"))->isEnabled());
        // The avatar button opens the preview of that frame.
        QTest::mouseClick(find<QPushButton>(QStringLiteral("frame_look_noir")), Qt::LeftButton);
        rig_->settle();
        // Searched from the shell and not through find(), which looks only inside the file.
        auto* preview = rig_->shell->findChild<gt::FramePreview*>();
        QVERIFY(preview && preview->frame_id() == QLatin1String("noir"));
    }

    void the_titles_tab_wears_with_the_frame_worn() {
        // An empty title means none is worn, so the entry for none is the disabled one.
        start({{"frame", "bronze"}, {"title", ""}, {"frames", QJsonArray{"bronze"}}, {"titles", QJsonArray{"beginner"}}});
        PlayerFile::start_tab = QStringLiteral("titles");
        open_file();
        QCOMPARE(find<QLabel>(QStringLiteral("collection_count"))->text(), QStringLiteral("Collection: 1 / 20"));
        QVERIFY(!find<QPushButton>(QStringLiteral("wear_title_none"))->isEnabled());
        QTest::mouseClick(find<QPushButton>(QStringLiteral("wear_title_beginner")), Qt::LeftButton);
        // The mirror of the frames tab: the worn frame goes along unchanged with the new title.
        QCOMPARE(rig_->last_sent(), (QJsonObject{{"t", "equip"}, {"frame", "bronze"}, {"title", "beginner"}}));
        QVERIFY(find(QStringLiteral("title_card_godfather"))->findChild<QLabel*>(QStringLiteral("rule")));
    }

    void achievements_show_secret_earned_and_capped() {
        start({{"achievements", QJsonArray{"hidden_identity", "first_win"}}, {"stats", QJsonObject{{"correct_checks", 14}}}});
        PlayerFile::start_tab = QStringLiteral("achievements");
        open_file();
        // The progress and earned labels come back as null when a card lacks them, which the
        // checks use. The card itself and its name label must exist, as both are dereferenced.
        auto labels = [this](const char* id) {
            QWidget* card = find(QString::fromLatin1(id));
            return std::tuple{card->findChild<QLabel*>(QStringLiteral("name"))->text(),
                              card->findChild<QLabel*>(QStringLiteral("progress")),
                              card->findChild<QLabel*>(QStringLiteral("earned"))};
        };
        auto [secret_name, secret_progress, secret_earned] = labels("ach_the_shadow");
        QCOMPARE(secret_name, QStringLiteral("???"));
        QVERIFY(!secret_progress && !secret_earned);
        QVERIFY(find(QStringLiteral("ach_the_shadow"))->findChild<gt::Medal*>()->glyph() == QLatin1String("lock"));
        auto [found_name, found_progress, found_earned] = labels("ach_hidden_identity");
        QCOMPARE(found_name, Loc::instance().t(QStringLiteral("ach_hidden_identity")));
        // An earned card swaps its progress for the earned label.
        QVERIFY(found_earned && !found_progress);
        auto [md_name, md_progress, md_earned] = labels("ach_master_detective");
        // 14 checks fill the progress, but the achievement is not in the record's list and so is
        // not shown as earned.
        QVERIFY(md_progress && !md_earned);
        QCOMPARE(md_progress->text(), QStringLiteral("10 / 10"));
    }

    void a_tab_returns_to_where_it_was_scrolled() {
        start({});
        PlayerFile::start_tab = QStringLiteral("achievements");
        PlayerFile* file = open_file();
        QScrollBar* bar = file->tab_area()->verticalScrollBar();
        // A scroll bar clamps to its range, so on shorter content the 300 set next would not be
        // kept and the test would fail for the wrong reason.
        QVERIFY(bar->maximum() > 300);
        bar->setValue(300);
        QTest::mouseClick(find<QPushButton>(QStringLiteral("tab_rank")), Qt::LeftButton);
        rig_->settle();
        // The place is kept per tab: this one has not been scrolled and opens at the top.
        QCOMPARE(file->tab_area()->verticalScrollBar()->value(), 0);
        QCOMPARE(PlayerFile::start_tab, QStringLiteral("rank"));
        QTest::mouseClick(find<QPushButton>(QStringLiteral("tab_achievements")), Qt::LeftButton);
        // The scroll bar can take the old value only once the tab's content has been laid out and
        // its range is large enough, so a few frames pass before the check.
        rig_->frame();
        rig_->frame();
        rig_->frame();
        QCOMPARE(file->tab_area()->verticalScrollBar()->value(), 300);
        // A redraw from a new record keeps the place too.
        rig_->say({{"t", "progress"}, {"p", QJsonObject{{"level", 3}}}});
        for (int i = 0; i < 3; ++i)
            rig_->frame();
        QCOMPARE(file->tab_area()->verticalScrollBar()->value(), 300);
    }

    void narrow_windows_stack_the_columns() {
        start({});
        PlayerFile* file = open_file();
        QWidget* left = find(QStringLiteral("file_left"));
        QWidget* right = find(QStringLiteral("file_tab_area"));
        QVERIFY(!file->stacked());
        // Either column may come first, as long as they don't overlap. Both are mapped into the
        // file's coordinates so that their edges can be compared whatever their parents are.
        QVERIFY(left->mapTo(file, QPoint(left->width(), 0)).x() <= right->mapTo(file, QPoint(0, 0)).x() ||
                right->mapTo(file, QPoint(right->width(), 0)).x() <= left->mapTo(file, QPoint(0, 0)).x());
        rig_->shell->resize(460, 540);
        rig_->settle();
        QVERIFY(file->stacked());
        // Stacked means that the bottom of the left column lies at or above the top of the tab
        // area.
        QVERIFY(left->mapTo(file, QPoint(0, left->height())).y() <= right->mapTo(file, QPoint(0, 0)).y());
    }

    void it_works_embedded_in_a_page() {
        start({{"level", 5}});
        QWidget* page = rig_->shell->current();
        auto* file = new PlayerFile;
        // Set before the file gets its parent and is shown, so that it is already embedded when it
        // first appears.
        file->set_embedded(true);
        file->setParent(page);
        file->setGeometry(page->rect());
        file->show();
        rig_->settle();
        // open_file() was not used here, so this is set by hand for find() to work.
        file_ = file;
        QVERIFY(file->built());
        // An embedded file is part of its page and must not count among the overlays.
        QVERIFY(!gt::ui::Overlay::is_member(file));
        QCOMPARE(find<QLabel>(QStringLiteral("file_level"))->text(), QStringLiteral("Level 5"));
        // Hidden, it waits with its redraw until it is shown again.
        file->hide();
        const int redraws = file->redraws();
        rig_->say({{"t", "progress"}, {"p", QJsonObject{{"level", 6}}}});
        QCOMPARE(file->redraws(), redraws);
        file->show();
        rig_->settle();
        // Exactly one redraw, made on showing, brings in the record that arrived while the file
        // was hidden.
        QCOMPARE(file->redraws(), redraws + 1);
        QCOMPARE(find<QLabel>(QStringLiteral("file_level"))->text(), QStringLiteral("Level 6"));
    }

    void edit_profile_closes_the_file_and_opens_the_editor() {
        start({});
        open_file();
        QTest::mouseClick(find<QPushButton>(QStringLiteral("edit_profile")), Qt::LeftButton);
        rig_->settle();
        // The pointer clears only when the sheet is really deleted; hiding it would not be enough.
        QVERIFY(!file_);
        QCOMPARE(rig_->kind(), Screen::Kind::Profile);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(FileTest)
#include "progression_file_test.moc"
