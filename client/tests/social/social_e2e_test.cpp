// The profile set-up in the real client against the real server, driven like a person: the guest
// path to a finished profile, and a profile with a photo that another player then receives.
#include "app/shell.h"
#include "loc/strings.h"
#include "media/photos.h"
#include "net/message.h"
#include "net/net.h"
#include "social/chat_sheet.h"
#include "social/friends_sheet.h"
#include "social/photo_crop.h"
#include "social/profile_setup.h"
#include "support/app_driver.h"
#include "support/scripted_player.h"
#include "ui/avatar.h"

#include <QBuffer>
#include <QImageWriter>
#include <QJsonDocument>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using gt::Photos;

namespace {

constexpr int WAIT_MS = AppDriver::TIMEOUT_MS;

QJsonObject result_for(const QJsonObject& search, const QString& account) {
    for (const QJsonValue& v : Msg::list(search, u"results"))
        if (Msg::str(v.toObject(), u"id") == account) return v.toObject();
    return {};
}

// Guest on the welcome screen, then on to the profile set-up, filled in: name, portrait, country.
bool fill_profile(AppDriver& app, const QString& name) {
    if (!app.wait_screen(Screen::Kind::Welcome) || !app.click(QStringLiteral("guest"))) return false;
    if (!app.wait_screen(Screen::Kind::Profile)) return false;
    return app.type(QStringLiteral("name"), name) && app.click(QStringLiteral("portrait_4")) &&
           app.click(QStringLiteral("country")) && app.type(QStringLiteral("country_search"), QStringLiteral("Jordan")) &&
           app.click(QStringLiteral("country_jo"));
}

QString picture_file(const QTemporaryDir& dir) {
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(QColor(0x2a, 0x4d, 0x8f));
    QPainter(&image).fillRect(300, 150, 300, 300, Qt::yellow);
    const QString path = dir.path() + QStringLiteral("/me.jpg");
    QImageWriter(path, "jpeg").write(image);
    return path;
}

QJsonObject friend_entry(const Net& net, const QString& account) {
    for (const QJsonValue& v : net.friends())
        if (Msg::str(v.toObject(), u"id") == account) return v.toObject();
    return {};
}

int tag_of(ScriptedPlayer& player) {
    for (const QJsonObject& m : player.received())
        if (Msg::type(m) == QLatin1String("me")) return int(Msg::integer(m, u"tag"));
    return 0;
}

QByteArray small_jpeg() {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

// The stored message's row shows a picture.
bool shows_picture(QWidget* row) {
    if (!row) return false;
    for (QLabel* label : row->findChildren<QLabel*>())
        if (!label->pixmap().isNull()) return true;
    return false;
}

QString mark_of(QWidget* row) {
    auto* mark = row ? row->findChild<QLabel*>(QStringLiteral("mark")) : nullptr;
    return mark ? mark->text() : QString();
}

// A player whose profile is done, against a server without practice players.
AppDriver::Options player_with_a_profile() {
    AppDriver::Options options;
    options.profile_done = true;
    options.bots = false;
    return options;
}

// The server runs, the player is on the home screen and signed in (the tag has come).
bool at_home_with_a_tag(AppDriver& app) {
    return app.server().running() && app.wait_screen(Screen::Kind::Home) &&
           app.wait([&] { return app.net().my_tag() > 0; });
}

// The player finds Samir by his code on the add tab and asks; Samir accepts; the friends tab
// then lists him. The player is on the home screen's friends tab when this starts.
bool befriend_by_code(AppDriver& app, ScriptedPlayer& samir) {
    const QString code = QStringLiteral("Samir#%1").arg(tag_of(samir));
    if (!app.click(QStringLiteral("add_tab")) || !app.type(QStringLiteral("friend_search"), code)) return false;
    if (!app.click(QStringLiteral("add_") + samir.account())) return false;
    if (samir.wait_for("friend_req", WAIT_MS).isEmpty()) return false;
    samir.send({{"t", "friend_respond"}, {"from", app.net().account()}, {"accept", true}});
    if (!app.wait([&] { return Msg::str(friend_entry(app.net(), samir.account()), u"status") == "friend"; })) return false;
    return app.click(QStringLiteral("friends_tab")) && app.wait_for(QStringLiteral("row_") + samir.account());
}

// Samir asks, the player accepts, and the player opens the chat with him from the friends tab; true
// once its first (empty) page has come.
bool chat_with_a_new_friend(AppDriver& app, ScriptedPlayer& samir) {
    samir.send({{"t", "friend_request"}, {"to", app.net().account()}});
    if (!app.wait([&] { return !friend_entry(app.net(), samir.account()).isEmpty(); })) return false;
    app.net().send({{"t", "friend_respond"}, {"from", samir.account()}, {"accept", true}});
    if (!app.wait([&] { return Msg::str(friend_entry(app.net(), samir.account()), u"status") == "friend"; })) return false;
    if (!app.click(QStringLiteral("tab_friends"))) return false;
    // The list redraws as the server's answers come in: a button freed under the finger is pressed again.
    if (!app.wait([&] {
            return app.window().findChild<ChatSheet*>() || (app.click(QStringLiteral("chat_") + samir.account(), 2000) && false);
        }))
        return false;
    return app.wait([&] {
        auto* notice = qobject_cast<QLabel*>(app.find(QStringLiteral("chat_notice")));
        return notice && notice->text() == Loc::instance().t(QStringLiteral("say_hello"));
    });
}

// How many times Samir has heard that this account read his messages.
int reads_by(ScriptedPlayer& samir, const QString& reader) {
    int n = 0;
    for (const QJsonObject& m : samir.received())
        if (Msg::type(m) == QLatin1String("msg_read") && Msg::str(m, u"by") == reader) ++n;
    return n;
}

} // namespace

class SocialEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void a_guest_makes_a_profile_that_the_server_then_shows_to_others() {
        AppDriver::Options options;
        options.bots = false;
        AppDriver app(options);
        QVERIFY2(app.server().running(), qPrintable(app.server().output()));
        QVERIFY2(fill_profile(app, QStringLiteral("Nadia")), qPrintable(app.log_lines().join('\n')));
        QVERIFY(app.click(QStringLiteral("save")));
        QVERIFY2(app.wait_screen(Screen::Kind::Home), qPrintable(app.log_lines().join('\n')));
        QVERIFY(app.net().profile_done());
        QCOMPARE(app.net().gender(), QString("f"));
        QCOMPARE(app.net().avatar(), 4);
        QVERIFY(app.wait([&] { return app.net().my_tag() > 0; }));

