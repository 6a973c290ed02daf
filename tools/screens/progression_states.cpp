// The progression screens: the reward reveal's cards, the frame preview in each of its states.
#include "screen_rig.h"

#include "app/shell.h"
#include "net/net.h"
#include "app/sheet.h"
#include "gloamtide/catalogue.h"
#include "progression/frame_preview.h"
#include "progression/game_story_sheet.h"
#include "progression/player_file.h"
#include "ui/animation_clock.h"
#include "ui/deco_frame.h"
#include "ui/sky.h"

#include <QJsonArray>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

// Runs one frame of 1/60 s with the animation clock set to instant, so what is moving lands at its
// end almost without time passing. The clock is shared by the whole process, so instant mode has
// to be switched off again, or later moments and later states would lose their motion too.
void settle(ScreenRig& rig) {
    gt::ui::AnimationClock::shared().set_instant(true);
    rig.advance(1.0 / 60.0);
    gt::ui::AnimationClock::shared().set_instant(false);
}

// A signed-in player with a record, seen over the welcome screen (the home screen is not part of
// this folder).
void player(ScreenRig& rig, const QJsonObject& record) {
    rig.make_profile();
    rig.sign_in(false);
    // The record travels inside the scripted "me" message; the helpers below differ in the record
    // they pass here and in what they open afterwards.
    rig.say({{"t", "me"}, {"tag", 4821}, {"progress", record}});
    rig.shell().show_welcome();
    settle(rig);
}

// The values agree with each other: 1240 rp lies between 1200 and 1300, 23 wins and 18 losses make
// 41 matches, and the worn frame and title are in the owned lists. The preview states lean on the
// frames list: gold is worn, lightning is owned, while noir, elite and phantom_legend must stay
// absent for the locked states.
QJsonObject mid_record() {
    return {{"level", 14},
            {"xp_in", 60},
            {"xp_need", 425},
            {"rp", 1240},
            {"rank", 3},
            {"rank_min", 1200},
            {"rank_next", 1300},
            {"best_rank", 4},
            {"season", "3"},
            {"season_games", 7},
            {"frame", "gold"},
            {"title", "informant"},
            {"frames", QJsonArray{"bronze", "silver", "gold", "lightning", "knight_shield"}},
            {"titles", QJsonArray{"beginner", "street_suspect", "informant"}},
            {"achievements", QJsonArray{"first_win", "wins_10", "first_check", "play_10", "the_shadow"}},
            {"stats", QJsonObject{{"matches", 41}, {"wins", 23}, {"losses", 18}, {"best_streak", 4},
                                  {"correct_checks", 14}, {"mafia_wins", 6}}}};
}

// The reveal as the shell opens it, 1.5 s after a progress message.
void reveal(ScreenRig& rig, const QJsonObject& news) {
    player(rig, mid_record());
    // The news holds just what changed; the message type and the record are added to a copy,
    // replacing such keys if the news had them.
    QJsonObject m = news;
    m.insert("t", "progress");
    m.insert("p", mid_record());
    rig.say(m);
    // Stops 0.02 s past the opening. There is no settle here because it would skip the entrance,
    // and the harness counts a state's moments from the end of its setup, so moment 0.1 shows the
    // card about 0.12 s after it opens.
    rig.advance(1.52);
}

// A rise of a single step: rank_news(3) says before 2, after 3.
QJsonObject rank_news(int after) {
    return {{"rank", QJsonObject{{"before", after - 1}, {"after", after}}}};
}

// Which preview appears follows from the frame id set against the record, so the record has to be
// delivered before the preview opens. An empty id gives the state without a frame.
void preview(ScreenRig& rig, const QString& frame_id, const QJsonObject& record) {
    player(rig, record);
    gt::FramePreview::open_over(frame_id, &rig.shell());
    settle(rig);
}

