// Every packaged asset the client looks up is in the resources, decodes, and has the shape
// its callers rely on.
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QRawFont>
#include <QtTest>

#include "assets/asset_paths.h"

using namespace gt::assets;

class TestAssets : public QObject {
  Q_OBJECT

 private slots:
  void fonts_register_under_their_family_data();
  void fonts_register_under_their_family();
  void flag_index_has_the_stated_shape();
  void flag_index_covers_the_popular_codes();
};

void TestAssets::fonts_register_under_their_family_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("family");
  QTest::addColumn<QString>("sample");  // a text the face must cover by itself
  QTest::newRow("title") << FONT_TITLE << FAMILY_TITLE << QString::fromUtf8("Gloamtide مافيا");
  QTest::newRow("hand") << FONT_HAND << FAMILY_HAND << QString::fromUtf8("Case file مافيا");
  QTest::newRow("typed") << FONT_TYPED << FAMILY_TYPED << QStringLiteral("TOP SECRET 13");
  QTest::newRow("brand medium") << FONT_BRAND_MEDIUM << FAMILY_BRAND_MEDIUM << QStringLiteral("GAME STUDIOS");
  QTest::newRow("brand heavy") << FONT_BRAND_HEAVY << FAMILY_BRAND_HEAVY << QStringLiteral("ZEMBRAK");
}

void TestAssets::fonts_register_under_their_family() {
  QFETCH(QString, path);
  QFETCH(QString, family);
  QFETCH(QString, sample);
  QVERIFY2(QFile::exists(path), qPrintable(path));
  const int id = QFontDatabase::addApplicationFont(path);
  QVERIFY2(id >= 0, qPrintable(path));
  QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{family});
  const QRawFont raw(path, 20);
  QVERIFY(raw.isValid());
  for (const QChar ch : sample) {
    if (ch.isSpace()) continue;
    QVERIFY2(raw.supportsCharacter(ch), qPrintable(QStringLiteral("%1 lacks U+%2").arg(family).arg(ch.unicode(), 4, 16)));
  }
}

namespace {

QJsonObject read_object(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

void TestAssets::flag_index_has_the_stated_shape() {
  const QImage atlas(FLAG_ATLAS);
  QVERIFY(!atlas.isNull());
  QCOMPARE(atlas.width(), 16 * 48);
  QCOMPARE(atlas.height() % 36, 0);
  const int cells = 16 * (atlas.height() / 36);

  const QJsonObject index = read_object(FLAG_INDEX);
  QVERIFY(index.size() >= 240);  // the ISO countries of the flag set
  static const QRegularExpression code_shape("^[a-z]{2}$");
  QSet<int> used;
  for (auto it = index.begin(); it != index.end(); ++it) {
    QVERIFY2(code_shape.match(it.key()).hasMatch(), qPrintable(it.key()));
    const QJsonArray pair = it.value().toArray();
    QCOMPARE(pair.size(), 2);
    QVERIFY(pair[0].isDouble());
    const int cell = pair[0].toInt(-1);
    QVERIFY2(cell >= 0 && cell < cells, qPrintable(it.key()));
    QVERIFY2(!used.contains(cell), qPrintable(it.key()));
    used.insert(cell);
    QVERIFY(!pair[1].toString().isEmpty());
    // Each flag cell is painted (Nepal's flag is not a rectangle, so not every pixel is).
    const QImage flag = atlas.copy((cell % 16) * 48, (cell / 16) * 36, 48, 36);
    int opaque = 0;
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 48; ++x) opaque += qAlpha(flag.pixel(x, y)) == 255;
    QVERIFY2(opaque > 48 * 36 / 5, qPrintable(it.key()));
  }
}

void TestAssets::flag_index_covers_the_popular_codes() {
  const QStringList popular = {"sa", "ae", "kw", "qa", "bh", "om", "ye", "iq", "sy", "jo", "lb",
                               "ps", "eg", "ly", "tn", "dz", "ma", "sd", "mr", "so", "tr", "ru",
                               "de", "ir", "us", "gb", "fr", "ca", "se", "nl", "az", "kz"};
  const QJsonObject index = read_object(FLAG_INDEX);
  for (const QString& code : popular) QVERIFY2(index.contains(code), qPrintable(code));
  QCOMPARE(index.value("de").toArray().at(1).toString(), QStringLiteral("Germany"));
  QCOMPARE(index.value("sa").toArray().at(1).toString(), QStringLiteral("Saudi Arabia"));
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
