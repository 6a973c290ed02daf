// The reward reveal in the real client against the real server with bots: games played out until a
// level brings a new frame, the frame worn from the reveal, and the next lobby showing it on the seat.
#include "app/shell.h"
#include "net/message.h"
#include "net/net.h"
#include "progression/game_history.h"
#include "progression/game_story_sheet.h"
#include "progression/player_file.h"
#include "rooms/lobby_parts.h"
#include "rooms/lobby_screen.h"
#include "ui/avatar.h"
#include "progression/reward_reveal.h"
#include "support/app_driver.h"
#include "support/scripted_player.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr int GAME_MS = 90000;
constexpr int MAX_GAMES = 8;

bool alive(const QJsonObject& entry) {
    return entry.value("alive").toBool(true);
}

QJsonObject entry_of(const QJsonObject& room, const QString& id) {
    for (const QJsonValue& v : Msg::list(room, u"players"))
        if (Msg::str(v.toObject(), u"id") == id) return v.toObject();
    return {};
}

// One seat's play from its room records, as a person at the table would: ready in the lobby, start
// as host when asked, the mafia's night pick, passing the floor, and (when it votes) a vote.
struct SeatMoves {
    QString id;
    bool votes = true;
    bool want_start = false;
    int acted = -1;
    int skipped = -1;
    int voted = -1;

    // What to send for this record (at most one message).
    QJsonObject next(const QJsonObject& room) {
        const QString phase = Msg::str(room, u"phase");
        const int round = int(Msg::integer(room, u"round"));
        const QJsonObject you = Msg::object(room, u"you");
        const QString role = Msg::str(you, u"role");
        const bool me_alive = you.value("alive").toBool(true);
        const QJsonArray players = Msg::list(room, u"players");
        const QJsonObject mine = entry_of(room, id);
        const bool host = mine.value("host").toBool();
        if (phase == QLatin1String("lobby")) {
            acted = skipped = voted = -1;
            if (!mine.value("ready").toBool()) return {{"t", "ready"}, {"value", true}};
            if (!host || !want_start || players.size() < 4) return {};
            for (const QJsonValue& v : players)
                if (Msg::str(v.toObject(), u"id") != id && !v.toObject().value("ready").toBool()) return {};
            want_start = false;
            return {{"t", "start"}};
        }
        if (phase == QLatin1String("night") && me_alive && role == QLatin1String("mafia") && acted != round) {
            for (const QJsonValue& v : players) {
                const QJsonObject e = v.toObject();
                if (alive(e) && Msg::str(e, u"role") != QLatin1String("mafia")) {
                    acted = round;
                    return {{"t", "act"}, {"target", e.value("id")}};
                }
            }
        } else if (phase == QLatin1String("day") && me_alive && skipped != round) {
            skipped = round;
            return host ? QJsonObject{{"t", "turn"}, {"action", "vote"}} : QJsonObject{{"t", "skip"}};
        } else if (phase == QLatin1String("vote") && votes && me_alive && voted != round) {
            for (const QJsonValue& v : players) {
                const QJsonObject e = v.toObject();
                if (alive(e) && Msg::str(e, u"id") != id) {
                    voted = round;
                    return {{"t", "vote"}, {"target", e.value("id")}};
                }
            }
        }
        return {};
    }
};

// The client's own seat, played from every room record Net receives.
class SeatPlayer : public QObject {
public:
    explicit SeatPlayer(Net& net, bool votes = true)
        : net_(net) {
        moves_.votes = votes;
        connect(&net_, &Net::message, this, [this](const QJsonObject& m) {
            if (Msg::type(m) == QLatin1String("room")) move_();
        });
    }
    // The next time the lobby is ready, the host starts a game.
    void start_when_ready() {
        moves_.want_start = true;
        move_();
    }
    bool in_lobby() const { return Msg::str(net_.room(), u"phase") == QLatin1String("lobby"); }
    QJsonObject my_entry() const { return entry_of(net_.room(), net_.my_id()); }

private:
    void move_() {
        moves_.id = net_.my_id();
        const QJsonObject m = moves_.next(net_.room());
        if (!m.isEmpty()) net_.send(m);
    }

    Net& net_;
    SeatMoves moves_;
};

