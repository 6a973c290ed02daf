/*
 * Turns a sectioned key=value text into an ordered list of typed entries and back again. Reading
 * goes from the file's bytes through parse, which hands each accepted line to set, so text from
 * disk obeys the same one-value-per-key rule as values set by code. The typed getters all look an
 * entry up through value and then convert it, which lets a hand-edited file hold a number where
 * text was expected. Writing walks the same list in order through serialize and replaces the file
 * in one step.
 */
#include "net/settings_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

QString quote(const QString& text) {
    // A one-element JSON array gives a correctly escaped string literal.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Drops the array's brackets: ["a"] is 5 bytes, and the 3 from index 1 are "a" with its
    // quotes. JSON escapes line breaks, so a value stays on one line, which parse relies on when
    // it splits the text.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

std::optional<QString> unquote(const QString& literal) {
    const QJsonDocument doc =
        QJsonDocument::fromJson((QLatin1Char('[') + literal + QLatin1Char(']')).toUtf8());
    // The size check rejects input such as "a","b", which is a valid array once wrapped but holds
    // two values.
    if (!doc.isArray() || doc.array().size() != 1 || !doc.array().at(0).isString()) return std::nullopt;
    return doc.array().at(0).toString();
}

// The leading quote is tested first, so "42" in quotes stays text while a bare 42 becomes a
// number.
SettingsFile::Value parse_value(const QString& raw) {
    if (raw.startsWith(QLatin1Char('"'))) {
        if (auto text = unquote(raw)) return *text;
        // A broken literal is kept as it stands, opening quote included, rather than lost.
        return raw;
    }
    if (raw == QLatin1String("true")) return true;
    if (raw == QLatin1String("false")) return false;
    bool ok = false;
    // Decimal only. A number too large for 64 bits fails here and falls through to text.
    const qint64 number = raw.toLongLong(&ok);
    if (ok) return number;
    // A hand-edited bare word is still taken as text.
    return raw;
}

} // namespace

std::optional<SettingsFile> SettingsFile::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return parse(QString::fromUtf8(file.readAll()));
}

SettingsFile SettingsFile::parse(const QString& text) {
    SettingsFile out;
    QString section;
    bool in_section = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return left by Windows line endings.
        line = line.trimmed();
        // Comments are not stored, so a file that is read and written again loses them.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            in_section = true;
            continue;
        }
        // The first = splits the line, so a value may contain more of them. No = gives -1 and an
        // empty key gives 0; both are skipped, as is a pair above the first section header.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!in_section || eq <= 0) continue;
        out.set(section, line.left(eq).trimmed(), parse_value(line.mid(eq + 1).trimmed()));
    }
    return out;
}

// A repeated key takes the new value but keeps its old place in the list.
void SettingsFile::set(const QString& section, const QString& key, const Value& value) {
    for (Entry& entry : entries_) {
        if (entry.section == section && entry.key == key) {
            entry.value = value;
            return;
        }
    }
    entries_.push_back({section, key, value});
}

std::optional<SettingsFile::Value> SettingsFile::value(const QString& section, const QString& key) const {
    for (const Entry& entry : entries_) {
        if (entry.section == section && entry.key == key) return entry.value;
    }
    return std::nullopt;
}

// The fallback covers an absent entry only; a number or flag is turned into its text.
QString SettingsFile::text_of(const QString& section, const QString& key, const QString& fallback) const {
    const auto v = value(section, key);
    if (!v) return fallback;
    if (const auto* text = std::get_if<QString>(&*v)) return *text;
    if (const auto* number = std::get_if<qint64>(&*v)) return QString::number(*number);
    return std::get<bool>(*v) ? QStringLiteral("true") : QStringLiteral("false");
}

// Flags count as 1 or 0 and text is parsed, so "42" gives 42 and "abc" gives the fallback.
qint64 SettingsFile::integer_of(const QString& section, const QString& key, qint64 fallback) const {
    const auto v = value(section, key);
    if (!v) return fallback;
    if (const auto* number = std::get_if<qint64>(&*v)) return *number;
    if (const auto* flag = std::get_if<bool>(&*v)) return *flag ? 1 : 0;
    bool ok = false;
    const qint64 parsed = std::get<QString>(*v).trimmed().toLongLong(&ok);
    return ok ? parsed : fallback;
}

// Any nonzero number is true, but text must be true, false, 1 or 0 in any letter case: the number
// 2 gives true, the text "2" the fallback.
bool SettingsFile::flag_of(const QString& section, const QString& key, bool fallback) const {
    const auto v = value(section, key);
    if (!v) return fallback;
    if (const auto* flag = std::get_if<bool>(&*v)) return *flag;
    if (const auto* number = std::get_if<qint64>(&*v)) return *number != 0;
    const QString text = std::get<QString>(*v).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    return fallback;
}

QString SettingsFile::serialize() const {
    QString out;
    QString section;
    bool first = true;
    for (const Entry& entry : entries_) {
        // A header is written whenever the section differs from the previous entry's. Entries set
        // as a, b, a therefore produce [a] twice, which parse accepts. The first flag is needed
        // because a section name may be empty.
        if (first || entry.section != section) {
            if (!first) out += QLatin1Char('\n');
            out += QLatin1Char('[') + entry.section + QStringLiteral("]\n");
            section = entry.section;
            first = false;
        }
        QString literal;
        if (const auto* text = std::get_if<QString>(&entry.value))
            literal = quote(*text);
        else if (const auto* number = std::get_if<qint64>(&entry.value))
            literal = QString::number(*number);
        else
            literal = std::get<bool>(entry.value) ? QStringLiteral("true") : QStringLiteral("false");
        out += entry.key + QLatin1Char('=') + literal + QLatin1Char('\n');
    }
    return out;
}

bool SettingsFile::write(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Permissions are narrowed before any content goes in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(serialize().toUtf8());
    // QSaveFile remembers a failed write, so commit reports it as well, and the old file then
    // stays in place.
    return file.commit();
}
