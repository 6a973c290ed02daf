// The real Net and its WebSocket transport against a hostile server: garbage, wrong types in every field of
// every message, huge values, binary frames of every size, messages out of order and floods. Net logs and
// drops what it cannot read and plays on once the server behaves.
#include "diag/log.h"
#include "hostile_peer.h"
#include "net/frame_clock.h"
#include "net/net.h"
#include "net/room_state.h"
#include "real_environment.h"
#include "room_reader.h"

#include <QTemporaryDir>
#include <QTest>

using gt::RoomState;

namespace {

// What the client reads of each server message type (the catalogue), plus fields read inside records.
struct TypeFields {
    const char* type;
    QStringList fields;
};

const std::vector<TypeFields>& catalogue() {
    static const std::vector<TypeFields> types = {
        {"welcome", {"id", "token", "resumed"}},
        {"me", {"tag", "progress", "google", "name", "gender", "country", "photo"}},
        {"progress", {"p", "new", "new_frames", "new_titles", "level_up", "rank"}},
        {"me_photo", {"photo"}},
        {"linked", {}},
        {"link_failed", {"code"}},
        // `account_deleted` is left out on purpose: it is the server's word that the account is gone, and the
        // client rightly starts over without one.
        {"account_restore", {"account", "secret"}},
        {"friends", {"list", "blocked"}},
        {"search", {"results"}},
        {"friend_req", {"from"}},
        {"invite", {"from", "code"}},
        {"join_request", {"from"}},
        {"join_ask_host", {"from", "via"}},
        {"invite_ask", {"from", "to"}},
        {"join_requested", {"host"}},
        {"invite_pending", {}},
        {"blocked_here", {"names"}},
        {"msg", {"m", "ref"}},
        {"history", {"with", "messages", "before", "more"}},
        {"msg_read", {"by"}},
        {"msg_hidden", {"id"}},
        {"img_failed", {"ref"}},
        {"reported", {"message"}},
        {"photo", {"account", "ver", "data"}},
        {"img", {"id", "data"}},
        {"resume_failed", {}},
        {"room", {"code",     "phase",  "round",     "now",      "deadline",    "players",  "you", "turn",
                  "voted",    "voters", "lastNight", "lastVote", "winner",      "isPublic", "max", "pace",
                  "openTalk", "mafia",  "mafiaMax",  "waiting",  "autoStartAt", "lang"}},
        {"role", {}},
        {"left", {"lost"}},
        {"rooms", {"rooms"}},
        {"chat", {"from", "name", "text", "team"}},
        {"react", {"from", "e"}},
        {"leaderboard", {"scope", "rows", "you", "me"}},
        {"error", {"code"}},
    };
    return types;
}

const QStringList PLAYER_FIELDS = {"id",        "name",  "account", "host",    "ready",  "alive",
                                   "connected", "muted", "role",    "country", "gender", "avatar",
                                   "frame",     "level", "photo",   "title",   "bot"};
const QStringList YOU_FIELDS = {"role", "alive", "target", "vote", "skipped", "mafiaTargets", "checks"};

std::vector<QJsonValue> wrong_values() {
    return {QJsonValue::Null,
            true,
            0,
            -1,
            1e308,
            -1e308,
            9.3e18,
            QString(),
            QStringLiteral("x"),
            QJsonArray{1, "a", QJsonValue::Null},
            QJsonObject{{"x", 1}}};
}

std::vector<HostileFrame> barrage() {
    std::vector<HostileFrame> out;
    auto text = [&](const QByteArray& t) { out.push_back({false, t}); };
    auto json = [&](const QJsonObject& m) { text(Msg::encode(m)); };

    // Not JSON, or JSON that is not an object.
    for (const char* raw :
         {"", " ", "{", "}", "[1,2]", "\"a string\"", "null", "42", "{\"t\":", "{\"t\":\"room\",}",
          "{\"t\":\"room\"}{\"t\":\"left\"}", "{\"t\":\"room\",\"code\":\"\\ud800\"}", "\x01\x02"})
        text(raw);
    text(QByteArray(100000, '['));
    text(QByteArray(5000, '[') + QByteArray(5000, ']'));
    text("{\"a\":" + QByteArray(3000, '{') + QByteArray(3000, '}') + "}");

    // Wrong types in every field of every message type, one field at a time and all at once.
    for (const TypeFields& type : catalogue()) {
        for (const QJsonValue& bad : wrong_values()) {
            json({{"t", bad}});
            QJsonObject all{{"t", type.type}};
            for (const QString& field : type.fields) {
                json({{"t", type.type}, {field, bad}});
                all.insert(field, bad);
            }
            json(all);
        }
    }
    // Records inside messages: player entries, the private view, the last vote and night.
    for (const QJsonValue& bad : wrong_values()) {
        QJsonObject player{{"id", "p1abcdef"}}, you;
        for (const QString& field : PLAYER_FIELDS)
            player.insert(field, bad);
        for (const QString& field : YOU_FIELDS)
            you.insert(field, bad);
        json({{"t", "room"},
              {"phase", "vote"},
              {"players", QJsonArray{player, bad, QJsonObject{{"id", bad}}}},
              {"you", you},
              {"turn", QJsonObject{{"speaker", bad}, {"deadline", bad}}},
              {"lastVote", QJsonObject{{"round", bad},
                                       {"out", bad},
                                       {"tally", QJsonObject{{"p1abcdef", bad}}},
                                       {"abstained", bad}}},
              {"lastNight", QJsonObject{{"round", bad}, {"killed", bad}, {"saved", bad}}}});
        json({{"t", "room"},
              {"phase", "night"},
              {"you",
               QJsonObject{
                   {"role", "detective"},
                   {"checks", QJsonArray{QJsonObject{{"round", bad}, {"target", bad}, {"mafia", bad}}, bad}},
                   {"mafiaTargets", QJsonObject{{"x", bad}}}}}});
        json({{"t", "friends"},
              {"list", QJsonArray{QJsonObject{{"id", bad}, {"unread", bad}, {"status", bad}}, bad}}});
        json({{"t", "msg"}, {"m", QJsonObject{{"sender", bad}, {"id", bad}, {"body", bad}}}});
    }

    // Huge strings and arrays, within the 2 MiB a message may have.
    json({{"t", "chat"}, {"name", QString(600000, 'N')}, {"text", QString(600000, 'x')}});
    json({{"t", "welcome"}, {"id", QString(1000000, 'i')}, {"token", QString(500000, 't')}});
    QJsonArray many_friends, many_players;
    for (int i = 0; i < 30000; ++i)
        many_friends.append(QJsonObject{{"id", QString::number(i)}, {"unread", 9e18}});
    for (int i = 0; i < 15000; ++i)
        many_players.append(QJsonObject{{"id", QString::number(i)}, {"name", "n"}, {"alive", i % 2 == 0}});
    json({{"t", "friends"}, {"list", many_friends}});
    json({{"t", "room"}, {"code", "HUGE"}, {"phase", "day"}, {"players", many_players}});
    text("[" + QByteArray(1000000, '0').replace(QByteArray("00"), QByteArray("0,")) + "0]");

    // Out of order: records before the sign-in, a second welcome, answers to nothing asked.
    json({{"t", "room"}, {"code", "EARLY"}, {"phase", "night"}, {"you", QJsonObject{{"role", "mafia"}}}});
    json({{"t", "welcome"}, {"id", "zzzzzzzz"}, {"token", "other"}, {"resumed", true}});
    json({{"t", "resume_failed"}});
    json({{"t", "left"}});
    json({{"t", "left"}});
    json({{"t", "me"}, {"tag", 1}});
    json({{"t", "me"}, {"tag", 2}});
    json({{"t", "linked"}});
    json({{"t", "history"}, {"with", "nobody"}, {"messages", QJsonArray{}}});
    json({{"t", "no_such_type"}, {"x", 1}});

    // Binary frames of every size up to past a voice frame, and a few large ones.
    for (int size = 0; size <= 1500; ++size)
        out.push_back({true, QByteArray(size, static_cast<char>(size))});
    for (int size : {64 << 10, 1 << 20, (2 << 20) - 64})
        out.push_back({true, QByteArray(size, 'b')});

    // A flood of records.
    for (int i = 0; i < 3000; ++i) {
        json({{"t", "room"},
              {"code", "FLOD"},
              {"phase", RoomState::PHASES[i % RoomState::PHASES.size()]},
              {"round", i}});
        json({{"t", "friends"}, {"list", QJsonArray{QJsonObject{{"id", "f"}, {"unread", i}}}}});
    }

    // Out of the room again, and the mark that the barrage is over.
    json({{"t", "left"}});
    json({{"t", "barrage_end"}});
    return out;
}

} // namespace