// A scripted player's seat, played from the newest room record it has received.
struct ScriptedSeat {
    std::unique_ptr<ScriptedPlayer> player;
    SeatMoves moves;
    qsizetype seen = 0;

    void play() {
        const QList<QJsonObject>& got = player->received();
        for (; seen < got.size(); ++seen) {
            const QJsonObject& m = got[seen];
            if (Msg::type(m) == QLatin1String("welcome")) moves.id = Msg::str(m, u"id");
            if (Msg::type(m) != QLatin1String("room")) continue;
            const QJsonObject send = moves.next(m);
            if (!send.isEmpty()) player->send(send);
        }
    }
};

} // namespace

class ProgressionEndToEnd : public QObject {
    Q_OBJECT

private slots:
    // The file opens on the tab last chosen in the run; each test starts from the first.
    void init() { gt::PlayerFile::start_tab = QStringLiteral("rank"); }

    void games_end_with_their_reveal_and_a_frame_worn_from_it_shows_everywhere() {
        AppDriver::Options options;
        options.profile_done = true;
        options.bots = true;
        options.timescale = 0.02;
        AppDriver app(options);
        Net& net = app.net();
        QVERIFY2(app.wait([&] { return net.connected() && !net.progress().isEmpty(); }),
                 qPrintable(app.log_lines().join('\n')));
        QCOMPARE(Msg::integer(net.progress(), u"level", 1), 1);

        QList<QJsonObject> progress;
        connect(&net, &Net::message, &app.shell(), [&progress](const QJsonObject& m) {
            if (Msg::type(m) == QLatin1String("progress")) progress << m;
        });
        SeatPlayer seat(net);
        net.send({{"t", "quick"}});
        QVERIFY(app.wait([&] { return seat.in_lobby(); }));

        // Games until one brings the first level's frame; every game's end sends its progress.
        bool frame_came = false;
        for (int game = 0; game < MAX_GAMES && !frame_came; ++game) {
            const qsizetype before = progress.size();
            seat.start_when_ready();
            QVERIFY2(app.wait([&] { return progress.size() > before; }, GAME_MS),
                     qPrintable(app.server().output().right(3000)));
            // The player goes on from the game-over view; the reveal waits for that.
            QVERIFY(app.click(QStringLiteral("game_over_continue")));
            frame_came = Msg::strings(progress.last(), u"new_frames").contains(QStringLiteral("bronze"));
            if (!frame_came) {
                QVERIFY(app.wait([&] { return seat.in_lobby(); }, GAME_MS));
                // Wait out a reveal a game may have brought (an epic achievement), card by card.
                while (app.wait([&] { return app.shell().reveal() != nullptr; }, 2500)) {
                    QVERIFY(app.click(QStringLiteral("continue")));
                    QVERIFY(app.wait([&] {
                        auto* r = qobject_cast<gt::RewardReveal*>(app.shell().reveal());
                        return !r || r->finishing() || r->item() != QJsonObject();
                    }));
                    app.wait([&] { return !app.shell().reveal(); }, 1500);
                }
            }
        }
        QVERIFY2(frame_came, "no game brought the level-2 frame");
        QCOMPARE(Msg::integer(Msg::object(progress.last(), u"p"), u"level"), 2);

        // The reveal opens over everything and waits; the frame card offers to wear it.
        QVERIFY(app.wait([&] { return app.shell().reveal() != nullptr; }));
        auto* reveal = qobject_cast<gt::RewardReveal*>(app.shell().reveal());
        QVERIFY(reveal);
        while (Msg::str(reveal->item(), u"kind") != QLatin1String("frame")) {
            QVERIFY(app.click(QStringLiteral("continue")));
            QVERIFY(app.wait([&] { return Msg::str(reveal->item(), u"kind") != QString(); }));
        }
        QCOMPARE(Msg::str(reveal->item(), u"id"), QStringLiteral("bronze"));
        QVERIFY(Msg::str(net.progress(), u"frame").isEmpty());
        QVERIFY(app.click(QStringLiteral("equip_now")));
        QVERIFY(app.wait([&] { return Msg::str(net.progress(), u"frame") == QLatin1String("bronze"); }));

        // The next lobby shows the frame on the player's own seat.
        QVERIFY(app.wait([&] { return seat.in_lobby() && Msg::str(seat.my_entry(), u"frame") == "bronze"; },
                         GAME_MS));
        QVERIFY(app.wait_screen(Screen::Kind::Lobby));
        QVERIFY(app.wait([&] {
            auto* lobby = qobject_cast<LobbyScreen*>(app.shell().current_screen());
            LobbySeat* own = lobby ? lobby->seats().value(net.my_id()) : nullptr;
            return own && own->avatar() && own->avatar()->frame_id() == QLatin1String("bronze");
        }));

        // The player file (the home screen's file page) shows the season board from the server:
        // games with bots are not ranked, so in place of a row the player is told how to get one.
        auto* file = new gt::PlayerFile;
        Sheet::show_over(file, &app.shell());
        QVERIFY(app.wait_for(QStringLiteral("board_play_ranked")));
        QVERIFY(file->has_board(QStringLiteral("global")));
        QVERIFY(!app.find(QStringLiteral("board_loading")));
        // The frame worn shows in its collection as worn. The home screen holds a player file of its own
        // (its file page, not on screen): this one's buttons are the ones looked at.
        QTest::mouseClick(file->findChild<QPushButton*>(QStringLiteral("tab_frames")), Qt::LeftButton);
        QPointer<QPushButton> worn;
        QVERIFY(app.wait([&] { return (worn = file->findChild<QPushButton*>(QStringLiteral("wear_frame_bronze"))); }));
        QVERIFY(worn && !worn->isEnabled());
    }

