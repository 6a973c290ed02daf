// The flags kit, the profile draft's rules and the profile set-up screen with its country picker.
#include "app/app_rig.h"

#include "media/flags.h"
#include "media/photos.h"
#include "media/picture_picker.h"
#include "net/message.h"
#include "social/country_picker.h"
#include "social/photo_crop.h"
#include "social/profile_draft.h"
#include "social/profile_setup.h"
#include "ui/avatar.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImageWriter>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

using gt::Flags;
using gt::Photos;
namespace pictures = gt::pictures;

namespace {

// The file is closed, and its bytes flushed, when the function returns, so the path can be opened
// at once. Writing the same name again replaces the earlier content.
QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray png_bytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

} // namespace

// Runs the profile screen inside a whole app rig and checks it from three sides: the widgets found
// by object name, the values kept in the net, and the messages sent. Flags, the draft and the
// country search are also tested directly, without the screen.
class ProfileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppRig> rig;
    std::unique_ptr<Photos> photos;
    QTemporaryDir files;

    // The rig's screen is the parent and owns the new one, so tests hold a bare pointer and do not
    // delete it. A test that sets values in the net for the screen to start from has to do so
    // before calling this.
    ProfileSetup* open(bool edit = false) {
        auto* screen = new ProfileSetup(edit, rig->screen());
        screen->setGeometry(rig->screen()->rect());
        screen->show();
        return screen;
    }
    // Searches from the newest message back, since one type may have been sent several times. An
    // empty object means none was sent, which is why tests ask isEmpty().
    QJsonObject last_sent(const QString& type) {
        const auto sent = rig->net_rig.sent();
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (Msg::type(*it) == type) return *it;
        return {};
    }

