// The client's progression catalogue: names, rarities, rule sentences, win rate, and the packaged
// art and frame-data lookups with their caches and fallbacks.
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "catalogue/packaged_pictures.h"
#include "catalogue/progression.h"
#include "loc/strings.h"

using gt::Progression;
namespace cat = gt::catalogue;

// Exercises the static lookups of Progression, first the built-in names, rarities and sentences,
// then the data and pictures read from files. A file test writes its JSON and pictures into a
// temporary folder, points the asset root there and compares what the lookups return, including
// the defaults for absent or broken files. The root and the caches behind it are shared by all
// tests, so files must be in place before the first lookup, and cleanup sets the root back after
// each test.
class TestProgression : public QObject {
    Q_OBJECT

    Loc* loc_ = nullptr;
    // One folder serves all tests and is not emptied between them. missing_files_fall_back needs
    // it without files, so it has to stay ahead of the tests that write; later tests overwrite the
    // JSON files they use.
    QTemporaryDir dir_;

    // Creates the folders on the way. The file is closed, and its bytes written out, when f goes
    // out of scope, so a caller may look it up at once. A failed QVERIFY leaves only this helper:
    // the test counts as failed, but its caller runs on.
    void write(const QString& rel, const QByteArray& bytes) {
        const QString path = dir_.path() + "/" + rel;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Saves a plain red picture, in the format its file name ends with. The tests ask only whether
    // a picture is found, so its content does not matter.
    void picture(const QString& rel, QSize size = {64, 64}) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(Qt::red);
        QDir().mkpath(QFileInfo(dir_.path() + "/" + rel).path());
        QVERIFY(img.save(dir_.path() + "/" + rel));
    }

private slots:
    void initTestCase() {
        loc_ = new Loc(this);
        loc_->set_lang_silently("en");
    }
    // Qt Test calls this after every test function, a failed one too, so no test leaves its root
    // to the next.
    void cleanup() { Progression::set_asset_root(":/"); }

    void rank_name_clamps() {
        QCOMPARE(Progression::rank_name(-3), Progression::rank_name(0));
        QCOMPARE(Progression::rank_name(0), loc_->t("rank_rookie"));
        QCOMPARE(Progression::rank_name(40), loc_->t("rank_immortal_legend"));
        // Colours clamp like names: 99 is taken as the highest rank and -1 as the lowest.
        QCOMPARE(Progression::rank_colors(99).metal, QColor("#c99a2a"));
        QCOMPARE(Progression::rank_colors(-1).shine, QColor("#c9b996"));
    }

    void rarities_and_titles() {
        // An id the catalogue does not know counts as common instead of failing.
        QCOMPARE(Progression::rarity_of("title", "no_such_title"), QString("common"));
        QCOMPARE(Progression::rarity_of("frame", "eternal_godfather"), QString("mythic"));
        QCOMPARE(Progression::rarity_of("badge", "gold"), QString("common"));
        QCOMPARE(Progression::title_name(""), QString());
        QCOMPARE(Progression::title_name("beginner"), loc_->t("title_beginner"));
        QVERIFY(Progression::is_secret("the_shadow"));
        QVERIFY(!Progression::is_secret("first_win"));
        QVERIFY(!Progression::is_secret("no_such"));
    }

    void rule_texts() {
        QCOMPARE(Progression::rule_text(cat::level(10)), QString("Unlocks at level 10"));
        // The expected sentence is built from the string table, so rewording a text does not break
        // the test; only the choice of key and the filled-in name are checked.
        QCOMPARE(Progression::rule_text(cat::rank(4)),
                 loc_->t("unlock_rank").replace("%s", loc_->t("rank_platinum")));
        QCOMPARE(Progression::rule_text(cat::season(3)),
                 loc_->t("unlock_season").replace("%s", loc_->t("rank_gold")));
        // A secret achievement is not named.
        QCOMPARE(Progression::rule_text(cat::ach("hidden_identity")),
                 loc_->t("unlock_ach").replace("%s", "???"));
        QCOMPARE(Progression::rule_text(cat::ach("wins_50")),
                 loc_->t("unlock_ach").replace("%s", loc_->t("ach_wins_50")));
        // "secret" has a sentence of its own; a group name that is not known gets the legendary
        // one.
        QCOMPARE(Progression::rule_text(cat::all("secret")), loc_->t("unlock_all_secret"));
        QCOMPARE(Progression::rule_text(cat::all("anything")), loc_->t("unlock_all_legendary"));
    }