// Owns everything in the catalogue, so a frame, title or achievement added there shows up in this
// record without an edit here.
QJsonObject top_record() {
    QJsonArray frames, titles, achievements;
    // The ids are converted with their explicit length, so nothing depends on a terminating zero.
    for (const auto& f : gt::catalogue::FRAMES)
        frames.append(QString::fromLatin1(f.id.data(), qsizetype(f.id.size())));
    for (const auto& t : gt::catalogue::TITLES)
        titles.append(QString::fromLatin1(t.id.data(), qsizetype(t.id.size())));
    for (const auto& a : gt::catalogue::ACHIEVEMENTS)
        achievements.append(QString::fromLatin1(a.id.data(), qsizetype(a.id.size())));
    // At the highest rank there is no further threshold, and rank_next is -1 where mid_record has
    // 1300. Wins and losses again add up to the matches: 801 + 409 = 1210.
    return {{"level", 100},       {"xp_in", 0},           {"xp_need", 2575},  {"rp", 2140},
            {"rank", 11},         {"rank_min", 2000},     {"rank_next", -1},  {"best_rank", 11},
            {"season", "9"},      {"season_games", 64},   {"frame", "eternal_godfather"},
            {"title", "eternal_godfather"},
            {"frames", frames},   {"titles", titles},     {"achievements", achievements},
            {"stats", QJsonObject{{"matches", 1210}, {"wins", 801}, {"losses", 409}, {"best_streak", 17}}}};
}

// Each field is computed from the place n, so a row looks the same in every run. Row 7 is Salma7,
// "m", frame noir, no title, level 33, 83 wins in 133 matches, rank 11, 2172 rp. The rp falls by 4
// per place, which keeps the list in order; the rank falls by one every 12 places and is held at 0
// from place 132 on. Wins stay at 90 or less and matches at 101 or more, so wins cannot exceed
// matches.
QJsonObject board_row(int n, const QString& id = {}) {
    static const QStringList names = {"Nadia", "Omar", "Yusuf", "Mira", "Karim", "Lina", "Tarek", "Salma"};
    return {{"id", id.isEmpty() ? QStringLiteral("acc-%1").arg(n) : id},
            {"name", names[n % names.size()] + QString::number(n)},
            {"gender", n % 2 ? "m" : "f"},
            {"frame", n % 3 == 0 ? "gold" : n % 3 == 1 ? "noir" : ""},
            {"title", n % 4 == 0 ? "informant" : ""},
            {"level", 40 - n % 30},
            {"wins", 90 - n % 50},
            {"matches", 140 - n % 40},
            {"rank", std::max(0, 11 - n / 12)},
            {"rp", 2200 - n * 4}};
}

// Places count from 1, and rows of 0 gives an empty list. The player's own place is sent as given,
// separately from the rows, so it may lie far outside them.
QJsonObject board(int rows, int you, bool with_me) {
    QJsonArray list;
    for (int i = 1; i <= rows; ++i)
        list.append(board_row(i));
    QJsonObject b{{"t", "leaderboard"}, {"scope", "global"}, {"rows", list}, {"you", you}};
    // The own row is built from place 230 whatever "you" says: Tarek230, rank 0, 1280 rp.
    if (with_me) b.insert("me", board_row(230, QStringLiteral("me")));
    return b;
}

gt::PlayerFile* file(ScreenRig& rig, const QJsonObject& record, const QString& tab = QStringLiteral("rank")) {
    player(rig, record);
    // The start tab belongs to the class, not to one sheet, so it is set on every call, the
    // default included; otherwise the tab could depend on what an earlier state left behind.
    gt::PlayerFile::start_tab = tab;
    auto* sheet = new gt::PlayerFile;
    Sheet::show_over(sheet, &rig.shell());
    settle(rig);
    return sheet;
}

// The end of the scroll range is known once the content is laid out, so callers settle before they
// come here. Without such an area nothing is scrolled and the frame still runs.
void scroll_to_end(ScreenRig& rig) {
    auto* area = rig.window().findChild<QScrollArea*>(QStringLiteral("file_tab_area"));
    if (area) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    settle(rig);
}

// The file is opened first and the board arrives afterwards as a message of its own; the "loading"
// state is the same file with that message left out.
void file_with_board(ScreenRig& rig, const QJsonObject& board_message) {
    file(rig, mid_record());
    rig.say(board_message);
    settle(rig);
}


