// Every packaged asset the client looks up is in the resources, decodes, and has the shape
// its callers rely on.
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "assets/asset_paths.h"

using namespace gt::assets;

// Checks the packaged fonts, pictures and JSON indexes by loading them from their resource paths
// and testing the properties that drawing code depends on: family names, glyph coverage, pixel
// sizes, transparency and cross-references. Qt Test runs the private slots as separate tests, and
// a slot whose name ends in _data fills the table for its namesake, which then runs once per row.
// The JSON tests share one reader that turns a failed load into an empty object. The tests keep no
// state in the class, so they do not depend on each other's order.
class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void fonts_register_under_their_family_data();
    void fonts_register_under_their_family();
    void flag_index_has_the_stated_shape();
    void flag_index_covers_the_popular_codes();
    void pictures_decode_at_their_size_data();
    void pictures_decode_at_their_size();
    void portraits_are_discs_on_a_clear_surround();
    void frame_pictures_have_a_clear_hole_of_the_stated_size();
    void frame_layers_name_packaged_pictures();
};

// The title and hand samples mix Latin and Arabic letters, so those two faces must contain both
// scripts. The typed and brand samples ask for Latin only.
void TestAssets::fonts_register_under_their_family_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("sample"); // a text the face must cover by itself
    QTest::newRow("title") << FONT_TITLE << FAMILY_TITLE << QString::fromUtf8("Gloamtide مافيا");
    QTest::newRow("hand") << FONT_HAND << FAMILY_HAND << QString::fromUtf8("Case file مافيا");
    QTest::newRow("typed") << FONT_TYPED << FAMILY_TYPED << QStringLiteral("TOP SECRET 13");
    QTest::newRow("brand medium") << FONT_BRAND_MEDIUM << FAMILY_BRAND_MEDIUM
                                  << QStringLiteral("GAME STUDIOS");
    QTest::newRow("brand heavy") << FONT_BRAND_HEAVY << FAMILY_BRAND_HEAVY << QStringLiteral("ZEMBRAK");
}

void TestAssets::fonts_register_under_their_family() {
    QFETCH(QString, path);
    QFETCH(QString, family);
    QFETCH(QString, sample);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    // A negative id means that Qt could not load the font. The family list must then hold exactly
    // the expected name, because a face is selected by that name.
    const int id = QFontDatabase::addApplicationFont(path);
    QVERIFY2(id >= 0, qPrintable(path));
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{family});
    // QRawFont reads this one file and does no font fallback, so a glyph missing from the face
    // cannot be hidden by another installed font.
    const QRawFont raw(path, 20);
    QVERIFY(raw.isValid());
    for (const QChar ch : sample) {
        if (ch.isSpace()) continue;
        QVERIFY2(raw.supportsCharacter(ch),
                 qPrintable(QStringLiteral("%1 lacks U+%2").arg(family).arg(ch.unicode(), 4, 16)));
    }
}

namespace {

// A file that cannot be opened, or that is not a JSON object, yields an empty object. Callers must
// therefore check for content they need, or a loop over the result would pass without testing
// anything.
QJsonObject read_object(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

void TestAssets::flag_index_has_the_stated_shape() {
    const QImage atlas(FLAG_ATLAS);
    QVERIFY(!atlas.isNull());
    QCOMPARE(atlas.width(), 16 * 48);
    QCOMPARE(atlas.height() % 36, 0);
    // The atlas is a grid of 48 by 36 pixel cells, 16 to a row, numbered from left to right and
    // then down. Cell 35, for example, is column 3 of row 2, so its top left pixel is at (144,
    // 72).
    const int cells = 16 * (atlas.height() / 36);

    const QJsonObject index = read_object(FLAG_INDEX);
    QVERIFY(index.size() >= 240); // the ISO countries of the flag set
    static const QRegularExpression code_shape("^[a-z]{2}$");
    QSet<int> used;
    for (auto it = index.begin(); it != index.end(); ++it) {
        QVERIFY2(code_shape.match(it.key()).hasMatch(), qPrintable(it.key()));
        const QJsonArray pair = it.value().toArray();
        QCOMPARE(pair.size(), 2);
        QVERIFY(pair[0].isDouble());
        // A value that is not a whole number becomes -1 here and fails the range check below.
        const int cell = pair[0].toInt(-1);
        QVERIFY2(cell >= 0 && cell < cells, qPrintable(it.key()));
        // Two country codes may not point at the same cell.
        QVERIFY2(!used.contains(cell), qPrintable(it.key()));
        used.insert(cell);
        QVERIFY(!pair[1].toString().isEmpty());
        // Each flag cell is painted (Nepal's flag is not a rectangle, so not every pixel is).
        const QImage flag = atlas.copy((cell % 16) * 48, (cell / 16) * 36, 48, 36);
        int opaque = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x)
                opaque += qAlpha(flag.pixel(x, y)) == 255;
        // More than 345 of the 1728 pixels must be fully opaque, so an empty cell fails. Partly
        // transparent edge pixels are not counted.
        QVERIFY2(opaque > 48 * 36 / 5, qPrintable(it.key()));
    }
}

void TestAssets::flag_index_covers_the_popular_codes() {
    const QStringList popular = {"sa", "ae", "kw", "qa", "bh", "om", "ye", "iq", "sy", "jo", "lb",
                                 "ps", "eg", "ly", "tn", "dz", "ma", "sd", "mr", "so", "tr", "ru",
                                 "de", "ir", "us", "gb", "fr", "ca", "se", "nl", "az", "kz"};
    const QJsonObject index = read_object(FLAG_INDEX);
    for (const QString& code : popular)
        QVERIFY2(index.contains(code), qPrintable(code));
    // The second element of an index entry is the country's English name.
    QCOMPARE(index.value("de").toArray().at(1).toString(), QStringLiteral("Germany"));
    QCOMPARE(index.value("sa").toArray().at(1).toString(), QStringLiteral("Saudi Arabia"));
}

void TestAssets::pictures_decode_at_their_size_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("emblem") << QString(BRAND_EMBLEM) << QSize(400, 400);
    QTest::newRow("lockup") << QString(BRAND_LOCKUP) << QSize(1092, 840); // 1.3 : 1, as the intro lays it out
    QTest::newRow("start picture") << QString(START_PICTURE) << QSize(1920, 1080);
    QTest::newRow("padlock") << QString(PADLOCK) << QSize(256, 256);
    QTest::newRow("eliminated card") << eliminated_card() << QSize(360, 480);
    for (const QString& role : card_roles())
        QTest::newRow(qPrintable("card " + role)) << role_card(role) << QSize(510, 680);
    for (int n = 1; n <= PORTRAIT_COUNT; ++n)
        QTest::newRow(qPrintable(portrait(n))) << portrait(n) << QSize(300, 300);
    // Frame numbers come from a list instead of a range from 1 to a count, so the rows follow
    // whatever numbers it holds.
    for (int n : frame_picture_numbers())
        QTest::newRow(qPrintable(frame_picture(n))) << frame_picture(n) << QSize(400, 400);
    for (int n = 1; n <= RANK_PICTURE_COUNT; ++n)
        QTest::newRow(qPrintable(rank_picture(n))) << rank_picture(n) << QSize(256, 256);
    for (int n : achievement_picture_numbers())
        QTest::newRow(qPrintable(achievement_picture(n))) << achievement_picture(n) << QSize(256, 224);
}

