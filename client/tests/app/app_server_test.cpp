// The welcome screen's Google button against the real game server on 127.0.0.1, whose sign-in takes
// tokens from a fake issuer: a first-time link, and the account restored on another device.
#include "app_rig.h"
#include "fake_issuer.h"
#include "services/real_environment.h"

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
                       {"--listen", "127.0.0.1:0", "--data", data_.path(), "--no-bots", "--threads", "2",
                        "--metrics-listen", "off", "--config", config.fileName()});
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

// One client's Net on the real server; the browser it would open is recorded instead.
struct Player {
    QTemporaryDir dir;
    std::unique_ptr<Net> net;
    QList<QJsonObject> seen;
    QList<QUrl> browsed;

    Player(int port, const std::shared_ptr<MonoClock>& clock, const QString& name) {
        NetEnvironment env = real_environment(dir, clock, port);
        env.current_lang = [] { return QStringLiteral("en"); };
        env.open_browser = [this](const QUrl& url) { browsed << url; };
        net = std::make_unique<Net>(std::move(env));
        net->set_player_name(name);
        QObject::connect(net.get(), &Net::message, [this](const QJsonObject& m) { seen << m; });
        net->connect_to_server();
    }
    bool got(const QString& type) const {
        for (const QJsonObject& m : seen)
            if (Msg::type(m) == type) return true;
        return false;
    }
};

// The services the welcome screen needs besides Net, and the stand-in shell.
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

// A post to the sign-in page's form; `status` gets the answer's status (0 when none came).
QByteArray post_form(int port, const QByteArray& body, int& status) {
    QNetworkAccessManager http;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/signin").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = http.post(request, body);
    const bool answered = QTest::qWaitFor([reply] { return reply->isFinished(); }, WAIT_MS);
    status = answered ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    const QByteArray page = answered ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return page;
}

// What the sign-in page posts once Google has answered: the link's nonce, the key from the page's
// address fragment and the ID token. When the Google account belongs to another game account the page
// asks first; the player here is its holder and moves it to this device. Returns the last status.
int post_sign_in(int port, const QUrl& page, const std::string& token) {
    const QByteArray link = "n=" + QUrlQuery(page).queryItemValue(QStringLiteral("n")).toLatin1() + "&k=" +
                            QUrlQuery(page.fragment()).queryItemValue(QStringLiteral("k")).toLatin1();
    int status = 0;
    const QByteArray answer = post_form(port, link + "&credential=" + QByteArray::fromStdString(token), status);
    const auto question = QRegularExpression(R"re(name="c" value="([0-9a-f]{64})")re").match(answer);
    if (status != 200 || !question.hasMatch()) return status;
    post_form(port, link + "&c=" + question.captured(1).toLatin1() + "&answer=move", status);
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
    if (page.toString(QUrl::RemoveQuery | QUrl::RemoveFragment) != Net::SIGN_IN_PAGE) return {};
    const QString nonce = QUrlQuery(page).queryItemValue(QStringLiteral("n"));
    // The server holds the link once what was sent after it has been answered.
    player.seen.clear();
    player.net->send({{"t", "no_such_type"}});
    if (!QTest::qWaitFor([&] { return player.got(QStringLiteral("error")); }, WAIT_MS)) return {};
    if (post_sign_in(port, page, issuer.token(issuer.claims(nonce.toStdString(), subject))) != 200)
        return {};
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
            Player first(server.port(), clock, QStringLiteral("Layla"));
            connect(&frames, &FrameClock::tick, first.net.get(), &Net::poll);
            QTRY_VERIFY_WITH_TIMEOUT(first.got(QStringLiteral("welcome")), WAIT_MS);
            QVERIFY2(!sign_in_with_google(stage, first, issuer, server.port(), "google-7").isEmpty(),
                     qPrintable(server.output()));
            QTRY_VERIFY_WITH_TIMEOUT(first.got(QStringLiteral("linked")), WAIT_MS);
            QVERIFY(first.net->google_linked());
            linked_account = first.net->account();
        }
        // Another device: a fresh identity signs in with the same Google account and gets it back.
        Player second(server.port(), clock, QStringLiteral("Fresh"));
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
};

QTEST_MAIN(AppServerTest)
#include "app_server_test.moc"