// A finished game of `seats` seats over `rounds` rounds: each night alternately a save and a death, each
// day everyone alive voting, one seat deleted since; the player is seat 1.
QJsonObject game_story(int id, int rounds, int seats) {
    static const char* names[] = {"Nour", "Layla", "Cleo", "Hugo", "Iris", "Omar", "Sami", "Lena",
                                  "Yusuf", "Mira", "Ahmet", "Olga", "Jonas", "Dina", "Karim"};
    QJsonArray players;
    // Follows who is alive as the rounds are played: it decides who votes each day and fills
    // "survived" at the end.
    std::vector<bool> alive(std::size_t(seats), true);
    for (int i = 0; i < seats; ++i) {
        const QString role = i == 0 || i == 5 ? "mafia" : i == 2 ? "doctor" : i == 1 ? "detective" : "citizen";
        QJsonObject p{{"seat", i}, {"name", i == seats - 1 ? "" : names[i % 15]}, {"gender", i % 2 ? "f" : "m"},
                      {"avatar", i % 16}, {"account", ""}, {"bot", i % 3 == 2}, {"deleted", i == seats - 1},
                      {"role", role}, {"won", role != "mafia"}};
        if (i == 1) p.insert("you", true);
        players.append(p);
    }
    QJsonArray nights, days;
    // Starts past seats 0, 1 and 2 (mafia, the player, the doctor) and moves on only after a
    // death. So the seat saved one night dies the next: round 1 saves seat 3, round 2 kills it,
    // round 3 saves seat 4.
    int next_victim = 3;
    for (int r = 1; r <= rounds; ++r) {
        const bool saved = r % 2 == 1;
        // The cap keeps the last seat, the deleted one without a name, from being picked. With 5
        // seats the victim can be no higher than seat 3.
        const int victim = std::min(next_victim, seats - 2);
        if (!saved) {
            alive[std::size_t(victim)] = false;
            ++next_victim;
        }
        // On a night with a death the doctor protects seat 2, their own. The check finds mafia in
        // round 2 alone, where it falls on seat 0; in other rounds it falls on seat 4, a citizen.
        // A killed value of -1 means nobody died.
        nights.append(QJsonObject{{"round", r}, {"picked", victim}, {"protected", saved ? victim : 2},
                                  {"checked", r == 2 ? 0 : 4}, {"found_mafia", r == 2}, {"saved", saved},
                                  {"killed", saved ? -1 : victim}});
        // Votes are gathered after the night's death, so the victim casts none. Seat 0 votes for
        // seat 1 every day; the others name nobody (-1) until the last round, when they all name
        // seat 0.
        QJsonArray votes;
        for (int i = 0; i < seats; ++i)
            if (alive[std::size_t(i)]) votes.append(QJsonObject{{"from", i}, {"to", i == 0 ? 1 : r == rounds ? 0 : -1}});
        const int out = r == rounds ? 0 : -1;
        // Comes after the votes are gathered, so seat 0 still votes on the day it is voted out.
        if (out >= 0) alive[0] = false;
        days.append(QJsonObject{{"round", r}, {"votes", votes}, {"out", out}});
    }
    // Survival is known only after the last round. The array hands out copies of its objects, so
    // each changed one has to be written back.
    for (int i = 0; i < seats; ++i) {
        QJsonObject p = players[i].toObject();
        p.insert("survived", bool(alive[std::size_t(i)]));
        players[i] = p;
    }
    // The date goes back one day (86400000 ms) per id from a fixed base, so game 7 lies seven days
    // before it and the message does not depend on the day of the run.
    return {{"t", "game_story"}, {"id", id}, {"date", 1767000000000.0 - id * 86400000.0}, {"code", "QW" + QString::number(id)},
            {"seats", seats}, {"winner", "town"}, {"rounds", rounds}, {"bots", true}, {"players", players},
            {"role", "detective"}, {"won", true}, {"nights", nights}, {"days", days}, {"departures", QJsonArray{}}};
}