    void win_rate_data() {
        QTest::addColumn<QJsonObject>("stats");
        QTest::addColumn<QString>("shown");
        // Without matches there is nothing to divide by, so dashes are shown, not 0%.
        QTest::newRow("no games") << QJsonObject{{"matches", 0}, {"wins", 0}} << "--";
        QTest::newRow("absent") << QJsonObject{} << "--";
        QTest::newRow("1 of 3") << QJsonObject{{"matches", 3}, {"wins", 1}} << "33%";
        QTest::newRow("2 of 3") << QJsonObject{{"matches", 3}, {"wins", 2}} << "67%";
        // 1 / 8 is 12.5%, and the half is rounded up.
        QTest::newRow("1 of 8") << QJsonObject{{"matches", 8}, {"wins", 1}} << "13%";
        // Absent wins count as 0, but the matches were played, so this is a real 0% and not
        // dashes.
        QTest::newRow("wins absent") << QJsonObject{{"matches", 4}} << "0%";
    }
    void win_rate() {
        QFETCH(QJsonObject, stats);
        QFETCH(QString, shown);
        QCOMPARE(Progression::win_rate(stats), shown);
    }

    void missing_files_fall_back() {
        Progression::set_asset_root(dir_.path());
        // The two kinds of frame have different defaults: 0.3 for a single picture, 0.22 for
        // layers.
        QCOMPARE(Progression::frame_hole("bronze"), 0.3);
        QCOMPARE(Progression::frame_hole("noir"), 0.3); // no picture number
        QVERIFY(Progression::frame_layers("bronze").empty());
        QCOMPARE(Progression::frame_layers_hole("bronze"), 0.22);
        QVERIFY(Progression::rank_art(3).isNull());
        QVERIFY(Progression::frame_art("bronze").isNull());
        QVERIFY(Progression::ach_art("first_win").isNull());
    }

    void malformed_files_fall_back() {
        write("assets/sets/frames/holes.json", "{ not json");
        // This one is valid JSON of the wrong shape. Its hole of 0.4 is given up together with the
        // unusable frames.
        write("assets/sets/frames2/layers.json", R"({"hole": 0.4, "frames": [1, 2]})");
        Progression::set_asset_root(dir_.path());
        QCOMPARE(Progression::frame_hole("bronze"), 0.3);
        QCOMPARE(Progression::frame_layers_hole("gold"), 0.22); // `frames` not an object: the default stands
        QVERIFY(Progression::frame_layers("gold").empty());
    }

