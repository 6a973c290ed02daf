// The reward reveal in the real client against the real server with bots: games played out until a
// level brings a new frame, the frame worn from the reveal, and the next lobby showing it on the seat.
#include "app/shell.h"
#include "net/message.h"
#include "net/net.h"
#include "progression/player_file.h"
#include "progression/reward_reveal.h"
#include "support/app_driver.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int GAME_MS = 90000;
constexpr int MAX_GAMES = 8;

bool alive(const QJsonObject& entry) {
    return entry.value("alive").toBool(true);
}

// Plays the client's seat from its room records, as a person at the table would: ready in the lobby,
// start as host when asked, the mafia's night pick, passing the floor, and a vote.
class SeatPlayer : public QObject {
public:
    explicit SeatPlayer(Net& net)
        : net_(net) {
        connect(&net_, &Net::message, this, [this](const QJsonObject& m) {
            if (Msg::type(m) == QLatin1String("room")) move_();
        });
    }
    // The next time the lobby is ready, the host starts a game.
    void start_when_ready() {
        want_start_ = true;
        move_();
    }
    bool in_lobby() const { return Msg::str(net_.room(), u"phase") == QLatin1String("lobby"); }
    bool started() const { return !want_start_; }
    QJsonObject my_entry() const {
        for (const QJsonValue& v : Msg::list(net_.room(), u"players"))
            if (Msg::str(v.toObject(), u"id") == net_.my_id()) return v.toObject();
        return {};
    }

private:
    void move_() {
        const QJsonObject room = net_.room();
        const QString phase = Msg::str(room, u"phase");
        const int round = int(Msg::integer(room, u"round"));
        const QJsonObject you = Msg::object(room, u"you");
        const QString role = Msg::str(you, u"role");
        const bool me_alive = you.value("alive").toBool(true);
        const QJsonArray players = Msg::list(room, u"players");
        const bool host = my_entry().value("host").toBool();
        if (phase == QLatin1String("lobby")) {
            acted_ = skipped_ = voted_ = -1;
            if (!my_entry().value("ready").toBool()) net_.send({{"t", "ready"}, {"value", true}});
            if (!host || !want_start_ || players.size() < 4) return;
            for (const QJsonValue& v : players) {
                const QJsonObject e = v.toObject();
                if (Msg::str(e, u"id") != net_.my_id() && !e.value("ready").toBool()) return;
            }
            want_start_ = false;
            net_.send({{"t", "start"}});
        } else if (phase == QLatin1String("night") && me_alive && role == QLatin1String("mafia") && acted_ != round) {
            for (const QJsonValue& v : players) {
                const QJsonObject e = v.toObject();
                if (alive(e) && Msg::str(e, u"role") != QLatin1String("mafia")) {
                    acted_ = round;
                    net_.send({{"t", "act"}, {"target", e.value("id")}});
                    return;
                }
            }
        } else if (phase == QLatin1String("day") && me_alive && skipped_ != round) {
            skipped_ = round;
            net_.send(host ? QJsonObject{{"t", "turn"}, {"action", "vote"}} : QJsonObject{{"t", "skip"}});
        } else if (phase == QLatin1String("vote") && me_alive && voted_ != round) {
            for (const QJsonValue& v : players) {
                const QJsonObject e = v.toObject();
                if (alive(e) && Msg::str(e, u"id") != net_.my_id()) {
                    voted_ = round;
                    net_.send({{"t", "vote"}, {"target", e.value("id")}});
                    return;
                }
            }
        }
    }

    Net& net_;
    bool want_start_ = false;
    int acted_ = -1;
    int skipped_ = -1;
    int voted_ = -1;
};

} // namespace

class ProgressionEndToEnd : public QObject {
    Q_OBJECT

private slots:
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
};

QTEST_MAIN(ProgressionEndToEnd)
#include "progression_e2e_test.moc"