        ScriptedPlayer samir(app.server().url(), QStringLiteral("Samir"));
        QVERIFY(samir.sign_in(WAIT_MS));
        const QString account = app.net().account();
        samir.send({{"t", "search"}, {"q", QStringLiteral("Nadia#%1").arg(app.net().my_tag())}});
        const QJsonObject found = result_for(
            samir.wait_for("search", WAIT_MS, [&](const QJsonObject& m) { return !result_for(m, account).isEmpty(); }),
            account);
        QCOMPARE(Msg::str(found, u"name"), QString("Nadia"));
        QCOMPARE(Msg::str(found, u"country"), QString("jo"));
    }

    void a_profile_made_with_a_photo_sends_it_after_the_sign_in_and_others_receive_it() {
        AppDriver::Options options;
        options.bots = false;
        AppDriver app(options);
        QVERIFY2(app.server().running(), qPrintable(app.server().output()));
        QVERIFY2(fill_profile(app, QStringLiteral("Karim")), qPrintable(app.log_lines().join('\n')));
        // The file picker is the platform's; the screen takes over from the picked path.
        QTemporaryDir dir;
        auto* screen = qobject_cast<ProfileSetup*>(app.shell().current());
        QVERIFY(screen);
        screen->use_picked_file(picture_file(dir));
        QVERIFY(app.click(QStringLiteral("use_photo")));
        QVERIFY(app.wait([&] { return screen->preview()->has_photo(); }));
        QVERIFY(app.click(QStringLiteral("gender_m")));
        QVERIFY(app.click(QStringLiteral("save")));
        QVERIFY2(app.wait([&] { return !app.net().my_photo().isEmpty(); }), qPrintable(app.log_lines().join('\n')));
        QVERIFY(app.net().pending_photo().isEmpty());

        ScriptedPlayer samir(app.server().url(), QStringLiteral("Samir"));
        QVERIFY(samir.sign_in(WAIT_MS));
        samir.send({{"t", "photo_get"}, {"account", app.net().account()}});
        const QJsonObject photo = samir.wait_for("photo", WAIT_MS);
        QCOMPARE(Msg::str(photo, u"ver"), app.net().my_photo());
        const QImage received = Photos::load_image(QByteArray::fromBase64(Msg::str(photo, u"data").toLatin1()));
        QCOMPARE(received.size(), QSize(256, 256));
    }