    void holes_that_are_not_positive_fall_back() {
        // A picture is drawn 0.82 r / hole across: a zero or negative hole must not reach the avatar.
        write("assets/sets/frames/holes.json", R"({"frame_01": 0, "frame_02": -0.2})");
        // Two steps fail for gold: its own hole of -1 is refused, then the file's common hole of
        // 0, which leaves the default. The entry for noir is a bare list without a hole, so only
        // the common one is tried.
        write("assets/sets/frames2/layers.json", R"({"hole": 0, "frames": {
            "gold": {"hole": -1, "layers": [{"file": "g.png", "spin": 10}]}, "noir": []}})");
        picture("assets/sets/frames2/g.png");
        Progression::set_asset_root(dir_.path());
        QCOMPARE(Progression::frame_hole("bronze"), 0.3);
        QCOMPARE(Progression::frame_hole("silver"), 0.3);
        QCOMPARE(Progression::frame_layers_hole("gold"), 0.22);
        QCOMPARE(Progression::frame_layers_hole("noir"), 0.22);
    }

    void holes_and_layers_are_read_once() {
        write("assets/sets/frames/holes.json", R"({"frame_01": 0.41, "frame_02": 0.37})");
        // An entry is either a bare list of layers, which takes the common hole (gold, 0.25), or
        // an object that may bring its own (noir, 0.3). The picture for elite is left unwritten on
        // purpose, and silver has one layer without a file and one without a spin.
        write("assets/sets/frames2/layers.json", R"({"hole": 0.25, "frames": {
            "gold": [{"file": "g_back.png", "spin": 0}, {"file": "g_ring.png", "spin": 12.5, "pulse": 1}],
            "noir": {"hole": 0.3, "layers": [{"file": "n.png", "spin": 0}]},
            "elite": [{"file": "absent.png", "spin": 30}],
            "silver": [{"spin": 3}, {"file": "s.png"}]
        }})");
        picture("assets/sets/frames2/g_back.png");
        picture("assets/sets/frames2/g_ring.png");
        picture("assets/sets/frames2/n.png");
        picture("assets/sets/frames2/s.png");
        // The single picture of elite, which has to serve once its layers turn out empty.
        picture("assets/sets/frames/frame_08.png");
        Progression::set_asset_root(dir_.path());

        // Frame numbers start at 1 with bronze, so its hole is that of frame_01.
        QCOMPARE(Progression::frame_hole("bronze"), 0.41);
        QCOMPARE(Progression::frame_hole("season_star"), 0.3); // number 4 is not in the file
        const auto& gold = Progression::frame_layers("gold");
        QCOMPARE(gold.size(), std::size_t(2));
        QCOMPARE(gold[1].spin, 12.5);
        QVERIFY(gold[1].pulse);
        QVERIFY(!gold[0].pulse);
        // One turning layer is enough: the back of gold stands still and its ring has a spin of
        // 12.5.
        QVERIFY(Progression::frame_spins("gold"));
        QCOMPARE(Progression::frame_layers_hole("gold"), 0.25);
        QCOMPARE(Progression::frame_layers_hole("noir"), 0.3);
        QVERIFY(!Progression::frame_spins("noir"));
        // Every layer picture absent: no layers, so the frame falls back to its own picture.
        QVERIFY(Progression::frame_layers("elite").empty());
        QVERIFY(!Progression::frame_art("elite").isNull());
        // A layer without a file is left out; one without a spin stands still.
        QCOMPARE(Progression::frame_layers("silver").size(), std::size_t(1));
        QVERIFY(!Progression::frame_spins("silver"));
        QVERIFY(Progression::frame_animated("phantom_legend")); // mythic without layers
        QVERIFY(!Progression::frame_animated("no_such"));

        const int reads = Progression::data_reads();
        // One read for each of the two JSON files, however many frames were asked for. Earlier
        // tests read files too, so the count starts afresh with a new root.
        QCOMPARE(reads, 2);
        for (int i = 0; i < 5; ++i) {
            Progression::frame_layers("gold");
            Progression::frame_layers_hole("noir");
            // The single-picture hole of silver was not asked for before in this test. That it
            // costs no read shows that the file is kept whole, not entry by entry.
            Progression::frame_hole("silver");
        }
        QCOMPARE(Progression::data_reads(), reads);
    }

    void pictures_are_looked_up_once() {
        picture("assets/sets/ranks2/rank_4.png");
        // Setting a root drops what was remembered: missing_files_fall_back found no picture for
        // rank 3 in this same folder, and now there must be one.
        Progression::set_asset_root(dir_.path());
        QVERIFY(!Progression::rank_art(3).isNull());
        QVERIFY(Progression::rank_art(2).isNull());
        // Both a found and an absent picture have been asked for by now. Asking again must load
        // nothing, so absence has to be remembered as well.
        const int loads = gt::Pictures::loads();
        QVERIFY(!Progression::rank_art(3).isNull());
        QVERIFY(Progression::rank_art(2).isNull());
        QCOMPARE(gt::Pictures::loads(), loads);
        // An absent picture stays absent for the run, even if the file appears later.
        picture("assets/sets/ranks2/rank_3.png");
        QVERIFY(Progression::rank_art(2).isNull());
    }
};

QTEST_MAIN(TestProgression)
#include "test_progression.moc"
