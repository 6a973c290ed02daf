// The social folder's screens and overlays: the friends tab with its actions and the question before
// blocking, the chat with its marks and pictures, the profile set-up in both modes with each error
// line, the country picker searched in German, and the photo crop at both ends of its zoom.
#include "screen_rig.h"

#include "app/shell.h"
#include "loc/strings.h"
#include "net/net.h"
#include "rooms/home_screen.h"
#include "app/confirm_dialog.h"
#include "social/chat_sheet.h"
#include "social/country_picker.h"
#include "social/image_viewer.h"
#include "social/friends_sheet.h"
#include "social/photo_crop.h"
#include "social/profile_setup.h"
#include "ui/animation_clock.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QImageWriter>
#include <QJsonArray>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

namespace {

// Brings the screen to rest for a still. While the shared clock is set to instant, the rig
// advances by two frames of 1/60 second, about 0.033 s. The clock is one object for the whole
// program, so the mode is switched off again at once; otherwise later calls such as
// rig.advance(0.2) would also run in instant mode.
void settle(ScreenRig& rig) {
    gt::ui::AnimationClock::shared().set_instant(true);
    rig.advance(2.0 / 60.0);
    gt::ui::AnimationClock::shared().set_instant(false);
}

// Signs in, opens the profile page and settles before asking for the current screen. The edit flag
// goes only to sign_in, so the signed-in state decides which mode the page shows. The cast gives
// null if the current screen is of another type.
ProfileSetup* profile(ScreenRig& rig, bool edit) {
    rig.sign_in(edit);
    rig.shell().show_profile();
    settle(rig);
    return qobject_cast<ProfileSetup*>(rig.shell().current());
}

// Finds the button by its Qt object name, so renaming a button in the screen breaks the states
// that press it. A name that isn't found is passed over without an error, and the still then shows
// the screen unpressed. The screen itself must not be null.
void press(ScreenRig& rig, ProfileSetup* screen, const char* name) {
    if (auto* b = screen->findChild<QAbstractButton*>(QString::fromLatin1(name))) b->click();
    settle(rig);
}

// A picture to crop: a sky-like gradient with a sun, so position and zoom are visible.
QImage sample_picture(int w, int h) {
    // A new QImage holds undefined pixels, so the gradient has to fill the whole rectangle before
    // anything else is drawn. All shapes scale with the size: at 1200 by 800 the sun sits at (600,
    // 360) with radius 144, from the shorter side, and the ground covers y 640 to 800.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0x2a, 0x4d, 0x8f));
    g.setColorAt(1, QColor(0xe8, 0x9a, 0x4a));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(0xff, 0xe0, 0x80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.5, h * 0.45), std::min(w, h) * 0.18, std::min(w, h) * 0.18);
    p.fillRect(QRectF(0, h * 0.8, w, h * 0.2), QColor(0x2b, 0x1d, 0x12));
    return image;
}

// The overlay is a child of the profile screen, which therefore owns it, and is given the screen's
// full rectangle by hand since no layout places it. The profile is opened in create mode.
void crop(ScreenRig& rig, int w, int h, bool zoomed) {
    ProfileSetup* screen = profile(rig, false);
    auto* overlay = new PhotoCrop(sample_picture(w, h), screen);
    overlay->setGeometry(screen->rect());
    overlay->show();
    // A slider keeps setValue inside its own range, so a maximum below 400 would still be reached.
    // Without this line the crop stays at the zoom it opens with.
    if (zoomed) overlay->slider()->setValue(400);
    settle(rig);
}

// Builds one entry of a friends list as the server would send it. Empty strings matter: with no
// status or state the key is left out altogether rather than sent empty, while country is sent
// even when empty.
QJsonObject person(const char* id, const char* name, const char* status, const char* state, const char* country,
                   int level, const char* gender = "f") {
    // The avatar follows the first letter of gender: "f" gives 4 and anything else gives 7.
    QJsonObject e{{"id", id}, {"name", QString::fromUtf8(name)}, {"gender", gender}, {"avatar", gender[0] == 'f' ? 4 : 7},
                  {"country", country}, {"level", level}};
    if (status[0]) e.insert("status", status);
    if (state[0]) {
        e.insert("state", state);
        // online is derived from state, so the two can't disagree: "available" and "playing" give
        // true, "offline" gives false, and an empty state sends neither key.
        e.insert("online", QString::fromLatin1(state) != QLatin1String("offline"));
    }
    return e;
}

