// The account sheet's requests against the real game server on 127.0.0.1: the privacy switches,
// signing out and deleting the account, seen from a friend's client.
#include "app_rig.h"
#include "services/real_environment.h"

#include "app/account_sheet.h"
#include "app/switch_toggle.h"
#include "net/frame_clock.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace {

constexpr int WAIT_MS = 20000;

// The server program on a port it chooses, with its own data, without bots.
class Server {
public:
    Server() {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(qEnvironmentVariable("GLOAMTIDE_SERVER"),
                       {"--listen", "127.0.0.1:0", "--data", data_.path(), "--no-bots", "--threads", "2"});
    }
    ~Server() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // The port it printed, or 0 while it has not.
    int port() {
        output_ += QString::fromUtf8(process_.readAll());
        const auto match = QRegularExpression(R"(listening on 127\.0\.0\.1:(\d+))").match(output_);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }
    const QString& output() const { return output_; }

private:
    QTemporaryDir data_;
    QProcess process_;
    QString output_;
};

// One client's Net with a finished profile, signed in on the real server.
struct Player {
    QTemporaryDir dir;
    std::unique_ptr<Net> net;
    QList<QJsonObject> seen;

    Player(int port, const std::shared_ptr<MonoClock>& clock, const QString& name) {
        NetEnvironment env = real_environment(dir, clock, port);
        env.current_lang = [] { return QStringLiteral("en"); };
        net = std::make_unique<Net>(std::move(env));
        net->set_player_name(name);
        net->set_gender(QStringLiteral("f"));
        net->set_country(QStringLiteral("JO"));
        net->set_avatar(2);
        net->set_profile_done(true);
        QObject::connect(net.get(), &Net::message, [this](const QJsonObject& m) { seen << m; });
        net->connect_to_server();
    }
    bool signed_in() const {
        for (const QJsonObject& m : seen)
            if (Msg::type(m) == QLatin1String("me")) return true;
        return false;
    }
    // The friend entry for an account, empty when the list has none.
    QJsonObject entry(const QString& account) const {
        for (const QJsonValue& v : net->friends())
            if (Msg::str(v.toObject(), u"id") == account) return v.toObject();
        return {};
    }
    bool got(const QString& type, const QString& from_account) const {
        for (const QJsonObject& m : seen)
            if (Msg::type(m) == type && Msg::str(Msg::object(m, u"from"), u"id") == from_account) return true;
        return false;
    }
};

// A friend (made first) and the player whose account sheet is used (Net's instance).
struct Pair {
    Server server;
    std::shared_ptr<SteadyClock> clock = std::make_shared<SteadyClock>();
    std::unique_ptr<Player> friend_;
    std::unique_ptr<Player> me;
    std::unique_ptr<FrameClock> frames;

    bool start() {
        if (!QTest::qWaitFor([this] { return server.port() > 0; }, WAIT_MS)) return false;
        friend_ = std::make_unique<Player>(server.port(), clock, QStringLiteral("Omar"));
        me = std::make_unique<Player>(server.port(), clock, QStringLiteral("Layla"));
        frames = std::make_unique<FrameClock>(*clock);
        QObject::connect(frames.get(), &FrameClock::tick, friend_->net.get(), &Net::poll);
        QObject::connect(frames.get(), &FrameClock::tick, me->net.get(), &Net::poll);
        frames->start();
        return QTest::qWaitFor([this] { return friend_->signed_in() && me->signed_in(); }, WAIT_MS);
    }
    // The player asks the friend, who accepts; true once the friend sees the player online.
    bool befriend() {
        const QString account = me->net->account();
        me->net->send({{"t", "friend_request"}, {"to", friend_->net->account()}});
        if (!QTest::qWaitFor([&] { return friend_->got(QStringLiteral("friend_req"), account); }, WAIT_MS))
            return false;
        friend_->net->send({{"t", "friend_respond"}, {"from", account}, {"accept", true}});
        return QTest::qWaitFor([&] { return friend_->entry(account).value("online").toBool(); }, WAIT_MS);
    }
};

// The services the sheet needs besides Net, and the stand-in shell.
struct Stage {
    QTemporaryDir log_dir;
    Log log{log_dir.path()};
    Loc loc;
    Mixer mixer;
    Sound sound{mixer, true, {}};
    UrlCatcher urls;
    FakeShell shell;
    Stage() {
        loc.set_lang_silently(QStringLiteral("en"));
        shell.show();
    }
    bool press(const QString& name) {
        const QList<QPushButton*> all = shell.findChildren<QPushButton*>(name);
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (!(*it)->isVisible()) continue;
            (*it)->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            return true;
        }
        return false;
    }
};