void TestAssets::pictures_decode_at_their_size() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // Existence and decoding are checked separately, so a failure tells a missing resource from an
    // unreadable picture.
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

void TestAssets::portraits_are_discs_on_a_clear_surround() {
    QCOMPARE(portrait(0), QString());
    // Numbers outside the portrait range give an empty path. This line also fixes 16 as out of
    // range, so it must change if PORTRAIT_COUNT grows past 15.
    QCOMPARE(portrait(16), QString());
    for (int n = 1; n <= PORTRAIT_COUNT; ++n) {
        const QImage image = QImage(portrait(n)).convertToFormat(QImage::Format_ARGB32);
        const int side = image.width();
        QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
        QCOMPARE(qAlpha(image.pixel(side - 3, side - 3)), 0);
        QCOMPARE(qAlpha(image.pixel(side / 2, side / 2)), 255);
        // At a side of 300 this pixel is at y 15, which is 135 from the centre and inside the
        // disc's radius of 144.
        QCOMPARE(qAlpha(image.pixel(side / 2, side / 20)), 255); // the disc reaches 0.48 of the side
    }
}

void TestAssets::frame_pictures_have_a_clear_hole_of_the_stated_size() {
    const QJsonObject holes = read_object(FRAME_HOLES);
    for (int n : frame_picture_numbers()) {
        const QString key = QString::asprintf("frame_%02d", n);
        QVERIFY2(holes.value(key).isDouble(), qPrintable(key));
        const double hole = holes.value(key).toDouble();
        // The hole is a radius given as a fraction of the picture's side, so it must stay below
        // one half.
        QVERIFY(hole > 0.15 && hole < 0.5);
        const QImage image = QImage(frame_picture(n)).convertToFormat(QImage::Format_ARGB32);
        const int side = image.width();
        // With a side of 400 and a hole of 0.3 the rim lies at 320, so the clear probe is at 317
        // and the opaque one at 326. The pixels between them are left unchecked, which leaves room
        // for a soft edge.
        const int inside = static_cast<int>(side / 2.0 + hole * side - 3);
        const int ring = static_cast<int>(side / 2.0 + hole * side + 6);
        QCOMPARE(qAlpha(image.pixel(side / 2, side / 2)), 0);
        QCOMPARE(qAlpha(image.pixel(inside, side / 2)), 0);
        QCOMPARE(qAlpha(image.pixel(side / 2, ring)), 255);
    }
}

void TestAssets::frame_layers_name_packaged_pictures() {
    const QJsonObject file = read_object(FRAME_LAYERS);
    QVERIFY(file.value("hole").isDouble());
    const QJsonObject frames = file.value("frames").toObject();
    QVERIFY(frames.size() >= 3);
    bool spins = false, pulses = false;
    for (auto it = frames.begin(); it != frames.end(); ++it) {
        // A frame is either an object with a "layers" array or the bare array itself. Any other
        // shape gives an empty array and fails the next check.
        const QJsonArray layers =
            it.value().isObject() ? it.value().toObject().value("layers").toArray() : it.value().toArray();
        QVERIFY2(!layers.isEmpty(), qPrintable(it.key()));
        for (const QJsonValue& value : layers) {
            const QJsonObject layer = value.toObject();
            const QString path = QString(FRAME_LAYER_DIR) + layer.value("file").toString();
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path));
            QCOMPARE(image.width(), image.height());
            // A missing "spin" or "pulse" reads as zero, meaning no motion. The flags gather over
            // all frames, so one moving layer of each kind is enough.
            spins = spins || layer.value("spin").toDouble() != 0;
            pulses = pulses || layer.value("pulse").toInt() != 0;
        }
    }
    QVERIFY(spins);
    QVERIFY(pulses);
}

// QFontDatabase needs a GUI application object, which this macro creates before it runs the tests.
QTEST_MAIN(TestAssets)
#include "test_assets.moc"