QJsonObject games_page(int count, bool more) {
    QJsonArray games;
    for (int i = 0; i < count; ++i) {
        // Varies length and table size: six games have 2, 3, 4, 5, 2, 3 rounds and 5, 8, 11, 14,
        // 6, 9 seats.
        QJsonObject g = game_story(40 - i, 2 + i % 4, 5 + (i * 3) % 11);
        // A list entry is a story without its message type and its round-by-round parts.
        for (const char* key : {"t", "nights", "days", "departures"})
            g.remove(QString::fromLatin1(key));
        // The second game and every third one after it become losses as mafia, so a page shows
        // both results.
        if (i % 3 == 1) {
            g["role"] = "mafia";
            g["won"] = false;
        }
        games.append(g);
    }
    return {{"t", "history"}, {"games", games}, {"before", 0}, {"more", more}};
}

void story(ScreenRig& rig, int rounds, int seats) {
    player(rig, mid_record());
    // The sheet is opened for game 7 before its story is sent, and the story must carry the same
    // id.
    gt::GameStorySheet::open_over(7, &rig.shell());
    settle(rig);
    rig.say(game_story(7, rounds, seats));
    settle(rig);
}

} // namespace

void progression_states(StateList& out) {
    // The card growing in, the piece springing, then the card at rest with its sparks.
    const QList<double> entrance = {0.1, 0.35, 1.2};
    out << ScreenState{"reveal", "rank_3", [](ScreenRig& rig) { reveal(rig, rank_news(3)); }, entrance};
    out << ScreenState{"reveal", "rank_8", [](ScreenRig& rig) { reveal(rig, rank_news(8)); }, {1.2}};
    out << ScreenState{"reveal", "rank_11", [](ScreenRig& rig) { reveal(rig, rank_news(11)); }, {1.2}, {"ru"}};
    out << ScreenState{"reveal", "ach_art",
                       [](ScreenRig& rig) { reveal(rig, {{"new", QJsonArray{"master_deceiver"}}}); }, {1.2}};
    out << ScreenState{"reveal", "ach_medal",
                       [](ScreenRig& rig) { reveal(rig, {{"new", QJsonArray{"the_shadow"}}}); }, {1.2}, {"de"}};
    out << ScreenState{"reveal", "frame_epic",
                       [](ScreenRig& rig) { reveal(rig, {{"new_frames", QJsonArray{"noir"}}}); }, {1.2}};
    out << ScreenState{"reveal", "frame_mythic",
                       [](ScreenRig& rig) { reveal(rig, {{"new_frames", QJsonArray{"hellfire"}}}); }, {1.2}};
    out << ScreenState{"reveal", "title",
                       [](ScreenRig& rig) { reveal(rig, {{"new_titles", QJsonArray{"mastermind"}}}); }, {1.2}, {"ru"}};

    out << ScreenState{"preview", "worn", [](ScreenRig& rig) { preview(rig, "gold", mid_record()); }};
    out << ScreenState{"preview", "owned", [](ScreenRig& rig) { preview(rig, "lightning", mid_record()); }};
    out << ScreenState{"preview", "locked_level", [](ScreenRig& rig) { preview(rig, "noir", mid_record()); }, {1.0}, {"de"}};
    out << ScreenState{"preview", "locked_rank", [](ScreenRig& rig) { preview(rig, "elite", mid_record()); }};
    out << ScreenState{"preview", "locked_secret",
                       [](ScreenRig& rig) { preview(rig, "phantom_legend", mid_record()); }};
    out << ScreenState{"preview", "no_frame", [](ScreenRig& rig) { preview(rig, "", mid_record()); }};

    out << ScreenState{"file", "empty", [](ScreenRig& rig) { file(rig, QJsonObject{}); }};
    out << ScreenState{"file", "mid", [](ScreenRig& rig) { file(rig, mid_record()); }, {1.0}, {"de"}};
    out << ScreenState{"file", "top_rank", [](ScreenRig& rig) { file(rig, top_record()); }};
    out << ScreenState{"file", "embedded",
                       [](ScreenRig& rig) {
                           player(rig, mid_record());
                           // A stand-in for the home screen's file page: its backdrop and folder.
                           QWidget* screen = rig.shell().current();
                           auto* page = new QWidget(screen);
                           page->setGeometry(screen->rect());
                           // Created before the folder, so it lies beneath it: siblings stack in
                           // the order they are made.
                           new gt::ui::PhaseSky(QStringLiteral("menu"), page);
                           auto* folder = new gt::ui::DecoFrame(14, 1.0, page);
                           folder->setGeometry(page->rect().adjusted(16, 16, -16, -16));
                           page->show();
                           auto* sheet = new gt::PlayerFile;
                           sheet->set_embedded(true);
                           // Here the sheet becomes a plain child of the folder instead of being
                           // shown over the shell. Giving a widget a new parent hides it, hence
                           // the explicit show after the geometry is set.
                           sheet->setParent(folder);
                           sheet->setGeometry(folder->rect().adjusted(14, 14, -14, -14));
                           sheet->show();
                           settle(rig);
                       }};
    out << ScreenState{"board", "loading", [](ScreenRig& rig) {
                           file(rig, mid_record());
                           scroll_to_end(rig);
                       }};
    out << ScreenState{"board", "empty", [](ScreenRig& rig) {
                           // No rows, yet the player's own row is still sent.
                           file_with_board(rig, board(0, 0, true));
                           scroll_to_end(rig);
                       }};
    out << ScreenState{"board", "rows_120",
                       [](ScreenRig& rig) {
                           file_with_board(rig, board(120, 0, false));
                           auto* area = rig.window().findChild<QScrollArea*>(QStringLiteral("file_tab_area"));
                           // A fixed offset into the long list, so the picture shows rows from its
                           // inside. The scroll bar limits values to its current range, so this
                           // has to follow the settle that lays out the 120 rows.
                           if (area) area->verticalScrollBar()->setValue(420);
                           settle(rig);
                       }};
    out << ScreenState{"board", "own_230",
                       [](ScreenRig& rig) {
                           file_with_board(rig, board(3, 230, true));
                           scroll_to_end(rig);
                       }};
    out << ScreenState{"board", "own_0",
                       [](ScreenRig& rig) {
                           file_with_board(rig, board(3, 0, true));
                           scroll_to_end(rig);
                       }};
    out << ScreenState{"file", "achievements",
                       [](ScreenRig& rig) { file(rig, mid_record(), QStringLiteral("achievements")); }};
    out << ScreenState{"file", "achievements_secret",
                       [](ScreenRig& rig) {
                           file(rig, mid_record(), QStringLiteral("achievements"));
                           scroll_to_end(rig);
                       }};
    out << ScreenState{"file", "frames", [](ScreenRig& rig) { file(rig, mid_record(), QStringLiteral("frames")); }};
    out << ScreenState{"file", "titles", [](ScreenRig& rig) { file(rig, mid_record(), QStringLiteral("titles")); }};

    out << ScreenState{"games", "empty", [](ScreenRig& rig) {
                           file(rig, mid_record(), QStringLiteral("games"));
                           rig.say(games_page(0, false));
                           settle(rig);
                       }};
    out << ScreenState{"games", "page", [](ScreenRig& rig) {
                           file(rig, mid_record(), QStringLiteral("games"));
                           rig.say(games_page(6, true));
                           settle(rig);
                       }, {1.0}, {"de"}};
    out << ScreenState{"games", "loading_more", [](ScreenRig& rig) {
                           file(rig, mid_record(), QStringLiteral("games"));
                           rig.say(games_page(6, true));
                           settle(rig);
                           // The page said there is more, and no answer to the click is scripted,
                           // so the request stays open in the picture.
                           if (auto* older = rig.window().findChild<QPushButton*>(QStringLiteral("games_older")))
                               older->click();
                           scroll_to_end(rig);
                       }};
    out << ScreenState{"story", "rounds_3", [](ScreenRig& rig) { story(rig, 3, 7); }, {1.0}, {"ru"}};
    out << ScreenState{"story", "rounds_8", [](ScreenRig& rig) {
                           story(rig, 8, 15);
                           // Half of the scroll range shows the middle rounds of a story too long
                           // for one screen.
                           if (auto* area = rig.window().findChild<QScrollArea*>(QStringLiteral("story_area")))
                               area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
                           settle(rig);
                       }};
}
