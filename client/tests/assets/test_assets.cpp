// Every packaged asset the client looks up is in the resources, decodes, and has the shape
// its callers rely on.
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QRawFont>
#include <QtTest>

#include "assets/asset_paths.h"

using namespace gt::assets;

class TestAssets : public QObject {
  Q_OBJECT

 private slots:
  void fonts_register_under_their_family_data();
  void fonts_register_under_their_family();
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

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
