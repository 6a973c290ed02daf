// The welcome screen's and the account sheet's requests against the real game server on 127.0.0.1:
// the Google link with tokens from a fake issuer, the privacy switches, signing out and deleting
// the account, seen from a friend's client.
#include "app_rig.h"
#include "fake_issuer.h"
#include "services/real_environment.h"

#include "app/account_sheet.h"
#include "app/switch_toggle.h"
#include "app/welcome_screen.h"
#include "net/frame_clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

constexpr int WAIT_MS = 20000;

// The server program on a port it chooses, with its own data, without bots, taking Google
// sign-ins from the fake issuer.
class Server {
public:
    explicit Server(const gt::testing::FakeIssuer& issuer) {
        QFile config(data_.filePath(QStringLiteral("server.cfg")));
        if (config.open(QIODevice::WriteOnly))
            config.write(QStringLiteral("google_client_id = %1\ngoogle_keys_url = %2\ngoogle_issuers = %3\n")
                             .arg(gt::testing::FAKE_CLIENT_ID, QString::fromStdString(issuer.keys_url()),
                                  gt::testing::FAKE_ISSUER)
                             .toUtf8());
        config.close();
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(qEnvironmentVariable("GLOAMTIDE_SERVER"),
                       {"--listen", "127.0.0.1:0", "--data", data_.path(), "--no-bots", "--threads", "2", "--config",
                        config.fileName()});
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

    QList<QUrl> browsed;

    Player(int port, const std::shared_ptr<MonoClock>& clock, const QString& name, bool profile_done = true) {
        NetEnvironment env = real_environment(dir, clock, port);
        env.current_lang = [] { return QStringLiteral("en"); };
        env.open_browser = [this](const QUrl& url) { browsed << url; };
        net = std::make_unique<Net>(std::move(env));
        net->set_player_name(name);
        net->set_gender(QStringLiteral("f"));
        net->set_country(QStringLiteral("JO"));
        net->set_avatar(2);
        net->set_profile_done(profile_done);
        QObject::connect(net.get(), &Net::message, [this](const QJsonObject& m) { seen << m; });
        net->connect_to_server();
    }
    bool signed_in() const { return got(QStringLiteral("me")); }
    // The friend entry for an account, empty when the list has none.
    QJsonObject entry(const QString& account) const {
        for (const QJsonValue& v : net->friends())
            if (Msg::str(v.toObject(), u"id") == account) return v.toObject();
        return {};
    }
    bool got(const QString& type) const {
        for (const QJsonObject& m : seen)
            if (Msg::type(m) == type) return true;
        return false;
    }
    bool got(const QString& type, const QString& from_account) const {
        for (const QJsonObject& m : seen)
            if (Msg::type(m) == type && Msg::str(Msg::object(m, u"from"), u"id") == from_account) return true;
        return false;
    }
};

// A friend (made first) and the player whose account sheet is used (Net's instance).
struct Pair {
    gt::testing::FakeIssuer issuer;
    Server server{issuer};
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

// What the sign-in page posts once Google has answered: the link's nonce and the ID token.
int post_sign_in(int port, const QString& nonce, const std::string& token) {
    QNetworkAccessManager http;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/signin").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = http.post(request, "n=" + nonce.toLatin1() + "&credential=" + QByteArray::fromStdString(token));
    const bool answered = QTest::qWaitFor([reply] { return reply->isFinished(); }, WAIT_MS);
    const int status = answered ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    reply->deleteLater();
    return status;
}

// A first-time player on the welcome screen presses the Google button and finishes on the page.
// Returns the link's nonce, or "" when the page was not opened.
QString sign_in_with_google(Stage& stage, Player& player, gt::testing::FakeIssuer& issuer, int port,
                            const std::string& subject) {
    auto* welcome = new WelcomeScreen(stage.shell.screen);
    welcome->setGeometry(stage.shell.screen->rect());
    welcome->show();
    if (!stage.press(QStringLiteral("google"))) return {};
    if (welcome->status() != stage.loc.t(QStringLiteral("google_opened"))) return {};
    if (!QTest::qWaitFor([&] { return !player.browsed.isEmpty(); }, WAIT_MS)) return {};
    const QUrl page = player.browsed.takeFirst();
    if (page.toString(QUrl::RemoveQuery) != Net::SIGN_IN_PAGE) return {};
    const QString nonce = QUrlQuery(page).queryItemValue(QStringLiteral("n"));
    // The server holds the link once what was sent after it has been answered.
    player.seen.clear();
    player.net->send({{"t", "no_such_type"}});
    if (!QTest::qWaitFor([&] { return player.got(QStringLiteral("error")); }, WAIT_MS)) return {};
    if (post_sign_in(port, nonce, issuer.token(issuer.claims(nonce.toStdString(), subject))) != 200) return {};
    delete welcome;
    return nonce;
}

} // namespace

class AppServerTest : public QObject {
    Q_OBJECT

private slots:
    void google_links_a_first_time_player_and_restores_the_account_on_another_device() {
        gt::testing::FakeIssuer issuer;
        Server server(issuer);
        QTRY_VERIFY_WITH_TIMEOUT(server.port() > 0, WAIT_MS);
        auto clock = std::make_shared<SteadyClock>();
        FrameClock frames(*clock);
        frames.start();
        Stage stage;
        QString linked_account;
        {
            Player first(server.port(), clock, QStringLiteral("Layla"), false);
            connect(&frames, &FrameClock::tick, first.net.get(), &Net::poll);
            QTRY_VERIFY_WITH_TIMEOUT(first.got(QStringLiteral("welcome")), WAIT_MS);
            QVERIFY2(!sign_in_with_google(stage, first, issuer, server.port(), "google-7").isEmpty(),
                     qPrintable(server.output()));
            QTRY_VERIFY_WITH_TIMEOUT(first.got(QStringLiteral("linked")), WAIT_MS);
            QVERIFY(first.net->google_linked());
            linked_account = first.net->account();
        }
        // Another device: a fresh identity signs in with the same Google account and gets it back.
        Player second(server.port(), clock, QStringLiteral("Fresh"), false);
        connect(&frames, &FrameClock::tick, second.net.get(), &Net::poll);
        QTRY_VERIFY_WITH_TIMEOUT(second.got(QStringLiteral("welcome")), WAIT_MS);
        QVERIFY(second.net->account() != linked_account);
        QVERIFY2(!sign_in_with_google(stage, second, issuer, server.port(), "google-7").isEmpty(),
                 qPrintable(server.output()));
        QTRY_VERIFY_WITH_TIMEOUT(second.got(QStringLiteral("account_restore")), WAIT_MS);
        QCOMPARE(second.net->account(), linked_account);
        QVERIFY(second.net->profile_done());
        QTRY_COMPARE_WITH_TIMEOUT(second.net->player_name(), QStringLiteral("Layla"), WAIT_MS);
    }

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
