// The progression screens: the reward reveal's cards, the frame preview in each of its states.
#include "screen_rig.h"

#include "app/shell.h"
#include "net/net.h"
#include "progression/frame_preview.h"
#include "ui/animation_clock.h"

#include <QJsonArray>

namespace {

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
    rig.say({{"t", "me"}, {"tag", 4821}, {"progress", record}});
    rig.shell().show_welcome();
    settle(rig);
}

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
    QJsonObject m = news;
    m.insert("t", "progress");
    m.insert("p", mid_record());
    rig.say(m);
    rig.advance(1.52);
}

QJsonObject rank_news(int after) {
    return {{"rank", QJsonObject{{"before", after - 1}, {"after", after}}}};
}

void preview(ScreenRig& rig, const QString& frame_id, const QJsonObject& record) {
    player(rig, record);
    gt::FramePreview::open_over(frame_id, &rig.shell());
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
}
