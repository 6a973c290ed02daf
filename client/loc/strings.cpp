/*
 * Loads one key-to-text table per language and answers lookups from the current one, falling back
 * to English and then to the key itself. The constructor fills tables_ in the order of LANGS, and
 * table_ and english_ point into that storage, so switching language only moves a pointer. Lookups
 * with arguments pass through fill, which sets each value into the text, wrapped by isolated where
 * t asks for it. The newest Loc registers itself as the one that instance() returns.
 */
#include "loc/strings.h"

#include <algorithm>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QtGlobal>

// The position of a code here is also the index of its table in tables_, so a new language needs a
// larger array as well. The list is built during static initialisation, so no static object of
// another source file should construct a Loc.
const QStringList Loc::LANGS = {QStringLiteral("ar"), QStringLiteral("en"), QStringLiteral("ru"),
                                QStringLiteral("tr"), QStringLiteral("de")};

namespace {

Loc* current_instance = nullptr;

// A table that cannot be read counts as missing; a value that is not a text is left out, so
// that its key falls back to English like any other missing key.
std::optional<QHash<QString, QString>> read_table(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // No warning here: the constructor reports every table that did not load.
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning("string table %s is not a JSON object: %s", qPrintable(path),
                 qPrintable(error.errorString()));
        return std::nullopt;
    }
    const QJsonObject object = doc.object();
    QHash<QString, QString> table;
    table.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString()) {
            table.insert(it.key(), it.value().toString());
        } else {
            qWarning("string table %s: %s is not a text", qPrintable(path), qPrintable(it.key()));
        }
    }
    return table;
}

} // namespace

Loc::Loc(QObject* parent)
    : Loc(QString::fromLatin1(TABLE_DIR), parent) {}

Loc::Loc(const QString& table_dir, QObject* parent)
    : QObject(parent) {
    // Checked in debug builds only; a longer list would make the loop below write past the array.
    Q_ASSERT(static_cast<size_t>(LANGS.size()) == tables_.size());
    for (qsizetype i = 0; i < LANGS.size(); ++i) {
        tables_[static_cast<size_t>(i)] =
            read_table(table_dir + QLatin1Char('/') + LANGS.at(i) + QStringLiteral(".json"));
        if (!tables_[static_cast<size_t>(i)]) {
            qWarning("string table %s is missing", qPrintable(LANGS.at(i)));
        }
    }
    const Table* english = table_for(QStringLiteral("en"));
    // english_ must be set before select runs, because select falls back to it. With no English
    // table it points to the empty no_table_, so lookups need no null test.
    english_ = english != nullptr ? english : &no_table_;
    select(QString::fromLatin1(DEFAULT_LANG));
    current_instance = this;
}

Loc::~Loc() {
    // A newer Loc may have taken the place meanwhile; destroying the older one must not clear the
    // newer one's registration.
    if (current_instance == this) {
        current_instance = nullptr;
    }
}

Loc& Loc::instance() {
    Q_ASSERT_X(current_instance, "Loc::instance", "no Loc has been created");
    return *current_instance;
}

const Loc::Table* Loc::table_for(const QString& code) const {
    const qsizetype index = LANGS.indexOf(code);
    if (index < 0) {
        return nullptr;
    }
    const auto& table = tables_[static_cast<size_t>(index)];
    return table ? &*table : nullptr;
}

// Does not check the code, so callers pass only members of LANGS. lang_ changes even when the
// table is missing: the texts are then English, while is_rtl and next_lang follow the chosen
// language.
void Loc::select(const QString& code) {
    lang_ = code;
    const Table* table = table_for(code);
    table_ = table != nullptr ? table : english_;
}

QString Loc::t(const QString& key) const {
    if (const auto it = table_->constFind(key); it != table_->constEnd()) {
        return it.value();
    }
    if (const auto it = english_->constFind(key); it != english_->constEnd()) {
        return it.value();
    }
    return key;
}

QString Loc::t(const QString& key, const QVariantList& args) const {
    return fill(t(key), args, [this](const QString& value) { return isolated(value); });
}

QString Loc::isolated(const QString& value) const {
    if (value.isEmpty()) return value;
    // One Hebrew or Arabic letter anywhere is enough. In a left-to-right language "Omar" stays
    // bare, while "سامي" is wrapped.
    const bool has_rtl = std::any_of(value.begin(), value.end(), [](QChar c) {
        const QChar::Direction d = c.direction();
        return d == QChar::DirR || d == QChar::DirAL;
    });
    if (!is_rtl() && !has_rtl) return value;
    return QChar(0x2068) + value + QChar(0x2069);
}

QString Loc::key_for(const QString& key, const QString& gender) const {
    if (gender != QLatin1String("f")) return key;
    // Only the current language's own table: a variant that another language has must not pull in its text.
    const QString feminine = key + QLatin1String(FEMININE);
    return table_->contains(feminine) ? feminine : key;
}

