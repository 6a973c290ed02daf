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

QStringList key_list(const QString& path) {
    QFile file(path);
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

QStringList canonical_keys() {
    return key_list(QStringLiteral(":/loc_test/keys.txt"));
}

QStringList feminine_keys() {
    return key_list(QStringLiteral(":/loc_test/feminine.txt"));
}

// The key whose English text a key's text must match in placeholders: a feminine variant's base key.
QString english_key_of(const QString& key, const QStringList& feminine) {
    return feminine.contains(key) ? key.chopped(int(qstrlen(Loc::FEMININE))) : key;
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

// A filled text without the isolates its values stand in (what the eye reads).
std::string plain(const QString& s) {
    QString out = s;
    out.remove(QChar(0x2068)).remove(QChar(0x2069));
    return out.toStdString();
}

// The key a counted form belongs to ("votes_n" for "votes_n_few"), "" for a key that is no form.
QString counted_base(const QString& key, const QStringList& keys) {
    for (const char* form : {"one", "two", "few", "many"}) {
        const QString suffix = QLatin1Char('_') + QLatin1String(form);
        if (key.endsWith(suffix) && keys.contains(key.chopped(suffix.size()))) return key.chopped(suffix.size());
    }
    return {};
}

// The canonical keys a language's table holds: every key but the counted forms it does not write.
QSet<QString> keys_of(const QString& code, const QStringList& keys) {
    QSet<QString> out;
    const QStringList forms = Loc::plural_forms(code);
    for (const QString& key : keys) {
        const QString base = counted_base(key, keys);
        if (base.isEmpty() || forms.contains(key.mid(base.size() + 1))) out.insert(key);
    }
    return out;
}

} // namespace

TEST(LocTables, CanonicalListHasTheStatedCounts) {
    const QStringList keys = canonical_keys();
    // The 521 of the table, err_general (the text of an error without a code), and the keys added since,
    // listed last in keys.txt: the practice players', the table's own moves, the end of a game and the
    // counted forms, the finished games' and stories', the lobby's, the friends' and watching.
    EXPECT_EQ(keys.size(), 577);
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
    EXPECT_EQ(with_placeholders, 52);
}

TEST(LocTables, EveryTableHasExactlyTheCanonicalKeys) {
    const QStringList keys = canonical_keys();
    const QStringList feminine = feminine_keys();
    const QSet<QString> all(keys.begin(), keys.end());
    const QSet<QString> variants(feminine.begin(), feminine.end());
    QSet<QString> used;
    for (const QString& code : Loc::LANGS) {
        const QSet<QString> expected = keys_of(code, keys);
        const QStringList have = table_of(code).keys();
        const QSet<QString> actual(have.begin(), have.end());
        for (const QString& key : expected - actual) {
            ADD_FAILURE() << str(code) << " lacks " << str(key);
        }
        for (const QString& key : actual - expected - variants) {
            ADD_FAILURE() << str(code) << " has the unknown key " << str(key);
        }
        used += actual & variants;
    }
    // A variant stands beside a key of the table, in a language that needs it; English never does.
    for (const QString& key : feminine) {
        EXPECT_TRUE(key.endsWith(QLatin1String(Loc::FEMININE))) << str(key);
        EXPECT_TRUE(all.contains(english_key_of(key, feminine))) << str(key) << " has no base key";
        EXPECT_TRUE(used.contains(key)) << str(key) << " is in no table";
        EXPECT_FALSE(table_of(QStringLiteral("en")).contains(key)) << str(key);
    }
}

TEST(LocTables, TextsAreNonEmptySingleLinesWithTheEnglishPlaceholders) {
    const QJsonObject en = table_of(QStringLiteral("en"));
    const QStringList feminine = feminine_keys();
    const QStringList keys = canonical_keys();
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
            // A counted form has its key's placeholder, or none where the words say the number ("صوتان"); a
            // feminine variant has its base key's.
            const QString own = english_key_of(it.key(), feminine);
            const QString base = counted_base(own, keys);
            const QString want = placeholders(en.value(base.isEmpty() ? own : base).toString());
            if (base.isEmpty() || !placeholders(text).isEmpty()) {
                EXPECT_EQ(placeholders(text), want) << where;
            }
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

TEST(LocTables, CountedTextsTakeEachLanguagesForm) {
    struct Case {
        const char* lang;
        qint64 n;
        const char* text;
    };
    const Case cases[] = {
        {"en", 1, "1 vote"},       {"en", 2, "2 votes"},      {"en", 0, "0 votes"},
        {"de", 1, "1 Stimme"},     {"de", 21, "21 Stimmen"},  {"ru", 1, "1 голос"},
        {"ru", 3, "3 голоса"},     {"ru", 5, "5 голосов"},    {"ru", 11, "11 голосов"},
        {"ru", 12, "12 голосов"},  {"ru", 21, "21 голос"},    {"ru", 22, "22 голоса"},
        {"ru", 111, "111 голосов"}, {"ar", 1, "صوت واحد"},     {"ar", 2, "صوتان"},
        {"ar", 3, "3 أصوات"},      {"ar", 10, "10 أصوات"},    {"ar", 11, "11 صوتًا"},
        {"ar", 99, "99 صوتًا"},    {"ar", 100, "100 صوت"},    {"ar", 103, "103 أصوات"},
    };
    Loc loc;
    for (const Case& c : cases) {
        loc.set_lang(QString::fromLatin1(c.lang));
        EXPECT_EQ(plain(loc.t_count(QStringLiteral("votes_n"), c.n)), c.text) << c.lang << " " << c.n;
    }
}

TEST(LocTables, EveryCountedFormIsOneItsLanguageWrites) {
    // A form is chosen only for counts whose rule names it, and every form a language writes is
    // named by some count.
    for (const QString& code : Loc::LANGS) {
        QSet<QString> named;
        for (qint64 n = 0; n < 200; ++n)
            if (const QString form = Loc::plural_form(code, n); !form.isEmpty()) named.insert(form);
        const QStringList forms = Loc::plural_forms(code);
        EXPECT_EQ(named, QSet<QString>(forms.begin(), forms.end())) << str(code);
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

TEST_F(LocLookup, CountedTextFallsBackToTheKeysOwnTextThenToEnglish) {
    // The fixture writes no counted forms: every count reads the key's own text.
    loc.set_lang(QStringLiteral("de"));
    EXPECT_EQ(str(loc.t_count(QStringLiteral("count"), 1)), "Abgestimmt (1 / %d)");
    // Arabic has no table here: English.
    loc.set_lang(QStringLiteral("ar"));
    EXPECT_EQ(plain(loc.t_count(QStringLiteral("count"), 2)), "Voted (2 / %d)");
    EXPECT_EQ(str(loc.t_count(QStringLiteral("no_such_key"), 2)), "no_such_key");
}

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

TEST(LocFirstRun, TakesTheFirstPreferredLanguageThatTheClientSpeaksElseArabic) {
    struct Case {
        QStringList preferred;
        const char* lang;
    };
    const Case cases[] = {
        {{QStringLiteral("de-DE")}, "de"},
        {{QStringLiteral("ru_RU")}, "ru"},
        {{QStringLiteral("TR")}, "tr"},
        {{QStringLiteral("en-Latn-US"), QStringLiteral("de")}, "en"},
        {{QStringLiteral("fr-FR"), QStringLiteral("en-GB")}, "en"}, // the first one spoken, not the first
        {{QStringLiteral("fr-FR")}, "ar"},
        {{QStringLiteral("C")}, "ar"},
        {{QString()}, "ar"},
        {{}, "ar"},
        {{QStringLiteral("ar-EG")}, "ar"},
        {{QStringLiteral("english")}, "ar"}, // a name is not a code
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(Loc::language_for(c.preferred)), c.lang) << str(c.preferred.join(u','));
    }
}

TEST(LocGender, AWomanGetsTheFeminineVariantWhereHerLanguageHasOneElseTheBaseText) {
    Loc loc;
    struct Case {
        const char* lang;
        const char* key;
        const char* gender;
        const char* expected_key;
    };
    const Case cases[] = {
        {"ar", "invites_you", "f", "invites_you_f"},
        {"ar", "invites_you", "m", "invites_you"},
        {"ar", "invites_you", "", "invites_you"},  // unknown: the base text
        {"ar", "invites_you", "F", "invites_you"}, // only the profile's own code counts
        {"ru", "invites_you", "f", "invites_you"}, // Russian words it alike for both
        {"ru", "dead_hint", "f", "dead_hint_f"},
        {"en", "dead_hint", "f", "dead_hint"}, // not Arabic's or Russian's text in English
        {"de", "host_join_ask", "f", "host_join_ask"},
        {"ar", "no_such_key", "f", "no_such_key"},
    };
    for (const Case& c : cases) {
        loc.set_lang_silently(QString::fromLatin1(c.lang));
        EXPECT_EQ(str(loc.key_for(QString::fromLatin1(c.key), QString::fromLatin1(c.gender))), c.expected_key)
            << c.lang << " " << c.key << " " << c.gender;
    }
    loc.set_lang_silently(QStringLiteral("ar"));
    EXPECT_EQ(
        plain(loc.t(loc.key_for(QStringLiteral("invites_you"), QStringLiteral("f")), {QStringLiteral("سارة")})),
        "تدعوك سارة إلى اللعب");
    EXPECT_EQ(
        plain(loc.t(loc.key_for(QStringLiteral("invites_you"), QStringLiteral("m")), {QStringLiteral("عمر")})),
        "يدعوك عمر إلى اللعب");
}