class NetHostileTest : public QObject {
    Q_OBJECT

private slots:
    void survives_a_hostile_server_and_plays_on_when_it_behaves() {
        QTemporaryDir dir;
        Log log(dir.path() + QStringLiteral("/logs"));
        int dropped_lines = 0;
        connect(&log, &Log::line_written, this, [&](const QString& line, bool warning) {
            if (warning && line.contains(QLatin1String("from server"))) ++dropped_lines;
        });

        HostilePeer peer;
        peer.barrage = barrage();
        QVERIFY(peer.listen());
        auto clock = std::make_shared<SteadyClock>();
        NetEnvironment env = real_environment(dir, clock, peer.server.serverPort());
        Net net(std::move(env));
        net.set_player_name(QStringLiteral("Layla"));
        net.set_profile_done(true);

        bool barrage_over = false;
        QStringList after;
        quint64 read = 0;
        QByteArray voice;
        connect(&net, &Net::message, this, [&](const QJsonObject& m) {
            read += read_everything(net);
            const QString type = Msg::type(m);
            if (type == QLatin1String("barrage_end")) barrage_over = true;
            if (!peer.behaving) return;
            after << type;
            if (type == QLatin1String("me")) net.send({{"t", "quick"}});
        });
        connect(&net, &Net::voice, this, [&](const QString& id, const QByteArray& audio) {
            if (peer.behaving && id == QLatin1String(HostilePeer::SPEAKER)) voice = audio;
        });
        FrameClock frames(*clock);
        connect(&frames, &FrameClock::tick, &net, &Net::poll);
        frames.start();
        net.connect_to_server();

        QTRY_VERIFY_WITH_TIMEOUT(barrage_over, 90000);
        QVERIFY(net.connected());
        QVERIFY(net.room().isEmpty());
        // Bad frames are logged, but not each one: a few windows' worth of lines at most, however slow the
        // machine, for well over a hundred bad frames.
        QVERIFY(dropped_lines >= 1);
        QVERIFY(dropped_lines <= 3 * (Net::DROP_LOG_LINES + 1));

        // The server behaves again, on a new connection.
        peer.behaving = true;
        peer.peer->close();
        QTRY_VERIFY_WITH_TIMEOUT(after.contains(QLatin1String("room")), 30000);
        QCOMPARE(after, (QStringList{"welcome", "me", "room"}));
        QVERIFY(net.connected());
        QCOMPARE(net.my_id(), QStringLiteral("p1abcdef"));
        QCOMPARE(net.my_tag(), 4217);
        QCOMPARE(RoomState::code(net.room()), QStringLiteral("QRST"));
        QCOMPARE(RoomState::name_of(net.room(), QString::fromLatin1(HostilePeer::SPEAKER)),
                 QStringLiteral("Omar"));
        QTRY_COMPARE_WITH_TIMEOUT(voice.size(), 720, 10000);
        net.send_voice(QByteArray(720, '\x55'));
        QTRY_COMPARE_WITH_TIMEOUT(peer.voice_in, QByteArray(720, '\x55'), 10000);
        QVERIFY(peer.received.mid(peer.received.lastIndexOf(QStringLiteral("auth")))
                    .contains(QStringLiteral("quick")));
        QVERIFY(read != 0);
    }
};

QTEST_GUILESS_MAIN(NetHostileTest)
#include "net_hostile_test.moc"