private slots:
    void init() {
        rig = std::make_unique<AppRig>();
        photos = std::make_unique<Photos>(rig->net(), QString(), rig->net_rig.clock);
    }
    void cleanup() {
        // The photo cache was built on the rig's net and clock, so it goes first.
        photos.reset();
        rig.reset();
        // The flag index is shared by the whole process. If a test's own small index stayed in
        // place, the next test would find only its three codes.
        Flags::use_files({}, {});
    }

    // Flags.
    void flags_offer_the_popular_codes_first_then_the_rest_by_cell() {
        const QStringList codes = Flags::codes();
        QCOMPARE(codes.mid(0, 3), (QStringList{"sa", "ae", "kw"}));
        const int kz = int(codes.indexOf("kz"));
        // Counting starts at 0, so 32 popular codes come first and "kz" is the last of them.
        // Adding a popular code moves this number.
        QCOMPARE(kz, 31);
        // After the popular ones, the first by cell number: "af" is cell 0 in the packaged index.
        QCOMPARE(codes.at(kz + 1), QString("af"));
        QVERIFY(codes.size() > 200);
        // A set drops repeats, so equal sizes prove that a popular code does not appear a second
        // time among the rest.
        QCOMPARE(codes.size(), int(QSet<QString>(codes.begin(), codes.end()).size()));
    }

    void a_popular_code_missing_from_the_index_is_left_out() {
        // Each entry gives the cell number and the English name. "ae" leads although its cell is
        // 3, because it is popular; "zz" in cell 0 then comes before "aa" in cell 1, so the order
        // is neither alphabetical nor that of the popular list.
        const QString index = write_file(files, "index.json", R"({"zz": [0, "Zedland"], "ae": [3, "UAE"], "aa": [1, "Aland"]})");
        Flags::use_files(index, ":/art/flags.png");
        QCOMPARE(Flags::codes(), (QStringList{"ae", "zz", "aa"}));
        QVERIFY(!Flags::has("sa"));
        // The names carried for other languages do not depend on the index, but the English name
        // does. With "sa" gone from it, English falls back to the code in capitals.
        QCOMPARE(Flags::name_of("sa"), rig->loc.lang() == "en" ? QString("SA") : QString("السعودية"));
    }

    // A name is looked up in three steps: the name carried for the current language, then the
    // English name from the index, then the code in capitals. The language is read at each call,
    // so a change takes effect at once.
    void names_follow_the_language() {
        QCOMPARE(Flags::name_of("sa"), Flags::english_name("sa"));
        QVERIFY(!Flags::english_name("sa").isEmpty());
        rig->loc.set_lang_silently("tr");
        QCOMPARE(Flags::name_of("sa"), QString("Suudi Arabistan"));
        rig->loc.set_lang_silently("de");
        QCOMPARE(Flags::name_of("de"), QString("Deutschland"));
        // Outside the carried names, the English name; an unknown code in capitals.
        QCOMPARE(Flags::name_of("af"), Flags::english_name("af"));
        QCOMPARE(Flags::name_of("qq"), QString("QQ"));
        rig->loc.set_lang_silently("en");
    }

    void flag_regions_and_icons() {
        const QPixmap sa = Flags::texture("sa");
        QCOMPARE(sa.size(), QSize(Flags::W, Flags::H));
        QVERIFY(Flags::texture("qq").isNull());
        std::unique_ptr<QWidget> icon(Flags::icon("sa", 12));
        // The caller gives only the height; the width follows from it at 4 to 3, so 12 gives 16.
        QCOMPARE(icon->width(), 16);
        QCOMPARE(icon->height(), 12);
        std::unique_ptr<QWidget> none(Flags::icon("", 14));
        // With no code there is still a widget, so a caller can add it to a layout without a
        // check, but it is hidden and takes no width.
        QCOMPARE(none->sizeHint().width() <= 0 || none->maximumWidth() == 0, true);
        QVERIFY(none->isHidden());
    }

    // The draft's rules.
    void the_draft_refuses_in_order_name_gender_country() {
        struct Case {
            QString name, gender, country, error;
        };
        // The name is measured after trimming: " a " leaves one letter and is refused, " ab "
        // leaves two and passes. With everything empty only the name is reported, so the player is
        // asked for one thing at a time.
        const QList<Case> cases = {
            {" a ", "m", "sa", "need_name"},
            {"", "", "", "need_name"},
            {" ab ", "", "", "need_gender"},
            {"Sara", "f", "", "need_country"},
            {"Sara", "f", "sa", ""},
        };
        for (const Case& c : cases) {
            ProfileDraft d;
            d.name = c.name;
            d.gender = c.gender;
            d.country = c.country;
            QCOMPARE(d.error(), c.error);
        }
    }

    void a_portrait_chooses_the_gender_only_while_none_is_chosen() {
        ProfileDraft d;
        // No gender is set yet, so portrait 4 brings its own, "f". Once "m" is set by hand, a
        // portrait no longer changes it, and setting it leaves the portrait as it was.
        d.choose_portrait(4);
        QCOMPARE(d.gender, QString("f"));
        d.gender = "m";
        QCOMPARE(d.portrait, 4);
        d.choose_portrait(7);
        QCOMPARE(d.gender, QString("m"));
    }

    // The screen.
    void saving_trims_the_name_stores_the_first_portrait_of_the_gender_and_signs_in() {
        rig->net().set_profile_done(false);
        ProfileSetup* screen = open();
        QSignalSpy done(screen, &Screen::done);
        auto* name = rig->find<QLineEdit>("name");
        QVERIFY(name);
        QCOMPARE(name->maxLength(), 20);
        // Three letters long as typed but one after trimming, so the length has to be checked on
        // the trimmed name. Each save that follows gets one rule further than the last.
        name->setText(" a ");
        QVERIFY(rig->click("save"));
        QCOMPARE(screen->error_text(), rig->t("need_name"));
        name->setText("  Mo  ");
        QVERIFY(rig->click("save"));
        QCOMPARE(screen->error_text(), rig->t("need_gender"));
        QVERIFY(rig->click("gender_f"));
        QVERIFY(rig->click("save"));
        QCOMPARE(screen->error_text(), rig->t("need_country"));
        // Three saves have been refused by now, and none of them may have marked the profile as
        // done.
        QVERIFY(!rig->net().profile_done());
        screen->choose_country("eg");
        QVERIFY(rig->click("save"));
        QCOMPARE(done.count(), 1);
        QCOMPARE(rig->net().player_name(), QString("Mo"));
        QCOMPARE(rig->net().gender(), QString("f"));
        QCOMPARE(rig->net().country(), QString("eg"));
        // No portrait was clicked, so saving takes the first one of the chosen gender, which is 2
        // for "f".
        QCOMPARE(rig->net().avatar(), 2);
        QVERIFY(rig->net().profile_done());
        QVERIFY(rig->net_rig.settings_text().contains("Mo"));
        // Saving signs in again, and that message carries the new name, already trimmed.
        QCOMPARE(last_sent("auth").value("name").toString(), QString("Mo"));
        QVERIFY(rig->net().pending_photo().isEmpty());
    }

    // The error line asks for one thing; once the player has given it, the line clears, and only then.
    void a_refusal_clears_once_what_it_asked_for_is_given() {
        rig->net().set_profile_done(false);
        ProfileSetup* screen = open();
        auto* name = rig->find<QLineEdit>("name");
        name->setText("Mo");
        QVERIFY(rig->click("gender_m"));
        QVERIFY(rig->click("save"));
        QCOMPARE(screen->error_text(), rig->t("need_country"));
        // Choosing the country through the picker, as a person does.
        QVERIFY(rig->click("country"));
        // Lets the picker finish opening before a row in it is clicked; the second call lets the
        // choice reach the screen and its draft.
        AppRig::settle();
        QVERIFY(rig->click("country_jo"));
        AppRig::settle();
        QCOMPARE(screen->draft().country, QString("jo"));
        QCOMPARE(screen->error_text(), QString());

        // A name too short: a country or a gender does not clear it, a long enough name does.
        name->setText("M");
        QVERIFY(rig->click("save"));
        QCOMPARE(screen->error_text(), rig->t("need_name"));
        screen->choose_country("eg");
        QVERIFY(rig->click("gender_f"));
        // A country and a gender were given after the refusal, but it asked for a name, so it
        // stays. The next change of the text clears it without another save.
        QCOMPARE(screen->error_text(), rig->t("need_name"));
        name->setText("Mona");
        QCOMPARE(screen->error_text(), QString());
    }

    void a_missing_gender_clears_with_a_portrait_that_gives_one() {
        rig->net().set_profile_done(false);
        ProfileSetup* screen = open();
        rig->find<QLineEdit>("name")->setText("Mo");
        QVERIFY(rig->click("save"));
        QCOMPARE(screen->error_text(), rig->t("need_gender"));
        // The refusal was about the gender, and the portrait brings one because none was chosen.
        // Clearing therefore has to look at the draft, not at which button was pressed.
        QVERIFY(rig->click("portrait_3"));
        QCOMPARE(screen->error_text(), QString());
    }

    void portraits_and_genders_on_the_screen() {
        ProfileSetup* screen = open();
        QVERIFY(rig->click("portrait_4"));
        QCOMPARE(screen->draft().gender, QString("f"));
        QCOMPARE(screen->preview()->portrait(), 4);
        // A gender chosen by hand replaces the one the portrait brought, but the portrait stays,
        // so the two may differ.
        QVERIFY(rig->click("gender_m"));
        QCOMPARE(screen->draft().gender, QString("m"));
        QCOMPARE(screen->draft().portrait, 4);
        QVERIFY(rig->find<QAbstractButton>("gender_m")->isChecked());
        QVERIFY(!rig->find<QAbstractButton>("gender_f")->isChecked());
    }

    void the_edit_screen_leaves_without_saving_by_its_back_button() {
        rig->net().set_player_name("Layla");
        rig->net().set_profile_done(true);
        ProfileSetup* screen = open(true);
        QSignalSpy done(screen, &Screen::done);
        rig->find<QLineEdit>("name")->setText("Other");
        QVERIFY(rig->click("back"));
        // Leaving emits the same signal as saving, so a listener cannot tell the two apart by it;
        // the name in the net shows that nothing was stored.
        QCOMPARE(done.count(), 1);
        QCOMPARE(rig->net().player_name(), QString("Layla"));
        QVERIFY(!rig->find("terms"));
    }

    void the_agreement_line_follows_the_gender_being_chosen() {
        // The cache refers to the net of the rig about to be replaced, so it is destroyed first
        // and built again on the new one.
        photos.reset();
        rig = std::make_unique<AppRig>(QStringLiteral("ar"));
        photos = std::make_unique<Photos>(rig->net(), QString(), rig->net_rig.clock);
        // The draft starts from the net's gender, so it is cleared before the screen opens to show
        // the line as it reads with none chosen.
        rig->net().set_gender(QString());
        open();
        // The label is looked up at each call, so the check holds even if the screen builds it
        // anew when the gender changes.
        auto agreement = [this] { return rig->find<QLabel>("agree_terms")->text(); };
        QCOMPARE(agreement(), rig->t("agree_terms"));
        QVERIFY(rig->click("gender_f"));
        // Arabic has its own form for addressing a woman. The general text serves both for a man
        // and while no gender is chosen.
        QCOMPARE(agreement(),
                 QString("بالمتابعة فإنكِ توافقين على شروط الاستخدام وقواعد المجتمع وسياسة الخصوصية."));
        QVERIFY(rig->click("gender_m"));
        QCOMPARE(agreement(), rig->t("agree_terms"));
    }

    void picked_files_are_checked_before_the_crop_opens() {
        ProfileSetup* screen = open();
        screen->use_picked_file(files.path() + "/missing.png");
        QCOMPARE(screen->error_text(), rig->t("photo_failed"));
        // Too large: refused by its size, before it is read.
        const QString big = files.path() + "/big.jpg";
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Sets the length without writing any content, one byte over the limit. The block
            // closes the file before the screen looks at it.
            QVERIFY(f.resize(pictures::MAX_FILE_BYTES + 1));
        }
        screen->use_picked_file(big);
        QCOMPARE(screen->error_text(), rig->t("photo_too_big"));
        // The name ends in .png but the content is plain text, so the answer has to come from the
        // bytes and not from the ending.
        screen->use_picked_file(write_file(files, "text.png", "hello, not a picture"));
        QCOMPARE(screen->error_text(), rig->t("photo_failed"));
        QVERIFY(!rig->find("photo_crop"));
        screen->use_picked_file(write_file(files, "ok.png", png_bytes(600, 400)));
        // A good file also clears the error left by the one before it.
        QVERIFY(screen->error_text().isEmpty());
        QVERIFY(rig->find<PhotoCrop>("photo_crop"));
    }

    void removing_then_uploading_sends_photo_set_after_the_next_sign_in() {
        // The server's message gives the player a photo, and only with one does the screen offer
        // the remove button.
        rig->say({{"t", "me"}, {"tag", 12}, {"photo", "v1"}});
        ProfileSetup* screen = open();
        QVERIFY(rig->find("remove_photo"));
        QVERIFY(rig->click("remove_photo"));
        QVERIFY(!rig->find("remove_photo"));
        QCOMPARE(screen->draft().remove_photo, true);
        screen->use_picked_file(write_file(files, "me.png", png_bytes(300, 300)));
        auto* crop = rig->find<PhotoCrop>("photo_crop");
        QVERIFY(crop);
        crop->finish();
        // The cropped photo brings the remove button back, and the preview shows it before
        // anything is saved.
        QVERIFY(rig->find("remove_photo"));
        QVERIFY(screen->preview()->has_photo());
        rig->find<QLineEdit>("name")->setText("Samir");
        screen->choose_country("sa");
        QVERIFY(rig->click("gender_m"));
        QVERIFY(rig->click("save"));
        const QJsonObject pending = rig->net().pending_photo();
        // The photo was first removed and then replaced. Saving leaves one pending message, and
        // the later choice decides that it is photo_set.
        QCOMPARE(Msg::type(pending), QString("photo_set"));
        const QByteArray jpeg = QByteArray::fromBase64(Msg::str(pending, u"data").toLatin1());
        QCOMPARE(Photos::load_image(jpeg).size(), QSize(256, 256));
        QVERIFY(last_sent("photo_set").isEmpty());
        // Nothing was sent by the save itself. The pending photo waits for the server's answer to
        // the sign-in, and this message is that answer.
        rig->say({{"t", "me"}, {"tag", 12}});
        QVERIFY(!last_sent("photo_set").isEmpty());
    }

    // The same start as above but with no new picture, so the removal itself becomes the pending
    // message.
    void removing_alone_sends_photo_remove() {
        rig->say({{"t", "me"}, {"tag", 12}, {"photo", "v1"}});
        ProfileSetup* screen = open();
        QVERIFY(rig->click("remove_photo"));
        rig->find<QLineEdit>("name")->setText("Samir");
        screen->choose_country("sa");
        QVERIFY(rig->click("gender_m"));
        QVERIFY(rig->click("save"));
        QCOMPARE(Msg::type(rig->net().pending_photo()), QString("photo_remove"));
    }

    void the_country_picker_finds_by_either_name_or_the_code() {
        rig->loc.set_lang_silently("de");
        QVERIFY(CountryPicker::matches(CountryPicker::search_text("de"), "Deutsch"));
        // Case and outer spaces are ignored and a part of a name is enough, so "  germ " finds
        // Germany by its English name while the language is German. An empty search matches each
        // country.
        QVERIFY(CountryPicker::matches(CountryPicker::search_text("de"), "  germ "));
        QVERIFY(CountryPicker::matches(CountryPicker::search_text("fr"), ""));
        QVERIFY(!CountryPicker::matches(CountryPicker::search_text("fr"), "deutsch"));

        ProfileSetup* screen = open();
        QVERIFY(rig->click("country"));
        auto* picker = rig->find<CountryPicker>("country_picker");
        QVERIFY(picker);
        picker->search_field()->setText("Deutsch");
        QCOMPARE(picker->visible_codes(), QStringList{"de"});
        picker->search_field()->setText("de");
        const QStringList de = picker->visible_codes();
        // "dk" is found through Denmark and "bd" through Bangladesh, so a short search is not
        // limited to codes, and the letters may stand in the middle of a name.
        QVERIFY(de.contains("de") && de.contains("dk") && de.contains("bd"));
        for (const QString& code : de)
            QVERIFY(CountryPicker::search_text(code).contains("de"));
        // The row is looked for inside the picker only, so a widget of the same name elsewhere on
        // the screen could not take the click. Choosing a row also closes the picker.
        QVERIFY(rig->click("country_de", picker));
        AppRig::settle();
        QCOMPARE(screen->draft().country, QString("de"));
        QVERIFY(!rig->find("country_picker"));
        rig->loc.set_lang_silently("en");
    }
};

QTEST_MAIN(ProfileTest)
#include "social_profile_test.moc"
