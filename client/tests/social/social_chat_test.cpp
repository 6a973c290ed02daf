// Direct chat: the pending sends through time-out and retry on the frame clock, message times,
// the pictures sent, and the sheet's history, marks, reports and hidden content.
#include "app/app_rig.h"

#include "media/photos.h"
#include "media/picture_decoding.h"
#include "net/message.h"
#include "social/chat_sends.h"
#include "social/chat_sheet.h"
#include "ui/animation_clock.h"
#include "ui/ui.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <cmath>
#include <ctime>

using gt::Photos;
namespace pictures = gt::pictures;

namespace {

// Builds a message as the tests' server would send it. Each record has the same created_at, so
// tests that need an order must tell messages apart by id.
QJsonObject record(qint64 id, const QString& sender, const QString& receiver, const QString& body, bool read = false) {
    return {{"id", id}, {"sender", sender}, {"receiver", receiver}, {"body", body}, {"created_at", "2024-05-01T21:30:00Z"}, {"read", read}};
}

// Undoes the sRGB curve of each channel, then weighs green most and blue least. The weights add up
// to 1, so black gives 0 and white gives 1.
double luminance(const QColor& c) {
    const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// The contrast ratio of two colours, as accessibility guidelines measure it (1 to 21).
double contrast(const QColor& a, const QColor& b) {
    // The lighter colour always goes on top of the fraction, so the order of the arguments does
    // not matter. White on black gives 1.05 / 0.05 = 21, and equal colours give 1.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Plain alpha blending per channel: at alpha 0.9 the result is nine tenths top and one tenth
// below. The alpha the two colours carry themselves is ignored and the result is opaque.
QColor over(const QColor& top, double alpha, const QColor& below) {
    return QColor::fromRgbF(float(top.redF() * alpha + below.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + below.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + below.blueF() * (1 - alpha)));
}

// What a mark is read against: its own fill when it has one, else the player's bubble (the accent
// at 90% over the sheet's paper, light or dark).
double worst_contrast(QLabel* mark) {
    // Polishing gives the label its final palette; colours read before that could be the defaults
    // instead of the ones the player sees.
    mark->ensurePolished();
    const QColor ink = mark->palette().color(QPalette::WindowText);
    if (mark->autoFillBackground()) return contrast(ink, mark->palette().color(QPalette::Window));
    // Takes the lower ratio of the two themes, so a mark passes a threshold only if it is readable
    // in both.
    return std::min(contrast(ink, over(gt::ui::UI::ACCENT, 0.9, gt::ui::UI::CARD)),
                    contrast(ink, over(gt::ui::UI::ACCENT, 0.9, gt::ui::UI::GLASS_LIGHT)));
}

// Changes the zone for the whole process. The C library may go on using the old rules until
// tzset() reads TZ again, so the two calls belong together.
void set_zone(const char* tz) {
    qputenv("TZ", tz);
    tzset();
}

} // namespace

// Each test plays the server: rig->say() delivers a message to the client, last() looks up what
// the client sent, and the widgets are found by object name. AppRig::settle() comes between an
// action and a check on the widgets. init() and cleanup() give each test its own rig, so no
// friends, messages or open chat carry over; only the animation clock is shared.
class ChatTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppRig> rig;
    // Built from the rig's net and clock, so it is declared after the rig and is destroyed before
    // it.
    std::unique_ptr<Photos> photos;
    const QString friend_id = QStringLiteral("acc-f1");

    // Asked of the current rig each time, because init() replaces the rig for each test.
    QString me() { return rig->net().account(); }
    ChatSheet* open() {
        auto* sheet = new ChatSheet({{"id", friend_id}, {"name", "Sara"}, {"status", "friend"}, {"country", "sa"}});
        Sheet::show_over(sheet, rig->screen());
        AppRig::settle();
        return sheet;
    }
    // Walks from the newest message back and returns the first of the type. An empty object means
    // that none was sent, which some tests check for. The list is held in a local so that both
    // iterators belong to the same one.
    QJsonObject last(const QString& type) {
        const auto sent = rig->net_rig.sent();
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (Msg::type(*it) == type) return *it;
        return {};
    }
    // Moves the shared clock on in half-second ticks without real waiting: frames(19.0) makes 38
    // ticks. A length that is not a multiple of 0.5 is rounded up to the next tick.
    void frames(double seconds) {
        for (double t = 0; t < seconds; t += 0.5)
            gt::ui::AnimationClock::shared().tick(0, 0.5);
        AppRig::settle();
    }
    // A missing row or mark gives an empty string, so a comparison with the expected mark fails
    // cleanly instead of following a null pointer.
    QString mark_of(QWidget* row) {
        auto* mark = row ? row->findChild<QLabel*>("mark") : nullptr;
        return mark ? mark->text() : QString();
    }
    // Answers as the server does with one page. A before of 0 stands for the newest page, another
    // value for the page older than that id; more tells whether still older messages exist.
    void history(const QJsonArray& messages, qint64 before = 0, bool more = false) {
        rig->say({{"t", "history"}, {"with", friend_id}, {"messages", messages}, {"before", before}, {"more", more}});
        AppRig::settle();
    }

private slots:
    // Runs once ahead of all tests, since the clock outlives the rigs.
    void initTestCase() { gt::ui::AnimationClock::shared().install_once(); }
    void init() {
        rig = std::make_unique<AppRig>();
        photos = std::make_unique<Photos>(rig->net(), QString(), rig->net_rig.clock);
    }
    void cleanup() {
        // The reverse of init(): photos was built on the rig's net and clock, so it goes first.
        photos.reset();
        rig.reset();
    }

    void a_pending_send_fails_after_the_time_out_and_a_retry_keeps_its_reference() {
        PendingSends sends;
        QJsonObject payload{{"t", "msg_send"}, {"body", "hi"}};
        // add() also writes the new reference into the payload passed to it. The reference joins
        // the time of the send and a running number: time 52731 and the first send give r52731_1.
        const QString ref = sends.add(payload, 52731);
        QCOMPARE(ref, QString("r52731_1"));
        QCOMPARE(payload.value("ref").toString(), ref);
        // The limit is exclusive: at exactly 20000 ms the send is still pending, and one
        // millisecond later it has expired.
        QVERIFY(sends.expire(52731 + 20000).isEmpty());
        QCOMPARE(sends.expire(52731 + 20001), QStringList{ref});
        QVERIFY(sends.failed(ref));
        // A send fails only once: a second fail() returns false, and expire() does not report it
        // again however late it is called.
        QVERIFY(!sends.fail(ref));
        QVERIFY(sends.expire(99999999).isEmpty());
        // The retry is pending again under its old reference, so a late answer to the first
        // attempt still matches it.
        QCOMPARE(sends.retry(ref, 90000).value("ref").toString(), ref);
        QVERIFY(!sends.failed(ref));
        QJsonObject second{{"t", "msg_send"}};
        // The number is 2, so the retry did not use one up.
        QCOMPARE(sends.add(second, 90001), QString("r90001_2"));
    }

    void message_times_follow_the_local_zone_rules() {
        const QByteArray saved = qgetenv("TZ");
        // The sign in Etc zone names is reversed, so GMT-3 lies ahead of UTC: 21:30 plus three
        // hours is 00:30 on the next day.
        set_zone("Etc/GMT-3"); // three hours east of UTC
        QCOMPARE(chat_text::local_clock("2024-05-01T21:30:00Z"), QString("00:30"));
        set_zone("Europe/Berlin");
        // The same zone has two offsets: in January Berlin is one hour ahead, so 12:00 becomes
        // 13:00; in July it is two, so 12:00 becomes 14:00. Fractions of a second are accepted,
        // and a time without the Z is still taken as UTC.
        QCOMPARE(chat_text::local_clock("2024-01-15T12:00:00.000Z"), QString("13:00"));
        QCOMPARE(chat_text::local_clock("2024-07-15T12:00:00"), QString("14:00"));
        // With no time given, the clock shows the present moment.
        QCOMPARE(chat_text::local_clock(""), QDateTime::currentDateTime().toString("HH:mm"));
        // An unset TZ and an empty one mean different things to the C library, so a variable that
        // was not there is removed rather than set to nothing.
        saved.isEmpty() ? qunsetenv("TZ") : qputenv("TZ", saved);
        tzset();
    }

    void pictures_are_sent_at_most_1024_on_their_longest_side() {
        QImage big(4000, 3000, QImage::Format_RGB32);
        big.fill(Qt::darkBlue);
        // The longest side sets the scale: 4000 becomes 1024, a factor of 0.256, and 3000 becomes
        // 768.
        QCOMPARE(Photos::load_image(pictures::chat_jpeg(big)).size(), QSize(1024, 768));
        // Both sides are under 1024, so the size must stay as it is: small pictures are not
        // enlarged.
        QImage small(1000, 700, QImage::Format_ARGB32);
        small.fill(Qt::transparent);
        const QImage sent = Photos::load_image(pictures::chat_jpeg(small));
        QCOMPARE(sent.size(), QSize(1000, 700));
        // JPEG has no transparency, so clear pixels have to land on a light ground instead of
        // turning black. The check leaves some room because the compression is lossy.
        QCOMPARE(sent.pixelColor(10, 10).lightness() > 240, true);
    }

    void opening_asks_for_the_history_and_holds_the_open_chat_mark() {
        // Starts with three unread messages so that the later 0 shows that opening the chat
        // cleared them.
        rig->say({{"t", "friends"}, {"list", QJsonArray{QJsonObject{{"id", friend_id}, {"status", "friend"}, {"unread", 3}}}}});
        ChatSheet* sheet = open();
        QCOMPARE(last("msg_history").value("with").toString(), friend_id);
        // Without a before key the request asks for the newest page.
        QVERIFY(!last("msg_history").contains("before"));
        QCOMPARE(rig->net().open_chat(), friend_id);
        // The count drops on opening, although the history has not been answered yet.
        QCOMPARE(rig->net().friends().first().toObject().value("unread").toInt(), 0);
        sheet->close_overlay();
        AppRig::settle();
        QCOMPARE(rig->net().open_chat(), QString());
    }

    // Minimised, the chat stays the open one: nothing from the friend counts as unread meanwhile,
    // and it is still the open one once the window is back.
    void minimising_the_window_keeps_the_open_chat_mark() {
        rig->say({{"t", "friends"}, {"list", QJsonArray{QJsonObject{{"id", friend_id}, {"status", "friend"}, {"unread", 0}}}}});
        open();
        // The first page is answered before the window is minimised, so the chat is a loaded one.
        history({record(50, friend_id, me(), "hi")});
        rig->shell.setWindowState(Qt::WindowMinimized);
        AppRig::settle();
        QCOMPARE(rig->net().open_chat(), friend_id);
        rig->say({{"t", "msg"}, {"m", record(53, friend_id, me(), "gone?")}});
        AppRig::settle();
        QCOMPARE(rig->net().friends().first().toObject().value("unread").toInt(), 0);
        rig->shell.setWindowState(Qt::WindowNoState);
        AppRig::settle();
        QCOMPARE(rig->net().open_chat(), friend_id);
        rig->say({{"t", "msg"}, {"m", record(54, friend_id, me(), "back")}});
        QCOMPARE(rig->net().friends().first().toObject().value("unread").toInt(), 0);
    }

    // A friend's message that lands in the chat on screen is read: the server hears it at once; one
    // that lands while the window is minimised is read when the window is back.
    void a_friends_message_in_the_chat_on_screen_is_read_as_it_arrives() {
        open();
        history({record(50, friend_id, me(), "hi")});
        // Counts every msg_seen since the rig was made, so the expected values below add up over
        // the test.
        const auto seen = [&] { return int(rig->sent_types().count("msg_seen")); };
        // Showing a page of history sends no msg_seen by itself; only a message that arrives live
        // does.
        QCOMPARE(seen(), 0);
        rig->say({{"t", "msg"}, {"m", record(51, friend_id, me(), "there?")}});
        QCOMPARE(seen(), 1);
        QCOMPARE(last("msg_seen").value("with").toString(), friend_id);
        // The player's own message reads nothing.
        rig->say({{"t", "msg"}, {"m", record(52, me(), friend_id, "yes")}});
        QCOMPARE(seen(), 1);
        rig->shell.setWindowState(Qt::WindowMinimized);
        AppRig::settle();
        rig->say({{"t", "msg"}, {"m", record(53, friend_id, me(), "gone?")}});
        rig->say({{"t", "msg"}, {"m", record(54, friend_id, me(), "hello?")}});
        AppRig::settle();
        QCOMPARE(seen(), 1);
        rig->shell.setWindowState(Qt::WindowNoState);
        AppRig::settle();
        // Two messages came while the window was minimised, but one msg_seen covers both: the
        // count goes from 1 to 2, not to 3.
        QCOMPARE(seen(), 2);
    }

    void history_pages_go_below_and_above_and_the_older_button_follows_more() {
        ChatSheet* sheet = open();
        // An empty first page shows the greeting notice, which must go as soon as there are
        // messages.
        history({});
        QVERIFY(rig->find<QLabel>("chat_notice")->text() == rig->t("say_hello"));
        history({record(50, friend_id, me(), "five-oh"), record(51, me(), friend_id, "five-one")}, 0, true);
        QCOMPARE(sheet->shown_ids(), (QList<qint64>{50, 51}));
        QVERIFY(!rig->find("chat_notice"));
        QVERIFY(rig->click("older_messages"));
        // The lowest id on screen marks where the next page ends.
        QCOMPARE(last("msg_history").value("before").toInt(), 50);
        // The button is disabled until the answer comes, so a second press cannot ask for the same
        // page again.
        QVERIFY(!rig->find<QAbstractButton>("older_messages")->isEnabled());
        // The page echoes the before it was asked with and goes above the shown messages. With
        // more false there is nothing older left, so the button disappears.
        history({record(48, friend_id, me(), "a"), record(49, friend_id, me(), "b")}, 50, false);
        QCOMPARE(sheet->shown_ids(), (QList<qint64>{48, 49, 50, 51}));
        QVERIFY(!rig->find("older_messages"));
        // A history for someone else changes nothing.
        rig->say({{"t", "history"}, {"with", "acc-other"}, {"messages", QJsonArray{}}});
        QCOMPARE(sheet->shown_ids().size(), 4);
    }

    void a_send_shows_its_marks_through_the_time_out_the_retry_and_the_answer() {
        ChatSheet* sheet = open();
        history({});
        auto* field = rig->find<QLineEdit>("chat_field");
        QCOMPARE(field->maxLength(), 500);
        // Text of spaces only is not sent, and the field keeps it; a real text is trimmed before
        // it goes out, and the field is emptied.
        field->setText("   ");
        sheet->send_text();
        QVERIFY(last("msg_send").isEmpty());
        QCOMPARE(field->text(), QString("   "));
        field->setText("  hello  ");
        QVERIFY(rig->click("chat_send"));
        const QJsonObject first = last("msg_send");
        QCOMPARE(first.value("body").toString(), QString("hello"));
        QCOMPARE(first.value("to").toString(), friend_id);
        const QString ref = first.value("ref").toString();
        QVERIFY(ref.startsWith("r"));
        QVERIFY(field->text().isEmpty());
        AppRig::settle();
        // The same row pointer is used through the time-out and the retry, so the checks also show
        // that the bubble changes in place and is not rebuilt.
        QWidget* row = rig->find("message_pending");
        QCOMPARE(mark_of(row), QString("…"));
        frames(19.0);
        QCOMPARE(mark_of(row), QString("…"));
        QVERIFY(!rig->find("retry"));
        frames(3.0); // 22 s: failed between 20 and 22 s
        QCOMPARE(mark_of(row), "! " + rig->t("not_sent"));
        QVERIFY(rig->click("retry"));
        AppRig::settle();
        // The retry must go out under the first reference, since the answer below is matched to
        // the waiting bubble by it.
        QCOMPARE(last("msg_send").value("ref").toString(), ref);
        QCOMPARE(mark_of(row), QString("…"));
        QVERIFY(!rig->find("retry"));
        // The answer replaces the bubble where it was; a repeated answer adds nothing.
        QJsonObject stored = record(77, me(), friend_id, "hello");
        rig->say({{"t", "msg"}, {"m", stored}, {"ref", ref}});
        AppRig::settle();
        QCOMPARE(sheet->shown_ids(), QList<qint64>{77});
        QCOMPARE(mark_of(rig->find("message_77")), QString("✓"));
        // The repeats come once with the reference and once without. Neither has a waiting bubble
        // left, so the stored id 77 has to be what keeps them from showing twice.
        rig->say({{"t", "msg"}, {"m", stored}, {"ref", ref}});
        rig->say({{"t", "msg"}, {"m", stored}});
        AppRig::settle();
        QCOMPARE(sheet->shown_ids(), QList<qint64>{77});
        // Read marks: another friend's read changes nothing, this friend's turns them blue.
        rig->say({{"t", "msg_read"}, {"by", "acc-other"}});
        QCOMPARE(mark_of(rig->find("message_77")), QString("✓"));
        rig->say({{"t", "msg_read"}, {"by", friend_id}});
        QCOMPARE(mark_of(rig->find("message_77")), QString("✓✓"));
    }

    // Every mark on the player's own bubble reads at a contrast of at least 4.5: sending, sent, read
    // (still blue) and not sent (still crimson).
    void the_marks_on_the_players_own_bubble_are_readable() {
        ChatSheet* sheet = open();
        // One message already read and one not, so both marks come straight from the history.
        history({record(70, me(), friend_id, "read one", true), record(71, me(), friend_id, "sent one")});
        auto* read = rig->find("message_70")->findChild<QLabel*>("mark");
        auto* sent = rig->find("message_71")->findChild<QLabel*>("mark");
        QCOMPARE(read->text(), QString("✓✓"));
        QVERIFY(read->palette().color(QPalette::WindowText).blue() > read->palette().color(QPalette::WindowText).red());
        QVERIFY2(worst_contrast(read) >= 4.5, qPrintable(QString::number(worst_contrast(read))));
        QVERIFY2(worst_contrast(sent) >= 4.5, qPrintable(QString::number(worst_contrast(sent))));
        rig->find<QLineEdit>("chat_field")->setText("lost");
        sheet->send_text();
        AppRig::settle();
        // This label is kept through sending, failure and retry, so its colours must be right
        // after each change and not only when it is made.
        auto* failing = rig->find("message_pending")->findChild<QLabel*>("mark");
        QVERIFY2(worst_contrast(failing) >= 4.5, qPrintable(QString::number(worst_contrast(failing))));
        // The failure is matched by reference alone, so it also fails a text message.
        rig->say({{"t", "img_failed"}, {"ref", last("msg_send").value("ref").toString()}});
        AppRig::settle();
        QCOMPARE(failing->text(), "! " + rig->t("not_sent"));
        QCOMPARE(failing->palette().color(QPalette::WindowText), gt::ui::UI::CRIMSON);
        QVERIFY2(worst_contrast(failing) >= 4.5, qPrintable(QString::number(worst_contrast(failing))));
        // A retry gives the sending mark back its own look.
        QVERIFY(rig->click("retry"));
        AppRig::settle();
        // Without its own fill the mark is measured against the bubble again, in both themes.
        QVERIFY(!failing->autoFillBackground());
        QVERIFY2(worst_contrast(failing) >= 4.5, qPrintable(QString::number(worst_contrast(failing))));
    }

    void img_failed_and_not_friends_fail_the_pending_sends_at_once() {
        ChatSheet* sheet = open();
        history({});
        rig->find<QLineEdit>("chat_field")->setText("one");
        sheet->send_text();
        const QString ref = last("msg_send").value("ref").toString();
        rig->say({{"t", "img_failed"}, {"ref", ref}});
        AppRig::settle();
        QVERIFY(rig->find("retry"));
        rig->find<QLineEdit>("chat_field")->setText("two");
        sheet->send_text();
        // This error names no reference, so it fails what is still pending. The first send had
        // failed before, which makes two retry buttons in the end.
        rig->say({{"t", "error"}, {"code", "not_friends"}});
        AppRig::settle();
        QCOMPARE(int(rig->shell.findChildren<QAbstractButton*>("retry").size()), 2);
    }

    void reports_only_on_the_friends_stored_messages_and_hidden_content() {
        ChatSheet* sheet = open();
        // The third record is hidden from the start and has no body; the first is hidden later by
        // a message, and both must end up with the same notice.
        history({record(60, friend_id, me(), "rude"), record(61, me(), friend_id, "mine"),
                 QJsonObject{{"id", 62}, {"sender", me()}, {"receiver", friend_id}, {"hidden", true}}});
        QVERIFY(rig->find("report_60"));
        QVERIFY(!rig->find("report_61"));
        QVERIFY(rig->click("report_60"));
        AppRig::settle();
        // The report goes out only after the confirmation.
        QVERIFY(rig->click("confirm_go"));
        QCOMPARE(last("report_msg").value("id").toInt(), 60);
        QCOMPARE(last("report_msg").value("reason").toString(), QString("message"));
        rig->say({{"t", "reported"}, {"message", 60}});
        QCOMPARE(rig->shell.toasts.last(), rig->t("report_sent"));
        rig->say({{"t", "msg_hidden"}, {"id", 60}});
        AppRig::settle();
        // Hiding replaces a message's content but keeps its row, so the ids and their order do not
        // change.
        QCOMPARE(sheet->shown_ids(), (QList<qint64>{60, 61, 62}));
        QVERIFY(rig->find("message_60")->findChild<QLabel*>("hidden_notice"));
        QVERIFY(rig->find("message_62")->findChild<QLabel*>("hidden_notice"));
        QVERIFY(!rig->find("report_60"));
    }

    // Qt Test pairs this with the test of the same name without _data and runs that once per row.
    // The longer side is always shown at 190: for 800 by 600 the height is 190 * 600 / 800 =
    // 142.5, shown as 142. A small picture is enlarged: 100 by 20 becomes 190 by 38.
    void a_chat_picture_keeps_its_aspect_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("4:3") << QSize(800, 600) << QSize(190, 142);
        QTest::newRow("3:4") << QSize(600, 800) << QSize(142, 190);
        QTest::newRow("square") << QSize(300, 300) << QSize(190, 190);
        QTest::newRow("small and wide") << QSize(100, 20) << QSize(190, 38);
    }
    // The whole picture shows in its bubble, whatever its shape: the area takes the picture's aspect
    // and the picture fills it exactly, at the screen's pixel density.
    void a_chat_picture_keeps_its_aspect() {
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        ChatSheet* sheet = open();
        history({});
        QTemporaryDir dir;
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.path() + "/pic.png";
        QImageWriter(path, "png").write(image);
        sheet->send_picture_file(path);
        AppRig::settle();
        auto* area = rig->find<QLabel>("chat_picture");
        QVERIFY(area);
        QCOMPARE(area->size(), shown);
        // The size is compared in device-independent units, so the check holds on screens of any
        // pixel density.
        QCOMPARE(area->pixmap().deviceIndependentSize().toSize(), shown);
    }