    void a_ranked_game_gives_the_player_a_place_on_the_file_tabs_board() {
        AppDriver::Options options;
        options.profile_done = true;
        options.bots = false;
        // Long enough nights for the mafia's pick on a busy machine: without votes, kills end the game.
        options.timescale = 0.05;
        AppDriver app(options);
        Net& net = app.net();
        QVERIFY(app.wait([&] { return net.connected() && !net.progress().isEmpty(); }));
        QVERIFY(app.wait_screen(Screen::Kind::Home));

        // Five signed-in players in a private room; nobody votes, so the mafia's nights take the
        // game past the two rounds a ranked game needs.
        SeatPlayer seat(net, false);
        net.send({{"t", "create"}, {"isPublic", false}});
        QVERIFY(app.wait([&] { return seat.in_lobby(); }));
        const QString code = Msg::str(net.room(), u"code");
        std::vector<ScriptedSeat> others;
        for (const char* name : {"Basil", "Cora", "Dina", "Emre"}) {
            ScriptedSeat s;
            s.player = std::make_unique<ScriptedPlayer>(app.server().url(), QString::fromLatin1(name));
            s.moves.votes = false;
            QVERIFY(s.player->sign_in(AppDriver::TIMEOUT_MS));
            s.player->send({{"t", "join"}, {"code", code}, {"name", name}, {"lang", "en"}});
            others.push_back(std::move(s));
        }
        auto play_all = [&] {
            for (ScriptedSeat& s : others)
                s.play();
        };
        QVERIFY(app.wait([&] {
            play_all();
            return Msg::list(net.room(), u"players").size() == 5;
        }));
        QJsonObject outcome;
        const auto watch = connect(&net, &Net::message, &app.shell(), [&outcome](const QJsonObject& m) {
            if (Msg::type(m) == QLatin1String("progress")) outcome = m;
        });
        seat.start_when_ready();
        QVERIFY2(app.wait(
                     [&] {
                         play_all();
                         return !outcome.isEmpty();
                     },
                     GAME_MS),
                 qPrintable(app.server().output().right(3000)));
        disconnect(watch);
        QVERIFY2(Msg::flag(Msg::object(outcome, u"rank"), u"ranked"), qPrintable(QJsonDocument(outcome).toJson()));

        // Back home, the file tab's board lists the player, highlighted at its place.
        QVERIFY(app.wait([&] {
            play_all();
            return seat.in_lobby();
        }));
        net.leave_room();
        QVERIFY(app.wait_screen(Screen::Kind::Home));
        // A reveal the game brought comes once the game-over view is gone: the person goes on from it.
        while (app.wait([&] { return app.shell().reveal() != nullptr; }, 2500)) {
            QVERIFY(app.click(QStringLiteral("continue")));
            app.wait([&] { return !app.shell().reveal(); }, 1500);
        }
        QVERIFY(app.click(QStringLiteral("tab_file")));
        QPointer<gt::PlayerFile> file;
        QVERIFY(app.wait([&] {
            file = app.shell().current()->findChild<gt::PlayerFile*>();
            return file && file->has_board(QStringLiteral("global"));
        }));
        QVERIFY(file->embedded());
        const QJsonObject board = file->board(QStringLiteral("global"));
        const int you = int(Msg::integer(board, u"you"));
        QVERIFY2(you >= 1 && you <= 5, QJsonDocument(board).toJson());
        // The board lies below the ladder: the row is there, further down the tab.
        QWidget* own = nullptr;
        QVERIFY(app.wait([&] { return (own = file->findChild<QWidget*>(QStringLiteral("board_own_row"))) != nullptr; }));
        auto* place = own->findChild<QLabel*>(QStringLiteral("place"));
        QVERIFY(place);
        QCOMPARE(place->text(), QStringLiteral("#%1").arg(you));

        // The games tab lists the game; its story shows every seat's role face up, the player's own marked.
        QVERIFY(app.click(QStringLiteral("tab_games")));
        QVERIFY(app.wait_for(QStringLiteral("game_row")));
        QCOMPARE(file->history().games().size(), 1);
        const qint64 game_id = Msg::integer(file->history().games().first().toObject(), u"id");
        QCOMPARE(Msg::integer(outcome, u"game"), game_id);
        // The list redraws as answers come in: a button freed under the finger is pressed again.
        QPointer<gt::GameStorySheet> story;
        QVERIFY(app.wait([&] {
            story = app.shell().findChild<gt::GameStorySheet*>();
            if (!story)
                for (auto* open : file->findChildren<QPushButton*>(QStringLiteral("game_open")))
                    if (open->isVisible()) QTest::mouseClick(open, Qt::LeftButton);
            return story && !story->story().isEmpty();
        }));
        QCOMPARE(story->game_id(), game_id);
        QCOMPARE(story->findChildren<QWidget*>(QStringLiteral("story_seat_you")).size(), 1);
        const QJsonArray seats = Msg::list(story->story(), u"players");
        QCOMPARE(seats.size(), 5);
        int mafia = 0;
        for (const QJsonValue& v : seats) {
            const QString role = Msg::str(v.toObject(), u"role");
            QVERIFY2(QStringList({"mafia", "detective", "doctor", "citizen"}).contains(role), qPrintable(role));
            if (role == QLatin1String("mafia")) ++mafia;
        }
        QVERIFY(mafia >= 1);
        QVERIFY(!story->findChildren<QWidget*>(QStringLiteral("story_night")).isEmpty());
    }

