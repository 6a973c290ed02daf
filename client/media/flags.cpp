/*
 * Answers questions about a country by its code: whether it is known, what it is called, where a
 * list offers it and what its flag looks like. An index file maps each code to a cell number and
 * an English name, and one atlas picture holds the flags in a grid. Both are reached through
 * tables(), which loads them at its first call and keeps them until use_files drops them. This
 * shared state has no lock, so calls belong on the GUI thread, as QPixmap does.
 */
#include "media/flags.h"

#include "assets/asset_paths.h"
#include "loc/strings.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <algorithm>
#include <optional>

namespace gt {

namespace {

// The order here is the order in which codes() lists them; a code the index lacks is left out
// there.
const QStringList POPULAR = {
    "sa", "ae", "kw", "qa", "bh", "om", "ye", "iq", "sy", "jo", "lb", "ps", "eg", "ly", "tn", "dz",
    "ma", "sd", "mr", "so", "tr", "ru", "de", "ir", "us", "gb", "fr", "ca", "se", "nl", "az", "kz",
};

struct LocalNames {
    const char* code;
    const char* ar;
    const char* ru;
    const char* tr;
    const char* de;
};

const LocalNames NAMES[] = {
    {"sa", "السعودية", "Саудовская Аравия", "Suudi Arabistan", "Saudi-Arabien"},
    {"ae", "الإمارات", "ОАЭ", "BAE", "VAE"},
    {"kw", "الكويت", "Кувейт", "Kuveyt", "Kuwait"},
    {"qa", "قطر", "Катар", "Katar", "Katar"},
    {"bh", "البحرين", "Бахрейн", "Bahreyn", "Bahrain"},
    {"om", "عُمان", "Оман", "Umman", "Oman"},
    {"ye", "اليمن", "Йемен", "Yemen", "Jemen"},
    {"iq", "العراق", "Ирак", "Irak", "Irak"},
    {"sy", "سوريا", "Сирия", "Suriye", "Syrien"},
    {"jo", "الأردن", "Иордания", "Ürdün", "Jordanien"},
    {"lb", "لبنان", "Ливан", "Lübnan", "Libanon"},
    {"ps", "فلسطين", "Палестина", "Filistin", "Palästina"},
    {"eg", "مصر", "Египет", "Mısır", "Ägypten"},
    {"ly", "ليبيا", "Ливия", "Libya", "Libyen"},
    {"tn", "تونس", "Тунис", "Tunus", "Tunesien"},
    {"dz", "الجزائر", "Алжир", "Cezayir", "Algerien"},
    {"ma", "المغرب", "Марокко", "Fas", "Marokko"},
    {"sd", "السودان", "Судан", "Sudan", "Sudan"},
    {"mr", "موريتانيا", "Мавритания", "Moritanya", "Mauretanien"},
    {"so", "الصومال", "Сомали", "Somali", "Somalia"},
    {"tr", "تركيا", "Турция", "Türkiye", "Türkei"},
    {"ru", "روسيا", "Россия", "Rusya", "Russland"},
    {"de", "ألمانيا", "Германия", "Almanya", "Deutschland"},
    {"ir", "إيران", "Иран", "İran", "Iran"},
    {"us", "الولايات المتحدة", "США", "ABD", "USA"},
    {"gb", "بريطانيا", "Великобритания", "Birleşik Krallık", "Vereinigtes Königreich"},
    {"fr", "فرنسا", "Франция", "Fransa", "Frankreich"},
    {"ca", "كندا", "Канада", "Kanada", "Kanada"},
    {"se", "السويد", "Швеция", "İsveç", "Schweden"},
    {"nl", "هولندا", "Нидерланды", "Hollanda", "Niederlande"},
    {"az", "أذربيجان", "Азербайджан", "Azerbaycan", "Aserbaidschan"},
    {"kz", "كازاخستان", "Казахстан", "Kazakistan", "Kasachstan"},
};

struct Entry {
    // Counted from 0 along the rows of the atlas, COLS cells to a row.
    int cell = 0;
    QString english;
};

struct Tables {
    QHash<QString, Entry> index;
    QPixmap atlas;
    // Filled by texture() on demand, one cut-out per code.
    QHash<QString, QPixmap> regions;
};

QString g_index_path;
QString g_atlas_path;
std::optional<Tables> g_tables;

// A file that cannot be opened or is not a JSON object gives an empty index, so every code then
// counts as unknown.
QHash<QString, Entry> read_index(const QString& path) {
    QHash<QString, Entry> index;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return index;
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonArray pair = it.value().toArray();
        // An entry must be an array such as [18, "Name"]; one that is shorter or does not start
        // with a number is skipped, and the rest still load.
        if (pair.size() < 2 || !pair[0].isDouble()) continue;
        index.insert(it.key(), Entry{pair[0].toInt(), pair[1].toString()});
    }
    return index;
}

Tables& tables() {
    // A failed load is kept as well: the files are not tried again until use_files.
    if (!g_tables) {
        g_tables.emplace();
        g_tables->index = read_index(g_index_path.isEmpty() ? QString::fromLatin1(gt::assets::FLAG_INDEX) : g_index_path);
        g_tables->atlas = QPixmap(g_atlas_path.isEmpty() ? QString::fromLatin1(gt::assets::FLAG_ATLAS) : g_atlas_path);
    }
    return *g_tables;
}

// Null for a language without a column tells name_of to go on to the index.
const char* local_name(const LocalNames& n, const QString& lang) {
    if (lang == QLatin1String("ar")) return n.ar;
    if (lang == QLatin1String("ru")) return n.ru;
    if (lang == QLatin1String("tr")) return n.tr;
    if (lang == QLatin1String("de")) return n.de;
    return nullptr;
}

} // namespace