// Five friends and two requests, picked so that each row differs: a three-digit unread count, a
// game that can be joined directly, one that must be asked for, an offline friend, and a long name
// with no state or country. The ids are used again by the states below to find row buttons such as
// more_acc-a1, so change them together.
QJsonArray full_list() {
    QJsonObject sara = person("acc-a1", "Sara", "friend", "available", "sa", 12);
    sara.insert("unread", 150);
    QJsonObject omar = person("acc-a2", "Omar", "friend", "playing", "eg", 4, "m");
    omar.insert("join", "direct");
    omar.insert("watch", true); // his game is under way: it may be watched
    QJsonObject lina = person("acc-a3", "لينا", "friend", "playing", "lb", 0);
    lina.insert("join", "ask");
    return {sara, omar, lina, person("acc-a4", "Karim", "friend", "offline", "ma", 30, "m"),
            person("acc-a5", "Averyveryverylongnameforarow", "friend", "", "", 1, "m"),
            person("acc-r1", "Yusuf", "incoming", "available", "tr", 8, "m"), person("acc-r2", "Mona", "outgoing", "", "jo", 0)};
}

// The home screen's friends tab, with the lists the server sent.
FriendsSheet* friends_tab(ScreenRig& rig, const QJsonArray& list, const QJsonArray& blocked, const char* tab, bool in_room = false) {
    // Signing in comes first because the room message below names the player's own account.
    // Returns null if the home screen holds no friends sheet, so callers check the result before
    // using it.
    rig.sign_in();
    if (in_room)
        rig.say({{"t", "room"}, {"code", "KQ7M"}, {"phase", "lobby"},
                 {"players", QJsonArray{QJsonObject{{"id", "p1abcdef"}, {"name", "Layla"}, {"account", rig.net().account()}}}}});
    // Sent in both cases and before the sheet is opened, so the sheet has to pick up lists that
    // arrived earlier. Only the room message above depends on in_room.
    rig.say({{"t", "friends"}, {"list", list}, {"blocked", blocked}});
    FriendsSheet* sheet = nullptr;
    if (in_room) {
        // In a room the sheet is made here and laid over the current screen. At home it already
        // belongs to the home screen, so the other branch selects the tab and then looks the sheet
        // up in the window.
        sheet = new FriendsSheet;
        Sheet::show_over(sheet, rig.shell().current());
    } else {
        rig.shell().show_home();
        settle(rig);
        if (auto* h = qobject_cast<HomeScreen*>(rig.shell().current_screen())) h->select(QStringLiteral("friends"));
        settle(rig);
        sheet = rig.window().findChild<FriendsSheet*>();
    }
    settle(rig);
    // The inner tab is set only after settling, when the sheet is in place, and needs a settle of
    // its own.
    if (sheet) sheet->set_tab(QString::fromLatin1(tab));
    settle(rig);
    return sheet;
}

// Fills the add tab with three hits that carry no status. Used with full_list, the first two ids
// match entries there, acc-a1 a friend and acc-r2 an outgoing request, while acc-n1 is in no list.
// How each hit stands to the player can thus only be told by its id. The tags differ in length
// too: 77 beside 1234 and 4410.
void search_results(ScreenRig& rig, FriendsSheet* sheet) {
    QJsonObject a = person("acc-a1", "Sara", "", "available", "sa", 12);
    a.insert("tag", 1234);
    QJsonObject b = person("acc-r2", "Sarah", "", "", "jo", 0);
    b.insert("tag", 77);
    QJsonObject c = person("acc-n1", "Saranda", "", "offline", "de", 2);
    c.insert("tag", 4410);
    // The text is typed before the reply is sent, the order a real search has.
    if (auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("friend_search"))) field->setText(QStringLiteral("Sar"));
    rig.say({{"t", "search"}, {"results", QJsonArray{a, b, c}}});
    settle(rig);
}

// The last digit of the id becomes the minute, so id 4 is stamped 18:04 and messages 0 to 9 stay
// in time order. From 10 on the minutes start again at 00, which would put id 10 before id 9.
QJsonObject chat_record(qint64 id, const QString& sender, const QString& receiver, const QString& body, bool read = false) {
    return {{"id", id}, {"sender", sender}, {"receiver", receiver}, {"body", body}, {"created_at", "2024-05-01T18:0" + QString::number(id % 10) + ":00Z"}, {"read", read}};
}