    void a_friend_found_by_code_accepts_and_the_player_joins_their_room_from_the_friends_tab() {
        AppDriver app(player_with_a_profile());
        QVERIFY2(at_home_with_a_tag(app), qPrintable(app.server().output() + app.log_lines().join('\n')));
        QVERIFY(app.click(QStringLiteral("tab_friends")));
        QVERIFY(app.wait_for(QStringLiteral("friend_code")));

        ScriptedPlayer samir(app.server().url(), QStringLiteral("Samir"));
        QVERIFY(samir.sign_in(WAIT_MS));
        QVERIFY2(befriend_by_code(app, samir), qPrintable(app.log_lines().join('\n')));

        // Samir opens a private room; the player's friends list shows it and the player joins.
        samir.send({{"t", "create"}, {"isPublic", false}, {"name", "Samir"}, {"lang", "en"}});
        const QString room = Msg::str(samir.wait_for("room", WAIT_MS), u"code");
        QCOMPARE(room.size(), 4);
        QVERIFY(app.wait([&] { return Msg::str(friend_entry(app.net(), samir.account()), u"join") == "direct"; }));
        QVERIFY2(app.click(QStringLiteral("join_") + samir.account()), qPrintable(app.log_lines().join('\n')));
        QVERIFY(app.wait([&] { return Msg::str(app.net().room(), u"code") == room; }));
        QVERIFY(app.wait_screen(Screen::Kind::Lobby));
    }