// Works on the absolute value, so -1 takes the same form as 1. An empty result stands for the
// key's own text.
QString Loc::plural_form(const QString& code, qint64 n) {
    const qint64 a = n < 0 ? -n : n;
    const qint64 tens = a % 100;
    if (code == QLatin1String("ar")) {
        if (a == 1) return QStringLiteral("one");
        if (a == 2) return QStringLiteral("two");
        // Arabic looks at the last two digits here: 103 is few and 111 is many, while 0 and 100 to
        // 102 fall through to the key's own text. One and two match only the exact numbers 1 and
        // 2.
        if (tens >= 3 && tens <= 10) return QStringLiteral("few");
        if (tens >= 11) return QStringLiteral("many");
        return {};
    }
    if (code == QLatin1String("ru")) {
        // The key's own text is the form of 0, 5-20, 25-30 ...
        if (a % 10 == 1 && tens != 11) return QStringLiteral("one");
        // The teens are the exception in Russian: 22 is few but 12 is not, just as 21 is one but
        // 11 is not.
        if (a % 10 >= 2 && a % 10 <= 4 && (tens < 12 || tens > 14)) return QStringLiteral("few");
        return {};
    }
    return a == 1 ? QStringLiteral("one") : QString();
}

// Must list the same forms that plural_form can return for the code, apart from the empty one.
QStringList Loc::plural_forms(const QString& code) {
    if (code == QLatin1String("ar"))
        return {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("few"), QStringLiteral("many")};
    if (code == QLatin1String("ru")) return {QStringLiteral("one"), QStringLiteral("few")};
    return {QStringLiteral("one")};
}

QString Loc::t_count(const QString& key, qint64 n) const {
    // A language whose table lacks the key counts in English, with English forms.
    const bool own = table_->contains(key);
    const Table* table = own ? table_ : english_;
    const QString form = plural_form(own ? lang_ : QStringLiteral("en"), n);
    if (!form.isEmpty())
        if (const auto it = table->constFind(key + QLatin1Char('_') + form); it != table->constEnd())
            return fill(it.value(), {n});
    return t(key, {n});
}

void Loc::set_lang(const QString& code) {
    if (code == lang_ || !LANGS.contains(code)) {
        return;
    }
    select(code);
    // Raised after select, so a slot that looks texts up already gets the new language.
    emit language_changed();
}

void Loc::set_lang_silently(const QString& code) {
    if (LANGS.contains(code)) {
        select(code);
    }
}

QString Loc::name_of(const QString& code) const {
    const QString key = QStringLiteral("language");
    const Table* table = table_for(code);
    if (table != nullptr) {
        if (const auto it = table->constFind(key); it != table->constEnd()) {
            return it.value();
        }
    }
    return english_->value(key, key);
}

QString Loc::next_lang() const {
    const qsizetype index = LANGS.indexOf(lang_);
    // The modulo brings "de", the last code, back to "ar". lang_ is always in LANGS, so index is
    // never -1.
    return LANGS.at((index + 1) % LANGS.size());
}

QString Loc::language_for(const QStringList& preferred) {
    for (const QString& tag : preferred) {
        // Keeps what stands before the first hyphen or underscore: "de-DE" gives "de" and "en_US"
        // gives "en". Script and region play no part in the match.
        const QString code = tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (LANGS.contains(code)) return code;
    }
    return QString::fromLatin1(DEFAULT_LANG);
}

QString Loc::fill(const QString& text, const QVariantList& args) {
    return fill(text, args, [](const QString& value) { return value; });
}

// Copies the text in one pass and never scans an inserted value again, so a player name containing
// "%s" cannot take the next argument. For example, "%s: %d%%" with "Omar" and 5 gives "Omar: 5%".
QString Loc::fill(const QString& text, const QVariantList& args, const std::function<QString(const QString&)>& wrap) {
    QString out;
    out.reserve(text.size() + 16);
    auto next = args.cbegin();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A percent sign at the very end has no letter after it and is copied as it is.
        if (c != QLatin1Char('%') || i + 1 >= text.size()) {
            out.append(c);
            continue;
        }
        const QChar spec = text.at(i + 1);
        if (spec == QLatin1Char('%')) {
            out.append(c);
            ++i;
        } else if ((spec == QLatin1Char('s') || spec == QLatin1Char('d')) && next != args.cend()) {
            out.append(wrap(spec == QLatin1Char('s') ? next->toString() : QString::number(next->toLongLong())));
            ++next;
            ++i;
        } else {
            // Only the percent sign is copied here; the letter after it follows on the next turn,
            // which leaves a surplus placeholder unchanged.
            out.append(c);
        }
    }
    return out;
}