// The chat with Sara over the lobby-less home screen, before or after its first page.
ChatSheet* chat(ScreenRig& rig, bool with_history, bool connected = true) {
    // Without a connection only a local profile is made and sign_in is skipped, which is how the
    // connecting state gets its screen.
    if (connected)
        rig.sign_in();
    else
        rig.make_profile();
    rig.shell().show_home();
    settle(rig);
    auto* sheet = new ChatSheet(person("acc-f1", "Sara", "friend", "available", "sa", 12));
    Sheet::show_over(sheet, rig.shell().current());
    settle(rig);
    // Stopping here leaves the chat waiting for its first page; no history message has been sent,
    // not even an empty one.
    if (!with_history) return sheet;
    const QString me = rig.net().account();
    const QString f = QStringLiteral("acc-f1");
    QJsonObject picture = chat_record(4, f, me, "");
    picture.insert("image", true);
    QJsonObject hidden = chat_record(5, f, me, "");
    hidden.insert("hidden", true);
    // The picture's data goes out ahead of the history, tied to the record by id 4. The JPEG is
    // written to memory and sent as base64, which is plain ASCII, so fromLatin1 loses nothing.
    rig.say({{"t", "img"}, {"id", 4}, {"data", QString::fromLatin1([] {
                 QByteArray bytes;
                 QBuffer buffer(&bytes);
                 buffer.open(QIODevice::WriteOnly);
                 QImageWriter(&buffer, "jpeg").write(sample_picture(400, 300));
                 return bytes.toBase64();
             }())}});
    // One page with a bubble of each kind: texts from both sides, the player's own both read (2)
    // and unread (7), Arabic text, a picture, a hidden message and a long word with no place to
    // break. The more flag says that older messages exist.
    rig.say({{"t", "history"}, {"with", f}, {"more", true},
             {"messages", QJsonArray{chat_record(1, f, me, "Hello! Are you playing tonight?"),
                                     chat_record(2, me, f, "Yes, after nine.", true),
                                     chat_record(3, f, me, "مرحبا، هل ستلعب الليلة؟"), picture, hidden,
                                     chat_record(6, f, me, "Supercalifragilisticexpialidociousandthensomemoreletters"),
                                     chat_record(7, me, f, "See you there")}}});
    settle(rig);
    return sheet;
}

// Gets as far as chat(rig, false) does and sends no history, so each caller can send a page of its
// own.
ChatSheet* empty_chat(ScreenRig& rig) {
    rig.sign_in();
    rig.shell().show_home();
    settle(rig);
    auto* sheet = new ChatSheet(person("acc-f1", "Sara", "friend", "available", "sa", 12));
    Sheet::show_over(sheet, rig.shell().current());
    settle(rig);
    return sheet;
}

// The marks on the player's own bubbles: read, not sent (with its retry) and sending (the page
// shows the unread mark).
void chat_marks(ScreenRig& rig) {
    ChatSheet* sheet = empty_chat(rig);
    const QString me = rig.net().account();
    const QString f = QStringLiteral("acc-f1");
    rig.say({{"t", "history"}, {"with", f},
             {"messages", QJsonArray{chat_record(5, me, f, "Read it?", true)}}});
    settle(rig);
    auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("chat_field"));
    if (field) field->setText(QStringLiteral("lost on the way"));
    sheet->send_text();
    // The first text is failed before the second is sent, so it is the only one pending and
    // refs().value(0) must be its reference. Sending both first would leave it open which one
    // fails. On an empty list value(0) gives a default value instead of crashing.
    rig.say({{"t", "img_failed"}, {"ref", sheet->pending().refs().value(0)}});
    if (field) field->setText(QStringLiteral("on its way"));
    // No reply follows this send, so the bubble stays in its sending state.
    sheet->send_text();
    rig.advance(0.2);
    settle(rig);
}

// Pictures keep their shape: the friend's 4:3 picture, and the player's own 4:3 one being sent.
void chat_pictures(ScreenRig& rig) {
    // The two pictures are 800 by 600 and 1200 by 900: different sizes but the same 4:3 shape, so
    // their bubbles should match in proportion.
    ChatSheet* sheet = empty_chat(rig);
    const QString me = rig.net().account();
    const QString f = QStringLiteral("acc-f1");
    QJsonObject picture = chat_record(4, f, me, "");
    picture.insert("image", true);
    rig.say({{"t", "img"}, {"id", 4}, {"data", QString::fromLatin1([] {
                 QByteArray bytes;
                 QBuffer buffer(&bytes);
                 buffer.open(QIODevice::WriteOnly);
                 QImageWriter(&buffer, "jpeg").write(sample_picture(800, 600));
                 return bytes.toBase64();
             }())}});
    rig.say({{"t", "history"}, {"with", f}, {"messages", QJsonArray{picture}}});
    settle(rig);
    // The folder and mine.png are deleted when this function returns, so the sheet has to be done
    // with the file by the end of the settle below.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/mine.png");
    QImageWriter(path, "png").write(sample_picture(1200, 900));
    sheet->send_picture_file(path);
    rig.advance(0.2);
    settle(rig);
}

} // namespace

