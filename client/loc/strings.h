#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

// The visible texts of the client in five languages, and the current language.
// The tables are compiled in as resources (":/loc/strings/<code>.json", one flat JSON object
// of key -> text per language) and read once, when the service is created.
class Loc : public QObject {
    Q_OBJECT

public:
    // Language codes in the order of the language buttons and of next_lang().
    static const QStringList LANGS;
    static constexpr const char* DEFAULT_LANG = "ar";

    static constexpr const char* TABLE_DIR = ":/loc/strings";

    explicit Loc(QObject* parent = nullptr);
    // Reads the tables from table_dir/<code>.json instead (tests use small fixture tables).
    explicit Loc(const QString& table_dir, QObject* parent = nullptr);
    ~Loc() override;
    Loc(const Loc&) = delete;
    Loc& operator=(const Loc&) = delete;

    // The one instance created by the application (or a test); valid after construction.
    static Loc& instance();

    // The text of key in the current language, else the English text, else the key itself.
    QString t(const QString& key) const;

    // t(key) with its %s / %d placeholders filled in order. A %d takes the integer value of
    // its argument; surplus placeholders stay as they are, surplus arguments are ignored. Each
    // value is set in the sentence as an isolate where it needs one (isolated()).
    QString t(const QString& key, const QVariantList& args) const;

    // The key of the text about a person of `gender` ("f", "m" or "" when unknown): key + FEMININE when the
    // person is a woman and the current language words her differently (Arabic verbs and adjectives, Russian
    // past tenses agree with their subject), otherwise the key itself, whose text is the masculine one.
    static constexpr const char* FEMININE = "_f";
    QString key_for(const QString& key, const QString& gender) const;
    // A text that counts: the form of key for n in the current language ("<key>_one", "<key>_few"
    // ...) when its table has one, else key's own text, which is the form of every other count; n
    // fills the first placeholder (a form may leave it out: "صوتان").
    QString t_count(const QString& key, qint64 n) const;
    // The form a language writes for the count n beside a key's own text ("" for the key's own),
    // and every form it writes, by the common plural rules of integers.
    static QString plural_form(const QString& code, qint64 n);
    static QStringList plural_forms(const QString& code);
    // A value to be set inside a sentence of the current language, wrapped in a first-strong
    // isolate (U+2068 ... U+2069) so that its numbers, Latin letters and marks stay together and in
    // place: always in a right-to-left language, and in a left-to-right one when the value holds
    // right-to-left letters.
    QString isolated(const QString& value) const;

    QString lang() const { return lang_; }
    bool is_rtl() const { return lang_ == QLatin1String("ar"); }

    // Does nothing for a code outside LANGS or for the current one; otherwise switches and
    // raises language_changed().
    void set_lang(const QString& code);
    // Start-up: takes the saved language without raising language_changed(). Unknown codes
    // leave the language as it is.
    void set_lang_silently(const QString& code);

    // The name of a language in its own words (the English name for a code without a table).
    QString name_of(const QString& code) const;
    // The code after the current one in LANGS, wrapping from the last to the first.
    QString next_lang() const;

    // The language of a first run: the first of the system's preferred interface languages
    // ("de-DE", "en_US", "ru" ..., most preferred first) that is one of LANGS, else DEFAULT_LANG.
    static QString language_for(const QStringList& preferred);

    // Fills printf-style %s / %d placeholders of text in order, without interpreting any other
    // part of the text as a format. "%%" gives one "%".
    static QString fill(const QString& text, const QVariantList& args);
    // The same, each value passed through `wrap` first.
    static QString fill(const QString& text, const QVariantList& args, const std::function<QString(const QString&)>& wrap);

signals:
    void language_changed();

private:
    using Table = QHash<QString, QString>;
    // The table of code, or nullptr when code is not one of LANGS or its table is missing.
    const Table* table_for(const QString& code) const;
    void select(const QString& code);

    std::array<std::optional<Table>, 5> tables_;
    QString lang_;
    const Table* table_ = nullptr;   // never null: the English table stands in for a missing one
    const Table* english_ = nullptr; // never null: empty when the English table itself is missing
    Table no_table_;
};