AccountSheet* open_sheet(Stage& stage, const QString& section) {
    auto* sheet = new AccountSheet(section);
    sheet->setParent(stage.shell.screen);
    sheet->setGeometry(stage.shell.screen->rect());
    sheet->show();
    QCoreApplication::processEvents();
    return sheet;
}

} // namespace

class AppServerTest : public QObject {
    Q_OBJECT

private slots:
    void the_privacy_switches_reach_the_server() {
        Pair pair;
        QVERIFY2(pair.start(), qPrintable(pair.server.output()));
        QVERIFY2(pair.befriend(), qPrintable(pair.server.output()));
        Stage stage;
        open_sheet(stage, QStringLiteral("privacy"));
        const QString me = pair.me->net->account();
        Player& other = *pair.friend_;

        QVERIFY(stage.press(QStringLiteral("show_online")));
        QTRY_VERIFY_WITH_TIMEOUT(!other.entry(me).value("online").toBool(true), WAIT_MS);
        QVERIFY(stage.press(QStringLiteral("show_online")));
        QTRY_VERIFY_WITH_TIMEOUT(other.entry(me).value("online").toBool(), WAIT_MS);

        // Joining directly shows for a player in a room: off, friends must ask.
        pair.me->net->send({{"t", "quick"}});
        QTRY_VERIFY_WITH_TIMEOUT(Msg::str(other.entry(me), u"join") == QLatin1String("direct"), WAIT_MS);
        QVERIFY(stage.press(QStringLiteral("allow_join")));
        QTRY_VERIFY_WITH_TIMEOUT(Msg::str(other.entry(me), u"join") == QLatin1String("ask"), WAIT_MS);
        QVERIFY(!pair.me->net->allow_join());
        QVERIFY(pair.me->net->show_online());
    }

    void signing_out_leaves_the_old_account_offline_and_signs_in_a_new_one() {
        Pair pair;
        QVERIFY2(pair.start(), qPrintable(pair.server.output()));
        QVERIFY2(pair.befriend(), qPrintable(pair.server.output()));
        Stage stage;
        open_sheet(stage, QStringLiteral("account"));
        Net& net = *pair.me->net;
        Player& other = *pair.friend_;
        const QString old_account = net.account();

        QVERIFY(stage.press(QStringLiteral("sign_out")));
        QVERIFY(stage.press(QStringLiteral("confirm_go")));
        QCOMPARE(stage.shell.profile_shown, 1);
        // The old account's connection is gone: its friend sees it offline.
        QTRY_VERIFY_WITH_TIMEOUT(!other.entry(old_account).value("online").toBool(true), WAIT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(net.connected(), WAIT_MS);
        QVERIFY(net.friends().isEmpty());

        // The profile set-up signs the new identity in: the server knows it as another account.
        pair.me->seen.clear();
        net.set_profile_done(true);
        net.sign_in();
        QTRY_VERIFY_WITH_TIMEOUT(pair.me->signed_in(), WAIT_MS);
        QVERIFY(net.account() != old_account);
        net.send({{"t", "friend_request"}, {"to", other.net->account()}});
        QTRY_VERIFY_WITH_TIMEOUT(other.got(QStringLiteral("friend_req"), net.account()), WAIT_MS);
    }

    void a_deleted_account_is_forgotten_by_the_server() {
        Pair pair;
        QVERIFY2(pair.start(), qPrintable(pair.server.output()));
        QVERIFY2(pair.befriend(), qPrintable(pair.server.output()));
        Stage stage;
        AccountSheet* sheet = open_sheet(stage, QStringLiteral("account"));
        Net& net = *pair.me->net;
        const QString old_account = net.account();

        QVERIFY(stage.press(QStringLiteral("delete_account")));
        QVERIFY(stage.press(QStringLiteral("confirm_go")));
        QVERIFY(stage.press(QStringLiteral("confirm_go")));
        QCOMPARE(sheet->status(), stage.loc.t(QStringLiteral("deleting")));
        QTRY_VERIFY_WITH_TIMEOUT(net.account() != old_account, WAIT_MS);
        QVERIFY(!net.profile_done());
        // The friend's list no longer names it.
        QTRY_VERIFY_WITH_TIMEOUT(pair.friend_->entry(old_account).isEmpty(), WAIT_MS);
    }
};

QTEST_MAIN(AppServerTest)
#include "app_server_test.moc"