// Adds the states in four groups: friends, chat, profile and crop. Every body starts from a helper
// that signs in or makes a profile, so no state relies on one that ran before it.
void social_states(StateList& out) {
    const QString friends = QStringLiteral("friends");
    for (const char* tab : {"friends", "requests", "add"}) {
        // Gives friends_empty, requests_empty and add_empty. tab is captured by value because the
        // stored function outlives the loop variable; the text it points to is a literal and stays
        // valid.
        out.append(ScreenState(friends, QStringLiteral("%1_empty").arg(tab), [tab](ScreenRig& rig) { friends_tab(rig, {}, {}, tab); }));
    }
    out.append(ScreenState(friends, QStringLiteral("friends_full"), [](ScreenRig& rig) { friends_tab(rig, full_list(), {}, "friends"); }));
    out.append(ScreenState(friends, QStringLiteral("friends_in_room_invite"), [](ScreenRig& rig) {
        FriendsSheet* s = friends_tab(rig, full_list(), {}, "friends", true);
        // Invite buttons carry the account id in their name, here Sara's. The click gets no reply,
        // so the still shows the row just after inviting.
        if (auto* b = s ? s->findChild<QPushButton*>(QStringLiteral("invite_acc-a1")) : nullptr) b->click();
        settle(rig);
    }));
    out.append(ScreenState(friends, QStringLiteral("requests_full_blocked"), [](ScreenRig& rig) {
        friends_tab(rig, full_list(), QJsonArray{person("acc-x1", "Troll", "", "", "ru", 2, "m")}, "requests");
    }));
    out.append(ScreenState(friends, QStringLiteral("requests_blocked_only"), [](ScreenRig& rig) {
        friends_tab(rig, {}, QJsonArray{person("acc-x1", "Troll", "", "", "ru", 2, "m")}, "requests");
    }));
    out.append(ScreenState(friends, QStringLiteral("add_results"), [](ScreenRig& rig) {
        FriendsSheet* s = friends_tab(rig, full_list(), {}, "add");
        if (!s) return;
        search_results(rig, s);
        // Only acc-n1 is a stranger among the hits, so hers is the add button to press.
        if (auto* b = s->findChild<QPushButton*>(QStringLiteral("add_acc-n1"))) b->click();
        settle(rig);
    }));
    out.append(ScreenState(friends, QStringLiteral("actions_card"), [](ScreenRig& rig) {
        FriendsSheet* s = friends_tab(rig, full_list(), {}, "friends");
        if (auto* b = s ? s->findChild<QPushButton*>(QStringLiteral("more_acc-a1")) : nullptr) b->click();
        settle(rig);
    }));

    out.append(ScreenState(friends, QStringLiteral("block_question"), [](ScreenRig& rig) {
        FriendsSheet* s = friends_tab(rig, full_list(), {}, "friends");
        if (auto* b = s ? s->findChild<QPushButton*>(QStringLiteral("more_acc-a1")) : nullptr) b->click();
        settle(rig);
        // The block button is looked up from the window, not the sheet, since the actions card
        // need not be a child of the sheet. The settle before it gives the card time to appear,
        // and the question is left unanswered.
        if (auto* b = rig.window().findChild<QPushButton*>(QStringLiteral("action_block"))) b->click();
        settle(rig);
    }));

    const QString talk = QStringLiteral("chat");
    out.append(ScreenState(talk, QStringLiteral("marks"), chat_marks));
    out.append(ScreenState(talk, QStringLiteral("pictures_4_3"), chat_pictures));
    out.append(ScreenState(talk, QStringLiteral("connecting"), [](ScreenRig& rig) { chat(rig, false, false); }));
    out.append(ScreenState(talk, QStringLiteral("say_hello"), [](ScreenRig& rig) {
        chat(rig, false);
        // An empty history is different from none: the page has arrived and holds nothing, whereas
        // connecting never gets this message.
        rig.say({{"t", "history"}, {"with", "acc-f1"}, {"messages", QJsonArray{}}});
        settle(rig);
    }));
    out.append(ScreenState(talk, QStringLiteral("page"), [](ScreenRig& rig) { chat(rig, true); }, {1.0}, {QStringLiteral("de")}));
    out.append(ScreenState(talk, QStringLiteral("sending_and_failed"), [](ScreenRig& rig) {
        ChatSheet* sheet = chat(rig, true);
        if (auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("chat_field"))) field->setText(QStringLiteral("first try"));
        sheet->send_text();
        // As in chat_marks, the first text is failed while it is the only one sent, here below a
        // full page of history.
        rig.say({{"t", "img_failed"}, {"ref", sheet->pending().refs().value(0)}});
        if (auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("chat_field"))) field->setText(QStringLiteral("on its way"));
        sheet->send_text();
        rig.advance(0.2);
        settle(rig);
    }));
    out.append(ScreenState(talk, QStringLiteral("viewer"), [](ScreenRig& rig) {
        chat(rig, true);
        auto* viewer = new ImageViewer(QPixmap::fromImage(sample_picture(800, 500)), rig.shell().current());
        viewer->setGeometry(rig.shell().current()->rect());
        viewer->show();
        // A plain advance without settle, so the viewer gets 0.3 s on the normal clock and not in
        // instant mode.
        rig.advance(0.3);
    }));

    const QString group = QStringLiteral("profile");
    out.append(ScreenState(group, QStringLiteral("create_empty"), [](ScreenRig& rig) { profile(rig, false); }));
    out.append(ScreenState(group, QStringLiteral("create_need_name"), [](ScreenRig& rig) {
        // This state and the next two each fill in one thing more before saving: nothing, then a
        // name, then a name and a portrait. Each save therefore stops at a different error line.
        press(rig, profile(rig, false), "save");
    }));
    out.append(ScreenState(group, QStringLiteral("create_need_gender"), [](ScreenRig& rig) {
        ProfileSetup* s = profile(rig, false);
        s->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("Samir"));
        press(rig, s, "save");
    }));
    out.append(ScreenState(group, QStringLiteral("create_need_country"), [](ScreenRig& rig) {
        ProfileSetup* s = profile(rig, false);
        s->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("Samir"));
        press(rig, s, "portrait_7");
        press(rig, s, "save");
    }));
    out.append(ScreenState(group, QStringLiteral("create_photo_error"), [](ScreenRig& rig) {
        ProfileSetup* s = profile(rig, false);
        // The path is handed over directly, so no file dialog opens, and reading it fails because
        // the file doesn't exist.
        s->use_picked_file(QStringLiteral("/nonexistent/photo.png"));
        settle(rig);
    }));
    out.append(ScreenState(group, QStringLiteral("edit_filled"), [](ScreenRig& rig) { profile(rig, true); }));
    out.append(ScreenState(group, QStringLiteral("edit_with_photo"), [](ScreenRig& rig) {
        ProfileSetup* s = profile(rig, true);
        // CropMath must be given the same size as the picture, 600 by 400. It is left at its
        // starting position and zoom.
        const QImage result = PhotoCrop::crop(sample_picture(600, 400), CropMath(QSizeF(600, 400)));
        // The bytes are a single "x", which can't be decoded as an image, so the photo shown has
        // to come from result.
        s->take_photo(QByteArray("x"), result);
        settle(rig);
    }));
    out.append(ScreenState(
        group, QStringLiteral("country_picker_searched"),
        [](ScreenRig& rig) {
            ProfileSetup* s = profile(rig, false);
            // A country is chosen before the picker opens, so the list also has a current choice
            // to show during the search.
            s->choose_country(QStringLiteral("de"));
            press(rig, s, "country");
            // The picker is searched for from the window because it need not be a child of the
            // profile page. The text typed depends on the language: "Deutsch" in German and "de"
            // in any other.
            if (auto* picker = s->window()->findChild<CountryPicker*>())
                picker->search_field()->setText(rig.loc().lang() == QLatin1String("de") ? QStringLiteral("Deutsch")
                                                                                        : QStringLiteral("de"));
            settle(rig);
        },
        {1.0}, {QStringLiteral("de")}));
    out.append(ScreenState(group, QStringLiteral("country_picker_open"), [](ScreenRig& rig) {
        press(rig, profile(rig, false), "country");
    }));
    // The crop pictures are 3:2 landscape and 1:2 portrait, so the shorter side is the height in
    // one pair and the width in the other.
    out.append(ScreenState(QStringLiteral("crop"), QStringLiteral("landscape_smallest"), [](ScreenRig& rig) { crop(rig, 1200, 800, false); }));
    out.append(ScreenState(QStringLiteral("crop"), QStringLiteral("landscape_largest"), [](ScreenRig& rig) { crop(rig, 1200, 800, true); }));
    out.append(ScreenState(QStringLiteral("crop"), QStringLiteral("portrait_smallest"), [](ScreenRig& rig) { crop(rig, 700, 1400, false); }));
    out.append(ScreenState(QStringLiteral("crop"), QStringLiteral("portrait_largest"), [](ScreenRig& rig) { crop(rig, 700, 1400, true); }));
}