    // Samir plays a quick-play game with practice players; the player, his friend, watches it from the
    // friends tab, never sees a living player's role before the end, and afterwards both read its story.
    void a_friend_watches_a_game_and_both_read_its_story() {
        AppDriver::Options options;
        options.profile_done = true;
        options.bots = true;
        options.timescale = 0.05;
        AppDriver app(options);
        Net& net = app.net();
        QVERIFY(app.wait([&] { return net.connected() && net.my_tag() > 0; }));
        QVERIFY(app.wait_screen(Screen::Kind::Home));

        ScriptedPlayer samir(app.server().url(), QStringLiteral("Samir"));
        QVERIFY(samir.sign_in(AppDriver::TIMEOUT_MS));
        samir.send({{"t", "friend_request"}, {"to", net.account()}});
        QVERIFY(app.wait([&] {
            for (const QJsonValue& v : net.friends())
                if (Msg::str(v.toObject(), u"id") == samir.account()) return true;
            return false;
        }));
        net.send({{"t", "friend_respond"}, {"from", samir.account()}, {"accept", true}});
        samir.send({{"t", "quick"}, {"name", "Samir"}, {"lang", "en"}});
        // Practice players fill the room; Samir, its host, starts.
        QVERIFY(!samir.wait_for("room", GAME_MS, [](const QJsonObject& r) {
                          return Msg::list(r, u"players").size() >= 5;
                      }).isEmpty());
        samir.send({{"t", "start"}});
        const QJsonObject started = samir.wait_for("room", GAME_MS, [](const QJsonObject& r) {
            return Msg::str(r, u"phase") != QLatin1String("lobby");
        });
        QVERIFY2(!started.isEmpty(), qPrintable(app.server().output().right(3000)));
        const QString code = Msg::str(started, u"code");

        // Every record the player's client gets while watching, checked as it comes.
        QStringList leaks;
        int watched_records = 0;
        bool ended = false;
        connect(&net, &Net::message, &app.shell(), [&](const QJsonObject& m) {
            if (Msg::type(m) != QLatin1String("room") || Msg::str(m, u"code") != code) return;
            ++watched_records;
            const bool end = Msg::str(m, u"phase") == QLatin1String("ended");
            ended = ended || end;
            for (const QJsonValue& v : Msg::list(m, u"players")) {
                const QJsonObject e = v.toObject();
                if (!end && e.contains(QStringLiteral("role")) && e.value(QStringLiteral("alive")).toBool(true))
                    leaks << Msg::str(e, u"name") + QStringLiteral(" as ") + Msg::str(e, u"role");
            }
        });
        QVERIFY(app.click(QStringLiteral("tab_friends")));
        QVERIFY2(app.wait([&] { return app.click(QStringLiteral("watch_") + samir.account(), 500); }),
                 qPrintable(app.log_lines().join('\n')));
        QVERIFY(app.wait([&] { return Msg::flag(Msg::object(net.room(), u"you"), u"watching"); }));
        QVERIFY(app.wait_screen(Screen::Kind::Game));
        QVERIFY2(app.wait([&] { return ended; }, GAME_MS), qPrintable(app.server().output().right(3000)));
        QVERIFY(watched_records > 3);
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(", ")));

        // The game-over view stays for the watcher, and offers the story once it is kept.
        QVERIFY(app.wait([&] { return app.find(QStringLiteral("game_over_story")) != nullptr; }));
        QVERIFY(app.click(QStringLiteral("game_over_story")));
        QVERIFY(app.wait([&] {
            auto* sheet = app.shell().findChild<gt::GameStorySheet*>();
            return sheet && !sheet->story().isEmpty();
        }));

        // Afterwards both find the game and its whole story: every seat's role.
        const QJsonObject progress = samir.wait_for("progress", AppDriver::TIMEOUT_MS);
        const qint64 game_id = Msg::integer(progress, u"game");
        QVERIFY(game_id > 0);
        samir.send({{"t", "game_story"}, {"id", game_id}});
        const QJsonObject samirs = samir.wait_for("game_story", AppDriver::TIMEOUT_MS);
        QVERIFY(Msg::list(samirs, u"players").size() >= 4);
        QVERIFY(app.wait([&] { return net.room().isEmpty(); }, GAME_MS)); // the watching is over
        auto* file = new gt::PlayerFile;
        Sheet::show_over(file, &app.shell());
        QPointer<QPushButton> games_tab;
        QVERIFY(app.wait([&] { return (games_tab = file->findChild<QPushButton*>(QStringLiteral("tab_games"))); }));
        QTest::mouseClick(games_tab, Qt::LeftButton);
        QVERIFY(app.wait([&] { return file->findChild<QWidget*>(QStringLiteral("game_row")) != nullptr; }));
        QCOMPARE(Msg::integer(file->history().games().first().toObject(), u"id"), game_id);
        QVERIFY(Msg::flag(file->history().games().first().toObject(), u"watched"));
        QTest::mouseClick(file->findChild<QPushButton*>(QStringLiteral("game_open")), Qt::LeftButton);
        QPointer<gt::GameStorySheet> story;
        QVERIFY(app.wait([&] {
            story = app.shell().findChild<gt::GameStorySheet*>();
            return story && !story->story().isEmpty();
        }));
        const QJsonArray seats = Msg::list(story->story(), u"players");
        QCOMPARE(seats.size(), Msg::list(samirs, u"players").size());
        for (const QJsonValue& v : seats)
            QVERIFY(!Msg::str(v.toObject(), u"role").isEmpty());
    }
};

QTEST_MAIN(ProgressionEndToEnd)
#include "progression_e2e_test.moc"
