#include "loc/strings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <map>

namespace {

QJsonObject read_object(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    EXPECT_TRUE(doc.isObject()) << path.toStdString() << " is not a JSON object";
    return doc.object();
}

QJsonObject table_of(const QString& code) {
    return read_object(QStringLiteral(":/loc/strings/%1.json").arg(code));
}

QStringList canonical_keys() {
    QFile file(QStringLiteral(":/loc_test/keys.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList keys;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString key = line.trimmed();
        if (!key.isEmpty() && !key.startsWith(QLatin1Char('#'))) {
            keys.append(key);
        }
    }
    return keys;
}

// The %s / %d placeholders of a text, in order, e.g. "dd" for "Voted (%d / %d)".
QString placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%([sd])"));
    QString found;
    for (const auto& match : placeholder.globalMatch(text)) {
        found += match.captured(1);
    }
    return found;
}

std::string str(const QString& s) {
    return s.toStdString();
}

} // namespace

TEST(LocTables, CanonicalListHasTheStatedCounts) {
    const QStringList keys = canonical_keys();
    // The 521 of the table, err_general (the text of an error without a code) and the practice players' four.
    EXPECT_EQ(keys.size(), 526);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << "duplicate keys";
    static const QRegularExpression snake(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)*$"));
    for (const QString& key : keys) {
        EXPECT_TRUE(snake.match(key).hasMatch()) << str(key);
    }
    const QJsonObject en = table_of(QStringLiteral("en"));
    int with_placeholders = 0;
    for (auto it = en.begin(); it != en.end(); ++it) {
        with_placeholders += placeholders(it.value().toString()).isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(with_placeholders, 33);
}

TEST(LocTables, EveryTableHasExactlyTheCanonicalKeys) {
    const QStringList keys = canonical_keys();
    const QSet<QString> expected(keys.begin(), keys.end());
    for (const QString& code : Loc::LANGS) {
        const QStringList have = table_of(code).keys();
        const QSet<QString> actual(have.begin(), have.end());
        for (const QString& key : expected - actual) {
            ADD_FAILURE() << str(code) << " lacks " << str(key);
        }
        for (const QString& key : actual - expected) {
            ADD_FAILURE() << str(code) << " has the unknown key " << str(key);
        }
    }
}

TEST(LocTables, TextsAreNonEmptySingleLinesWithTheEnglishPlaceholders) {
    const QJsonObject en = table_of(QStringLiteral("en"));
    static const QRegularExpression line_break(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"));
    static const QRegularExpression stray_percent(QStringLiteral("%(?![sd])"));
    for (const QString& code : Loc::LANGS) {
        const QJsonObject table = table_of(code);
        for (auto it = table.begin(); it != table.end(); ++it) {
            const std::string where = str(code) + ":" + str(it.key());
            ASSERT_TRUE(it.value().isString()) << where;
            const QString text = it.value().toString();
            EXPECT_FALSE(text.trimmed().isEmpty()) << where;
            EXPECT_FALSE(line_break.match(text).hasMatch()) << where;
            // A lone % would be read as a format by printf-style callers.
            EXPECT_FALSE(stray_percent.match(text).hasMatch()) << where;
            EXPECT_EQ(placeholders(text), placeholders(en.value(it.key()).toString())) << where;
        }
    }
}

TEST(LocTables, EnglishKeepsTheGivenTexts) {
    const QJsonObject bound = read_object(QStringLiteral(":/loc_test/bound_en.json"));
    ASSERT_FALSE(bound.isEmpty());
    Loc loc;
    loc.set_lang(QStringLiteral("en"));
    for (auto it = bound.begin(); it != bound.end(); ++it) {
        EXPECT_EQ(str(loc.t(it.key())), str(it.value().toString())) << str(it.key());
    }
}

TEST(LocTables, ProductAndLanguageNamesAreTheSameEverywhere) {
    const std::map<QString, QString> names = {
        {QStringLiteral("ar"), QStringLiteral("العربية")}, {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("ru"), QStringLiteral("Русский")}, {QStringLiteral("tr"), QStringLiteral("Türkçe")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
    };
    Loc loc;
    for (const QString& code : Loc::LANGS) {
        loc.set_lang(code);
        EXPECT_EQ(str(loc.t(QStringLiteral("title"))), "Gloamtide") << str(code);
        EXPECT_TRUE(loc.t(QStringLiteral("quit_message")).contains(QStringLiteral("Gloamtide"))) << str(code);
        EXPECT_EQ(str(loc.t(QStringLiteral("language"))), str(names.at(code))) << str(code);
        for (const QString& other : Loc::LANGS) {
            EXPECT_EQ(str(loc.name_of(other)), str(names.at(other))) << "in " << str(code);
        }
    }
}

TEST(LocTables, VotedProgressFillsInOrderInEveryLanguage) {
    Loc loc;
    for (const QString& code : Loc::LANGS) {
        loc.set_lang(code);
        const QString raw = loc.t(QStringLiteral("voted_progress"));
        const QString filled = loc.t(QStringLiteral("voted_progress"), {3, 7});
        const qsizetype first = raw.indexOf(QStringLiteral("%d"));
        const qsizetype second = raw.indexOf(QStringLiteral("%d"), first + 2);
        ASSERT_GE(first, 0) << str(code);
        ASSERT_GT(second, first) << str(code);
        QString expected = raw;
        // Each value stands as an isolate where the language needs one (right to left).
        expected.replace(second, 2, loc.isolated(QStringLiteral("7"))).replace(first, 2, loc.isolated(QStringLiteral("3")));
        EXPECT_EQ(str(filled), str(expected)) << str(code);
    }
}

// Fixture tables: "en" and "de" are whole, "ru" holds a number instead of a text, "tr" is not
// valid JSON, "ar" is absent.
class LocLookup : public ::testing::Test {
protected:
    Loc loc{QStringLiteral(":/loc_test/fixture")};
    int changes = 0;
    void SetUp() override {
        QObject::connect(&loc, &Loc::language_changed, [this] { ++changes; });
    }
};

TEST_F(LocLookup, StartsInArabic) {
    EXPECT_EQ(Loc::LANGS, (QStringList{QStringLiteral("ar"), QStringLiteral("en"), QStringLiteral("ru"),
                                       QStringLiteral("tr"), QStringLiteral("de")}));
    EXPECT_EQ(str(loc.lang()), "ar");
    EXPECT_TRUE(loc.is_rtl());
}

TEST_F(LocLookup, FallsBackToEnglishThenToTheKey) {
    struct Case {
        const char* lang;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"de", "both", "beide auf Deutsch"}, {"de", "only_en", "only in English"}, // missing in German
        {"ar", "both", "both in English"},                                         // no Arabic table at all
        {"tr", "both", "both in English"},                                         // unreadable table
        {"ru", "both", "both in English"}, // a value that is not a text
        {"en", "nowhere", "nowhere"},        {"de", "err_no_such_code", "err_no_such_code"},
    };
    for (const Case& c : cases) {
        loc.set_lang_silently(QString::fromLatin1(c.lang));
        EXPECT_EQ(str(loc.t(QString::fromLatin1(c.key))), c.text) << c.lang << ":" << c.key;
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(LocLookup, SetLangRaisesOnlyForAnotherKnownLanguage) {
    loc.set_lang(QStringLiteral("ar")); // the current one
    loc.set_lang(QStringLiteral("fr"));
    loc.set_lang(QString());
    loc.set_lang(QStringLiteral("EN"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(str(loc.lang()), "ar");

    loc.set_lang(QStringLiteral("de"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(str(loc.lang()), "de");
    EXPECT_FALSE(loc.is_rtl());
    EXPECT_EQ(str(loc.t(QStringLiteral("both"))), "beide auf Deutsch");
}

TEST_F(LocLookup, SetLangSilentlyNeverRaisesAndIgnoresUnknownCodes) {
    loc.set_lang_silently(QStringLiteral("tr"));
    EXPECT_EQ(str(loc.lang()), "tr");
    loc.set_lang_silently(QStringLiteral("xx"));
    EXPECT_EQ(str(loc.lang()), "tr");
    EXPECT_EQ(changes, 0);
}

TEST_F(LocLookup, NextLangWalksTheButtonOrderAndWraps) {
    const std::pair<const char*, const char*> steps[] = {
        {"ar", "en"}, {"en", "ru"}, {"ru", "tr"}, {"tr", "de"}, {"de", "ar"}};
    for (const auto& [current, next] : steps) {
        loc.set_lang_silently(QString::fromLatin1(current));
        EXPECT_EQ(str(loc.next_lang()), next) << current;
    }
}

TEST_F(LocLookup, NameOfUsesTheLanguagesOwnTableWhateverIsCurrent) {
    for (const QString& current : Loc::LANGS) {
        loc.set_lang_silently(current);
        EXPECT_EQ(str(loc.name_of(QStringLiteral("de"))), "Deutsch");
        EXPECT_EQ(str(loc.name_of(QStringLiteral("en"))), "English");
        // Without a table, or without its own name: the English table's.
        EXPECT_EQ(str(loc.name_of(QStringLiteral("ar"))), "English");
        EXPECT_EQ(str(loc.name_of(QStringLiteral("ru"))), "English");
        EXPECT_EQ(str(loc.name_of(QStringLiteral("zz"))), "English");
    }
}

TEST_F(LocLookup, InstanceIsTheNewestLiveService) {
    EXPECT_EQ(&Loc::instance(), &loc);
    {
        Loc other{QStringLiteral(":/loc_test/fixture")};
        EXPECT_EQ(&Loc::instance(), &other);
    }
    Loc again{QStringLiteral(":/loc_test/fixture")};
    EXPECT_EQ(&Loc::instance(), &again);
}

TEST(LocFill, FillsPlaceholdersInOrderAndNothingElse) {
    struct Case {
        const char* text;
        QVariantList args;
        const char* filled;
    };
    const Case cases[] = {
        {"%s (friend of %s) wants to join",
         {QStringLiteral("Sara"), QStringLiteral("Omar")},
         "Sara (friend of Omar) wants to join"},
        {"Voted (%d / %d)", {3, 7}, "Voted (3 / 7)"},
        {"%s RP", {QStringLiteral("+12")}, "+12 RP"},
        {"Level %d", {QStringLiteral("9")}, "Level 9"},
        {"Level %d", {}, "Level %d"},    // too few arguments
        {"Level %d", {4, 5}, "Level 4"}, // too many
        {"100%% sure, %x stays, ends with %", {}, "100% sure, %x stays, ends with %"},
        {"%s", {QStringLiteral("%d")}, "%d"}, // an argument is never re-read
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(Loc::fill(QString::fromUtf8(c.text), c.args)), c.filled) << c.text;
    }
}
