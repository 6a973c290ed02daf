// Packs 48 x 36 flag cells into the atlas "flags.png" (16 cells to a row, first cell top
// left) and writes the index "flags.json": country code -> [cell number, English name].
//
//   flag_atlas CELL_DIR NAMES_JSON OUT_DIR
//
// CELL_DIR holds one <code>.png per flag (lower-case ISO 3166-1 alpha-2 code), NAMES_JSON
// is a country-name table {"countries": {"AF": "Afghanistan" | ["name", "alias", ...]}}.
// A code gets a cell when it has both a flag and a name. Cells follow the English names
// in alphabetical order, so a list ordered by cell number reads alphabetically.
#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int CELL_W = 48;
constexpr int CELL_H = 36;
constexpr int COLS = 16;

// Where the name table's first entry is a formal or dated name, the name a player looks for.
const QMap<QString, QString> PREFERRED_NAMES = {
    {"bn", "Brunei"},       {"ci", "Côte d'Ivoire"},   {"cn", "China"},     {"cz", "Czechia"},
    {"fm", "Micronesia"},   {"gm", "Gambia"},          {"ir", "Iran"},      {"la", "Laos"},
    {"md", "Moldova"},      {"mk", "North Macedonia"}, {"ps", "Palestine"}, {"ru", "Russia"},
    {"sy", "Syria"},        {"tw", "Taiwan"},          {"tz", "Tanzania"},  {"us", "United States"},
    {"va", "Vatican City"},
};

struct Flag {
    QString code;
    QString name;
    QString cell_file;
    int cell = 0;
};

int fail(const QString& message) {
    std::fprintf(stderr, "flag_atlas: %s\n", qPrintable(message));
    return 1;
}

QString english_name(const QString& code, const QJsonValue& entry) {
    if (PREFERRED_NAMES.contains(code)) return PREFERRED_NAMES.value(code);
    if (entry.isString()) return entry.toString();
    if (entry.isArray() && !entry.toArray().isEmpty()) return entry.toArray().first().toString();
    return {};
}

QByteArray json_string(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2); // strip the brackets
}

// JSON text with one country per line, keys in code order: diffs of the index stay readable.
QByteArray index_text(QList<Flag> flags) {
    std::sort(flags.begin(), flags.end(), [](const Flag& a, const Flag& b) { return a.code < b.code; });
    QByteArray out = "{\n";
    for (qsizetype i = 0; i < flags.size(); ++i) {
        out += "  " + json_string(flags[i].code) + ": [" + QByteArray::number(flags[i].cell) + ", " +
               json_string(flags[i].name) + (i + 1 < flags.size() ? "],\n" : "]\n");
    }
    return out + "}\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return fail("usage: flag_atlas CELL_DIR NAMES_JSON OUT_DIR");
    const QDir cells(args[1]);
    QFile names_file(args[2]);
    if (!names_file.open(QIODevice::ReadOnly)) return fail("cannot read " + args[2]);
    const QJsonObject countries =
        QJsonDocument::fromJson(names_file.readAll()).object().value("countries").toObject();
    if (countries.isEmpty()) return fail("no countries in " + args[2]);

    static const QRegularExpression two_letters("^[a-z]{2}$");
    QList<Flag> flags;
    for (const QString& file : cells.entryList({"*.png"}, QDir::Files, QDir::Name)) {
        const QString code = file.chopped(4);
        if (!two_letters.match(code).hasMatch()) continue;
        const QString name = english_name(code, countries.value(code.toUpper()));
        if (name.isEmpty()) continue; // a regional or organisation flag, not a country
        flags.append({code, name, cells.filePath(file)});
    }
    if (flags.isEmpty()) return fail("no flags found in " + args[1]);

    QCollator collator(QLocale(QLocale::English));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(flags.begin(), flags.end(),
                     [&](const Flag& a, const Flag& b) { return collator.compare(a.name, b.name) < 0; });

    const int rows = (static_cast<int>(flags.size()) + COLS - 1) / COLS;
    QImage atlas(COLS * CELL_W, rows * CELL_H, QImage::Format_ARGB32);
    atlas.fill(Qt::transparent);
    QPainter painter(&atlas);
    for (qsizetype i = 0; i < flags.size(); ++i) {
        QImage cell(flags[i].cell_file);
        if (cell.isNull()) return fail("cannot decode " + flags[i].cell_file);
        if (cell.size() != QSize(CELL_W, CELL_H))
            cell = cell.scaled(CELL_W, CELL_H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int n = static_cast<int>(i);
        painter.drawImage((n % COLS) * CELL_W, (n / COLS) * CELL_H, cell);
        flags[i].cell = n;
    }
    painter.end();

    const QDir out(args[3]);
    if (!out.mkpath(".")) return fail("cannot create " + args[3]);
    if (!atlas.save(out.filePath("flags.png"), "PNG", 0)) return fail("cannot write flags.png");
    QFile index(out.filePath("flags.json"));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate) || index.write(index_text(flags)) < 0)
        return fail("cannot write flags.json");
    std::printf("flag_atlas: %d flags in %d rows\n", static_cast<int>(flags.size()), rows);
    return 0;
}
