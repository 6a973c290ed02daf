// Whole games through the game screen against the real server program on 127.0.0.1, started and
// stopped here, with every game timer shortened to a fifth. The table is driven like a person: clicks on
// seats and buttons, text typed into the chat field.
#include "game/game_screen.h"
#include "game/reactions.h"
#include "game/seat_grid.h"
#include "game/table_chat.h"
#include "game/table_memory.h"
#include "loc/strings.h"
#include "net/frame_clock.h"
#include "net/message.h"
#include "net/net.h"
#include "net/room_state.h"
#include "real_environment.h"
#include "voice/voice.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using gt::RoomState;

namespace {

// The server program on a free loopback port.
struct ServerRun {
    QTemporaryDir data;
    QProcess process;
    int port = 0;
    QString output;

    bool start(bool bots) {
        const QString program = qEnvironmentVariable("GLOAMTIDE_SERVER");
        if (!QFileInfo::exists(program)) return false;
        process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args{"--listen",  "127.0.0.1:0", "--data",      data.path(),
                         "--threads", "2",           "--timescale", "0.2"};
        // No operator listener: its fixed default port would clash with any other server on the machine.
        args << QStringLiteral("--metrics-listen") << QStringLiteral("off");
        args << (bots ? "--bots" : "--no-bots");
        process.start(program, args);
        if (!process.waitForStarted(10000)) return false;
        const QRegularExpression listening(R"(listening on 127\.0\.0\.1:(\d+))");
        QElapsedTimer waited;
        waited.start();
        while (port == 0 && waited.elapsed() < 20000 && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(200);
            output += QString::fromUtf8(process.readAll());
            const auto match = listening.match(output);
            if (match.hasMatch()) port = match.captured(1).toInt();
        }
        return port > 0;
    }
    ~ServerRun() {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
    }
};

void click(QWidget* w) {
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
}

QString phase_of(const QJsonObject& room) {
    return RoomState::phase(room);
}

// A client without a screen, for the other seats of a private room: it plays by sending the
// messages a person's screen would send.
struct BareClient {
    QTemporaryDir dir;
    std::unique_ptr<Net> net;
    QStringList chats;
    qint64 votes_seen = 0;

    BareClient(const std::shared_ptr<MonoClock>& clock, int port, const QString& name) {
        NetEnvironment env = real_environment(dir, clock, port);
        env.current_lang = [] { return QStringLiteral("en"); };
        net = std::make_unique<Net>(std::move(env));
        net->set_player_name(name);
        net->set_profile_done(true);
        QObject::connect(net.get(), &Net::message, net.get(), [this](const QJsonObject& m) {
            if (Msg::type(m) == "chat") chats << Msg::str(m, u"text");
            if (Msg::type(m) == "room") votes_seen = std::max<qint64>(votes_seen, RoomState::voted(m));
        });
    }
    // Acts once per phase: a night pick for the acting roles, a vote for the first living other seat.
    QString acted_in;
    void play() {
        const QJsonObject& room = net->room();
        const QString phase = phase_of(room);
        const QString key = phase + QString::number(RoomState::round(room));
        if (key == acted_in || !RoomState::i_am_alive(room)) return;
        QString target;
        for (const QJsonValue& v : RoomState::players(room)) {
            const QJsonObject e = v.toObject();
            if (RoomState::alive_of(e) && RoomState::id_of(e) != net->my_id() &&
                RoomState::role_of(e) != "mafia") {
                target = RoomState::id_of(e);
                break;
            }
        }
        if (target.isEmpty()) return;
        if (phase == "night" && net->my_role() != "citizen" && !net->my_role().isEmpty()) {
            net->send({{"t", "act"}, {"target", target}});
            acted_in = key;
        } else if (phase == "vote") {
            net->send({{"t", "vote"}, {"target", target}});
            acted_in = key;
        } else if (phase == "day") {
            net->send({{"t", "skip"}});
            acted_in = key;
        }
    }
};

// The one client with a screen: the services, the table when the room is in a game, and a hand
// that acts in every phase its role allows.
struct TableClient {
    QTemporaryDir dir;
    std::shared_ptr<SteadyClock> clock = std::make_shared<SteadyClock>();
    Loc loc;
    std::unique_ptr<Net> net;
    std::unique_ptr<Voice> voice;
    std::unique_ptr<FrameClock> frames;
    std::unique_ptr<GameScreen> screen;
    QStringList phases;
    QStringList done;
    QStringList missed;
    int reactions_seen = 0;
    bool result_seen = false;
    bool back_in_lobby = false;
    bool voted_alive = false;
    QString errors;
    QString last_key;