bool Flags::has(const QString& code) {
    return tables().index.contains(code);
}

QStringList Flags::codes() {
    const auto& index = tables().index;
    QStringList out;
    for (const QString& code : POPULAR)
        if (index.contains(code)) out << code;
    QStringList rest;
    for (auto it = index.begin(); it != index.end(); ++it)
        if (!POPULAR.contains(it.key())) rest << it.key();
    // QHash iterates in no fixed order, so the sort makes the list stable; two codes sharing a
    // cell are ordered by code.
    std::sort(rest.begin(), rest.end(), [&](const QString& a, const QString& b) {
        const int ca = index[a].cell, cb = index[b].cell;
        return ca != cb ? ca < cb : a < b;
    });
    return out + rest;
}

QString Flags::english_name(const QString& code) {
    return tables().index.value(code).english;
}

QString Flags::name_of(const QString& code) {
    const QString lang = Loc::instance().lang();
    // This table comes before the index, so a code listed here can have a name even when the index
    // lacks it.
    for (const LocalNames& n : NAMES)
        if (code == QLatin1String(n.code))
            if (const char* name = local_name(n, lang)) return QString::fromUtf8(name);
    const auto& index = tables().index;
    const auto it = index.find(code);
    return it != index.end() ? it->english : code.toUpper();
}

QPixmap Flags::texture(const QString& code) {
    Tables& t = tables();
    const auto it = t.index.find(code);
    if (it == t.index.end() || t.atlas.isNull()) return {};
    auto region = t.regions.find(code);
    if (region == t.regions.end()) {
        const int cell = it->cell;
        // Cell 18 is column 18 % 16 = 2 and row 18 / 16 = 1, so its region starts at x = 96, y =
        // 36.
        region = t.regions.insert(code, t.atlas.copy((cell % COLS) * W, (cell / COLS) * H, W, H));
    }
    return *region;
}

// The label has no parent: the caller must put it in a layout or own it otherwise.
QWidget* Flags::icon(const QString& code, int height) {
    auto* label = new QLabel;
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPixmap flag = texture(code);
    if (flag.isNull()) {
        label->setFixedSize(0, 0);
        label->hide();
        return label;
    }
    // Integer division: the default height 14 gives 56 / 3 = 18.
    const int width = height * 4 / 3;
    label->setFixedSize(width, height);
    label->setAlignment(Qt::AlignCenter);
    // Scaled to device pixels for a sharp picture: at ratio 2 an 18 × 14 label asks for 36 × 28
    // and gets 36 × 27, which the alignment centres.
    const qreal ratio = label->devicePixelRatioF();
    QPixmap scaled = flag.scaled(QSize(width, height) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    label->setPixmap(scaled);
    return label;
}

void Flags::use_files(const QString& index_path, const QString& atlas_path) {
    g_index_path = index_path;
    g_atlas_path = atlas_path;
    // Dropping the tables also drops the cut-out regions, so none from the former atlas survives.
    g_tables.reset();
}

} // namespace gt