    void a_picked_picture_is_sent_scaled_and_shown_at_once() {
        ChatSheet* sheet = open();
        history({});
        QTemporaryDir dir;
        QImage big(3000, 1500, QImage::Format_RGB32);
        big.fill(Qt::darkRed);
        const QString path = dir.path() + "/pic.png";
        QImageWriter(path, "png").write(big);
        sheet->send_picture_file(path);
        const QJsonObject sent = last("img_send");
        // The picture travels as base64 text in the message. 3000 by 1500 is scaled to 1024 by
        // 512.
        QCOMPARE(Photos::load_image(QByteArray::fromBase64(sent.value("data").toString().toLatin1())).size(), QSize(1024, 512));
        AppRig::settle();
        QVERIFY(rig->find("message_pending"));
        // Unreadable and undecodable files send nothing.
        const int before = int(rig->sent_types().count("img_send"));
        sheet->send_picture_file(dir.path() + "/missing.png");
        // A file that exists and has a picture's suffix but no picture inside, so it fails at
        // decoding, while the missing one fails at reading.
        QFile junk(dir.path() + "/junk.png");
        junk.open(QIODevice::WriteOnly);
        junk.write("not a picture");
        junk.close();
        sheet->send_picture_file(junk.fileName());
        QCOMPARE(int(rig->sent_types().count("img_send")), before);
    }
};

// Creates the application object that the widgets need before the tests run. The .moc include
// below has to stay, because a Q_OBJECT class defined in a .cpp file gets its meta-object code
// from there.
QTEST_MAIN(ChatTest)
#include "social_chat_test.moc"
