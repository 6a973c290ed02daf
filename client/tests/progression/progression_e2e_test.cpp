// The reward reveal in the real client against the real server with bots: games played out until a
// level brings a new frame, the frame worn from the reveal, and the next lobby showing it on the seat.
#include "app/shell.h"
#include "net/message.h"
#include "net/net.h"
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
        // The frame worn shows in its collection as worn.
        QVERIFY(app.click(QStringLiteral("tab_frames")));
        auto* worn = qobject_cast<QPushButton*>(app.wait_for(QStringLiteral("wear_frame_bronze")));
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
    }
};

QTEST_MAIN(ProgressionEndToEnd)
#include "progression_e2e_test.moc"