    // Typed key by key with no Enter, twice over: the server is never asked faster than it takes, so
    // no refusal comes back, and the code typed last finds the player.
    void a_friend_code_typed_key_by_key_finds_the_player_without_a_refusal() {
        AppDriver app(player_with_a_profile());
        QVERIFY2(at_home_with_a_tag(app), qPrintable(app.server().output() + app.log_lines().join('\n')));
        QStringList errors;
        QObject::connect(&app.net(), &Net::message, &app.shell(), [&](const QJsonObject& m) {
            if (Msg::type(m) == QLatin1String("error")) errors << Msg::str(m, u"code");
        });
        ScriptedPlayer samir(app.server().url(), QStringLiteral("Samir"));
        QVERIFY(samir.sign_in(WAIT_MS));
        ScriptedPlayer sami(app.server().url(), QStringLiteral("Sami"));
        QVERIFY(sami.sign_in(WAIT_MS));
        QVERIFY(app.click(QStringLiteral("tab_friends")));
        QVERIFY(app.wait_for(QStringLiteral("friend_code")));
        // The tabs are rebuilt as the list comes in: a button freed under the finger is pressed again.
        QVERIFY(app.wait([&] {
            auto* sheet = app.window().findChild<FriendsSheet*>();
            return (sheet && sheet->current_tab() == QLatin1String("add")) || (app.click(QStringLiteral("add_tab"), 2000) && false);
        }));
        QVERIFY(app.type(QStringLiteral("friend_search"), QStringLiteral("Sami#%1").arg(tag_of(sami))));
        QVERIFY2(app.wait_for(QStringLiteral("add_") + sami.account()), qPrintable(errors.join(' ')));
        auto* field = qobject_cast<QLineEdit*>(app.find(QStringLiteral("friend_search")));
        QVERIFY(field);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("Samir#%1").arg(tag_of(samir)));
        QVERIFY2(app.wait([&] { return app.find(QStringLiteral("add_") + samir.account()) &&
                                       !app.find(QStringLiteral("add_") + sami.account()); }),
                 qPrintable(errors.join(' ')));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(' ')));
    }

    void a_blocked_friend_leaves_the_list_and_can_no_longer_write() {
        AppDriver app(player_with_a_profile());
        QVERIFY2(at_home_with_a_tag(app), qPrintable(app.server().output() + app.log_lines().join('\n')));
        QVERIFY(app.click(QStringLiteral("tab_friends")));
        ScriptedPlayer samir(app.server().url(), QStringLiteral("Samir"));
        QVERIFY(samir.sign_in(WAIT_MS));
        QVERIFY2(befriend_by_code(app, samir), qPrintable(app.log_lines().join('\n')));

        // The row's actions card: block.
        QVERIFY(app.click(QStringLiteral("more_") + samir.account()));
        QVERIFY(app.click(QStringLiteral("action_block")));
        QVERIFY(app.click(QStringLiteral("confirm_go")));
        QVERIFY(app.wait([&] {
            for (const QJsonValue& v : app.net().blocked())
                if (Msg::str(v.toObject(), u"id") == samir.account()) return true;
            return false;
        }));
        QVERIFY(app.wait([&] { return Msg::str(friend_entry(app.net(), samir.account()), u"status") != "friend"; }));
        // What Samir writes now is refused.
        samir.send({{"t", "msg_send"}, {"to", app.net().account()}, {"body", "still there?"}, {"ref", "r1"}});
        const QJsonObject refused = samir.wait_for("error", WAIT_MS, [](const QJsonObject& m) {
            const QString code = Msg::str(m, u"code");
            return code == "blocked" || code == "not_friends";
        });
        QVERIFY2(!refused.isEmpty(), "Samir's message to the player who blocked him is refused");
    }

    // Both chats open: what each writes is read as it lands, and the writer's mark turns while the
    // chat stays open. The player's client and Samir (who answers a message the way a client with
    // the chat on screen does) each see the other's read at once.
    void read_marks_change_live_while_the_chats_are_open() {
        AppDriver app(player_with_a_profile());
        QVERIFY2(at_home_with_a_tag(app), qPrintable(app.server().output() + app.log_lines().join('\n')));
        ScriptedPlayer samir(app.server().url(), QStringLiteral("Samir"));
        QVERIFY(samir.sign_in(WAIT_MS));
        QVERIFY2(chat_with_a_new_friend(app, samir), qPrintable(app.log_lines().join('\n')));
        const auto reads = [&] { return reads_by(samir, app.net().account()); };
        // Samir writes into the player's open chat: read there and then.
        const int before = reads();
        samir.send({{"t", "msg_send"}, {"to", app.net().account()}, {"body", "are you there?"}, {"ref", "s1"}});
        const qint64 theirs = Msg::integer(Msg::object(samir.wait_for("msg", WAIT_MS, [](const QJsonObject& m) {
                                               return Msg::str(m, u"ref") == QLatin1String("s1");
                                           }), u"m"), u"id");
        QVERIFY(theirs > 0);
        QVERIFY(app.wait_for(QStringLiteral("message_%1").arg(theirs)));
        QVERIFY2(app.wait([&] { return reads() > before; }), "Samir hears that the player read his message");
        QCOMPARE(Msg::integer(friend_entry(app.net(), samir.account()), u"unread"), 0);

        // The player answers; Samir's chat is open, so he reads it as it lands.
        QVERIFY(app.type(QStringLiteral("chat_field"), QStringLiteral("yes, here")));
        QVERIFY(app.click(QStringLiteral("chat_send")));
        const QJsonObject got = samir.wait_for("msg", WAIT_MS, [](const QJsonObject& m) {
            return Msg::str(Msg::object(m, u"m"), u"body") == QLatin1String("yes, here");
        });
        const qint64 mine = Msg::integer(Msg::object(got, u"m"), u"id");
        QVERIFY(mine > 0);
        QVERIFY(app.wait([&] { return mark_of(app.find(QStringLiteral("message_%1").arg(mine))) == QStringLiteral("✓"); }));
        samir.send({{"t", "msg_seen"}, {"with", app.net().account()}});
        QVERIFY2(app.wait([&] { return mark_of(app.find(QStringLiteral("message_%1").arg(mine))) == QStringLiteral("✓✓"); }),
                 qPrintable(mark_of(app.find(QStringLiteral("message_%1").arg(mine)))));
    }

    // Minimised with the chat open, the chat stays the open one: Samir's message raises no banner and
    // counts as nothing unread; it is read once the window is back, and Samir hears so then.
    void a_chat_left_open_in_a_minimised_window_reads_what_came_once_restored() {
        AppDriver app(player_with_a_profile());
        QVERIFY2(at_home_with_a_tag(app), qPrintable(app.server().output() + app.log_lines().join('\n')));
        ScriptedPlayer samir(app.server().url(), QStringLiteral("Samir"));
        QVERIFY(samir.sign_in(WAIT_MS));
        QVERIFY2(chat_with_a_new_friend(app, samir), qPrintable(app.log_lines().join('\n')));
        app.window().setWindowState(Qt::WindowMinimized);
        QVERIFY(app.wait([&] { return app.window().isMinimized(); }));
        const int before = reads_by(samir, app.net().account());
        samir.send({{"t", "msg_send"}, {"to", app.net().account()}, {"body", "still there?"}, {"ref", "s1"}});
        const qint64 id = Msg::integer(Msg::object(samir.wait_for("msg", WAIT_MS, [](const QJsonObject& m) {
                                           return Msg::str(m, u"ref") == QLatin1String("s1");
                                       }), u"m"), u"id");
        QVERIFY(id > 0);
        QVERIFY(app.wait([&] { return app.window().findChild<QWidget*>(QStringLiteral("message_%1").arg(id)); }));
        QCOMPARE(reads_by(samir, app.net().account()), before);
        app.window().setWindowState(Qt::WindowNoState);
        QVERIFY2(app.wait([&] { return reads_by(samir, app.net().account()) > before; }),
                 "Samir hears of the read once the window is back");
        QCOMPARE(app.net().open_chat(), samir.account());
        QCOMPARE(Msg::integer(friend_entry(app.net(), samir.account()), u"unread"), 0);
        QVERIFY(!app.window().findChild<QWidget*>(QStringLiteral("message_banner")));
    }

    void messages_and_pictures_go_each_way_with_read_marks_and_older_pages() {
        AppDriver app(player_with_a_profile());
        QVERIFY2(at_home_with_a_tag(app), qPrintable(app.server().output() + app.log_lines().join('\n')));
        ScriptedPlayer samir(app.server().url(), QStringLiteral("Samir"));
        QVERIFY(samir.sign_in(WAIT_MS));
        samir.send({{"t", "friend_request"}, {"to", app.net().account()}});
        QVERIFY(app.wait([&] { return !friend_entry(app.net(), samir.account()).isEmpty(); }));
        app.net().send({{"t", "friend_respond"}, {"from", samir.account()}, {"accept", true}});
        QVERIFY(app.wait([&] { return Msg::str(friend_entry(app.net(), samir.account()), u"status") == "friend"; }));

        constexpr int SENT = 44;
        // The server takes ten direct messages at once, then a few a second: each waits for its echo,
        // sent again when the server let it go by.
        for (int i = 1; i <= SENT; ++i) {
            const QString body = QStringLiteral("m%1").arg(i);
            bool stored = false;
            for (int attempt = 0; attempt < 20 && !stored; ++attempt) {
                samir.send({{"t", "msg_send"}, {"to", app.net().account()}, {"body", body}});
                stored = !samir.wait_for("msg", 1500, [&](const QJsonObject& m) {
                                   return Msg::str(Msg::object(m, u"m"), u"body") == body;
                               }).isEmpty();
            }
            QVERIFY2(stored, qPrintable(body));
        }
        QVERIFY2(app.wait([&] { return Msg::integer(friend_entry(app.net(), samir.account()), u"unread") >= SENT; }),
                 qPrintable(QString::number(Msg::integer(friend_entry(app.net(), samir.account()), u"unread")) + " " +
                            QJsonDocument(friend_entry(app.net(), samir.account())).toJson()));

        QVERIFY(app.click(QStringLiteral("tab_friends")));
        // The list redraws as the server's answers come in: a button freed under the finger is pressed again.
        QVERIFY(app.wait([&] {
            return app.window().findChild<ChatSheet*>() || (app.click(QStringLiteral("chat_") + samir.account(), 2000) && false);
        }));
        ChatSheet* chat = nullptr;
        QVERIFY(app.wait([&] { return (chat = app.window().findChild<ChatSheet*>()) && !chat->shown_ids().isEmpty(); }));
        QCOMPARE(app.net().open_chat(), samir.account());
        QVERIFY(!samir.wait_for("msg_read", WAIT_MS).isEmpty());
        // Once the first page has scrolled to its end, scrolled up to the top, as a person would, to
        // reach the older button.
        QVERIFY(app.wait_for(QStringLiteral("older_messages")));
        QScrollBar* bar = chat->findChild<QScrollArea*>()->verticalScrollBar();
        QVERIFY(app.wait([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
        bar->setValue(0);
        QVERIFY(app.click(QStringLiteral("older_messages")));
        QVERIFY2(app.wait([&] { return chat->shown_ids().size() == SENT; }),
                 qPrintable(QStringLiteral("%1 shown in %2 sheets").arg(chat->shown_ids().size()).arg(app.window().findChildren<ChatSheet*>().size())));
        QList<qint64> ids = chat->shown_ids();
        QVERIFY(std::is_sorted(ids.begin(), ids.end()));

        // A message each way, with its marks.
        QVERIFY(app.type(QStringLiteral("chat_field"), QStringLiteral("hello Samir")));
        QVERIFY(app.click(QStringLiteral("chat_send")));
        const QJsonObject got = samir.wait_for("msg", WAIT_MS, [](const QJsonObject& m) {
            return Msg::str(Msg::object(m, u"m"), u"body") == QLatin1String("hello Samir");
        });
        const qint64 mine = Msg::integer(Msg::object(got, u"m"), u"id");
        QVERIFY(mine > 0);
        QVERIFY(app.wait([&] { return mark_of(app.find(QStringLiteral("message_%1").arg(mine))) == QStringLiteral("✓"); }));
        samir.send({{"t", "msg_history"}, {"with", app.net().account()}});
        QVERIFY(app.wait([&] { return mark_of(app.find(QStringLiteral("message_%1").arg(mine))) == QStringLiteral("✓✓"); }));
        samir.send({{"t", "msg_send"}, {"to", app.net().account()}, {"body", "back to you"}});
        QVERIFY(app.wait([&] { return chat->shown_ids().size() == SENT + 2; }));
        QCOMPARE(Msg::integer(friend_entry(app.net(), samir.account()), u"unread"), 0);

        // A picture each way.
        QTemporaryDir dir;
        chat->send_picture_file(picture_file(dir));
        const QJsonObject picture = samir.wait_for("msg", WAIT_MS, [](const QJsonObject& m) {
            return Msg::flag(Msg::object(m, u"m"), u"image");
        });
        QVERIFY(!picture.isEmpty());
        samir.send({{"t", "img_send"}, {"to", app.net().account()}, {"data", QString::fromLatin1(small_jpeg().toBase64())}, {"ref", "s1"}});
        const qint64 theirs = Msg::integer(Msg::object(samir.wait_for("msg", WAIT_MS, [&](const QJsonObject& m) {
                                               const QJsonObject r = Msg::object(m, u"m");
                                               return Msg::flag(r, u"image") && Msg::str(r, u"sender") == samir.account();
                                           }), u"m"), u"id");
        QVERIFY(theirs > 0);
        QVERIFY(app.wait([&] { return shows_picture(app.find(QStringLiteral("message_%1").arg(theirs))); }));
    }
};

QTEST_MAIN(SocialEndToEnd)
#include "social_e2e_test.moc"
