#pragma once

#include <QString>

#include <optional>
#include <variant>
#include <vector>

// A typed, sectioned key=value text file:
//   [section]
//   key="text"   key=42   key=true
// Strings are quoted with JSON escapes, so every value reads back with its type.
class SettingsFile {
public:
    using Value = std::variant<QString, qint64, bool>;

    // Nothing when the file is missing or unreadable. Malformed lines are skipped.
    static std::optional<SettingsFile> read(const QString& path);
    static SettingsFile parse(const QString& text);

    // Entries keep the order in which they were first set.
    void set(const QString& section, const QString& key, const Value& value);
    std::optional<Value> value(const QString& section, const QString& key) const;

    QString text_of(const QString& section, const QString& key, const QString& fallback) const;
    qint64 integer_of(const QString& section, const QString& key, qint64 fallback) const;
    bool flag_of(const QString& section, const QString& key, bool fallback) const;

    QString serialize() const;
    // Replaces the file whole and atomically, readable by the user only.
    bool write(const QString& path) const;

private:
    struct Entry {
        QString section;
        QString key;
        Value value;
    };
    std::vector<Entry> entries_;
};