    void make(int port, const QString& name) {
        loc.set_lang_silently("en");
        NetEnvironment env = real_environment(dir, clock, port);
        env.current_lang = [] { return QStringLiteral("en"); };
        net = std::make_unique<Net>(std::move(env));
        net->set_player_name(name);
        net->set_profile_done(true);
        VoiceEnvironment voice_env;
        voice_env.clock = clock;
        voice = std::make_unique<Voice>(*net, std::move(voice_env));
        frames = std::make_unique<FrameClock>(*clock);
        QObject::connect(frames.get(), &FrameClock::tick, net.get(), &Net::poll);
        QObject::connect(frames.get(), &FrameClock::tick, voice.get(), &Voice::on_frame);
        QObject::connect(net.get(), &Net::message, net.get(),
                         [this](const QJsonObject& m) { on_message(m); });
        frames->start();
        net->connect_to_server();
    }

    // What the shell does: the table while the room is in a game, redrawn from every record.
    void on_message(const QJsonObject& m) {
        const QString type = Msg::type(m);
        // A pick or a line that arrives just after its phase ended is refused; that is the
        // server's judgement, not a control the table should not have offered.
        const QString code = Msg::str(m, u"code");
        if (type == "error" && code != "wrong_phase" && code != "cant_talk_now") errors += code + ' ';
        if (type != "room" && type != "role") return;
        const QJsonObject& room = net->room();
        const QString phase = phase_of(room);
        if (phases.isEmpty() || phases.last() != phase) phases << phase;
        if (phase == "lobby") {
            if (screen) {
                back_in_lobby = true;
                screen.reset();
            }
            return;
        }
        if (!screen) {
            screen = std::make_unique<GameScreen>(GameScreenHooks{}, TableTime::of(*frames));
            screen->setAttribute(Qt::WA_DontShowOnScreen);
            screen->resize(960, 540);
            screen->show();
        }
        screen->update_room(room);
        if (screen->result()) result_seen = true;
    }

    QPushButton* button(const char* name) const {
        auto* b = screen->findChild<QPushButton*>(QLatin1String(name));
        return b && b->isVisible() && b->isEnabled() ? b : nullptr;
    }
    Seat* first_pickable() const {
        for (const QString& key : screen->grid()->cells())
            if (Seat* seat = screen->grid()->seat(key); seat && seat->pickable()) return seat;
        return nullptr;
    }
    bool did(const QString& what) const { return done.contains(what); }

    // One look at the table, and at most one action, as a person would.
    void act() {
        if (!screen) return;
        if (auto* layer = screen->findChild<ReactionLayer*>())
            reactions_seen = std::max(reactions_seen, layer->in_flight());
        const QJsonObject& room = screen->room();
        const QString phase = phase_of(room);
        const QString key = phase + QString::number(RoomState::round(room));
        const bool alive = RoomState::i_am_alive(room);
        if (!did("react")) {
            if (QPushButton* react = button("react_1")) {
                click(react);
                done << "react";
                return;
            }
        }
        // A line by day, or once the game is over: phases are short here, and a line that reaches
        // the server after the phase has moved on is refused.
        const bool talk_phase = phase == "day" || phase == "ended";
        if (!did("chat") && talk_phase && screen->chat_field()->isEnabled()) {
            QTest::mouseClick(screen->chat_field(), Qt::LeftButton);
            QTest::keyClicks(screen->chat_field(), "good luck everyone");
            click(button("send"));
            done << "chat";
            return;
        }
        if (phase == "night" && alive && screen->pick_mode() == table_rules::PickMode::Act &&
            !did("act" + key)) {
            if (Seat* seat = first_pickable()) {
                click(seat);
                done << "act" + key;
            }
        } else if (phase == "day" && alive && !did("day" + key)) {
            if (QPushButton* start = button("start_vote")) {
                click(start);
                done << "day" + key;
            } else if (QPushButton* end = button("end_discussion")) {
                click(end);
                done << "day" + key;
            }
        } else if (phase == "vote" && alive) {
            voted_alive = true;
            // Abstain first, then change the vote to a seat.
            if (!did("abstain")) {
                if (QPushButton* abstain = button("skip_vote")) {
                    click(abstain);
                    done << "abstain";
                    return;
                }
            }
            if (!did("vote" + key) && RoomState::my_vote_state(room) != RoomState::VoteState::NotVoted) {
                if (Seat* seat = first_pickable()) {
                    click(seat);
                    done << "vote" + key;
                }
            }
        }
    }
};

} // namespace

class GameEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void one_client_plays_a_whole_game_against_bots() {
        ServerRun server;
        QVERIFY2(server.start(true), qPrintable("no server: " + server.output));
        TableClient me;
        me.make(server.port, "Layla");
        bool started = false;
        QObject::connect(me.net.get(), &Net::message, me.net.get(), [&](const QJsonObject& m) {
            if (Msg::type(m) == "me" && me.net->room().isEmpty()) me.net->send({{"t", "quick"}});
            const QJsonObject& room = me.net->room();
            if (Msg::type(m) == "room" && phase_of(room) == "lobby" && !started &&
                RoomState::players(room).size() >= 4 && RoomState::is_host(room, me.net->my_id())) {
                me.net->send({{"t", "start"}});
                started = true;
            }
        });
        QTimer hand;
        QObject::connect(&hand, &QTimer::timeout, &hand, [&] { me.act(); });
        hand.start(60);

        QTRY_VERIFY2_WITH_TIMEOUT(me.back_in_lobby, qPrintable(me.phases.join(' ') + " / " + me.errors),
                                  180000);
        QVERIFY2(me.phases.contains("ended"), qPrintable(me.phases.join(' ')));
        QVERIFY(me.phases.contains("roles"));
        QVERIFY(me.phases.contains("night"));
        QVERIFY(me.did("chat"));
        QVERIFY(me.did("react"));
        // Alive in a vote, the table abstained and then voted for a seat.
        if (me.voted_alive) QVERIFY(me.did("abstain"));
        QVERIFY2(me.reactions_seen > 0, "the server sent the reaction back and it floated");
        QVERIFY2(me.errors.isEmpty(), qPrintable(me.errors));
        // The line came back from the server and stays in the chat history of the room.
        bool line_back = false;
        for (const QJsonObject& line : ChatHistory::shared().lines())
            line_back |= line.value("text").toString() == "good luck everyone";
        QVERIFY(line_back);
    }

    void a_chat_line_and_a_vote_of_one_client_reach_the_others() {
        ServerRun server;
        QVERIFY2(server.start(false), qPrintable("no server: " + server.output));
        auto clock = std::make_shared<SteadyClock>();
        // The bare clients first: the table client's Net is the one the screen finds.
        std::vector<std::unique_ptr<BareClient>> others;
        for (const char* name : {"Omar", "Sami", "Rana"})
            others.push_back(std::make_unique<BareClient>(clock, server.port, name));
        TableClient me;
        me.make(server.port, "Layla");
        FrameClock other_frames(*clock);
        for (auto& other : others) {
            QObject::connect(&other_frames, &FrameClock::tick, other->net.get(), &Net::poll);
            other->net->connect_to_server();
        }
        other_frames.start();

        bool created = false;
        bool started = false;
        QObject::connect(me.net.get(), &Net::message, me.net.get(), [&](const QJsonObject& m) {
            if (Msg::type(m) == "me" && !created) {
                me.net->send({{"t", "create"}, {"isPublic", false}});
                created = true;
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(!RoomState::code(me.net->room()).isEmpty(), 20000);
        const QString code = RoomState::code(me.net->room());
        for (auto& other : others)
            other->net->send({{"t", "join"}, {"code", code}});
        QTRY_VERIFY_WITH_TIMEOUT(RoomState::players(me.net->room()).size() == 4, 20000);
        for (auto& other : others)
            other->net->send({{"t", "ready"}, {"value", true}});
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                int ready = 0;
                for (const QJsonValue& p : RoomState::players(me.net->room()))
                    ready += RoomState::ready_of(p.toObject());
                return ready == 3;
            }(),
            20000);
        me.net->send({{"t", "start"}});
        started = true;

        QTimer hands;
        QObject::connect(&hands, &QTimer::timeout, &hands, [&] {
            me.act();
            for (auto& other : others)
                other->play();
        });
        hands.start(60);

        // Another client's line shows on the table, and the table's line reaches the others.
        QTRY_VERIFY_WITH_TIMEOUT(me.screen, 20000);
        others[0]->net->send({{"t", "chat"}, {"text", "hello from Omar"}});
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (!me.screen) return false;
                for (int i = 0; i < me.screen->chat()->line_count(); ++i)
                    if (me.screen->chat()->line_text(i) == "Omar: hello from Omar") return true;
                return false;
            }(),
            20000);
        QTRY_VERIFY_WITH_TIMEOUT(others[1]->chats.contains("good luck everyone"), 20000);

        // A vote of the table reaches the others' records, and theirs the table's.
        QTRY_VERIFY2_WITH_TIMEOUT(me.phases.contains("vote") || me.phases.contains("ended"),
                                  qPrintable(me.phases.join(' ') + " / " + me.errors), 60000);
        if (me.phases.contains("vote") && RoomState::i_am_alive(me.net->room())) {
            QTRY_VERIFY_WITH_TIMEOUT(me.did("abstain"), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(others[1]->votes_seen >= 1, 20000);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(me.back_in_lobby, qPrintable(me.phases.join(' ') + " / " + me.errors),
                                  180000);
        QVERIFY(started);
        QVERIFY(me.phases.contains("ended"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    GameEndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "game_e2e_test.moc"
