/*
 * Turns catalogue ids and indexes into display texts, colors and packaged art, and reads two JSON
 * files that say how frame pictures are sized and layered. Each file is read on first need and its
 * outcome kept, even when it is missing or malformed. A frame's layer list is then built once from
 * that data and the picture cache. Pictures and data files share the root held by Pictures, so
 * changing it has to clear the caches on both sides.
 */
#include "catalogue/progression.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <optional>

#include "catalogue/packaged_pictures.h"
#include "loc/text.h"
#include "gloamtide/color.h"

namespace gt {

namespace {

QString q(std::string_view s) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

// The pattern is used as a printf format, so it must hold exactly one conversion, and that one for
// an int.
QString art_path(std::string_view pattern, int number) {
    return QString::asprintf(q(pattern).toUtf8().constData(), number);
}

// A hole size divides the portrait's radius to give a frame picture's side: only a positive one
// is usable, so a zero or negative value in a data file falls back to the default.
bool usable_hole(const QJsonValue& v) {
    return v.isDouble() && v.toDouble() > 0;
}

struct LayersData {
    double hole = Progression::DEFAULT_LAYERS_HOLE;
    QJsonObject frames;
};

// An empty optional means the file has not been read yet; once it is filled, even with defaults,
// the file is not read again until the caches are reset.
struct Caches {
    std::optional<QJsonObject> holes;
    std::optional<LayersData> layers;
    QHash<QString, std::vector<Progression::FrameLayer>> layers_by_frame;
    int reads = 0;
};

Caches& caches() {
    static Caches c;
    return c;
}

std::optional<QJsonValue> read_json(const QString& path) {
    // Counted before the file is opened, so a try at a missing file shows up in data_reads() too.
    ++caches().reads;
    QFile f(Pictures::root().endsWith('/') ? Pictures::root() + path : Pictures::root() + '/' + path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError) return std::nullopt;
    if (doc.isObject()) return QJsonValue(doc.object());
    if (doc.isArray()) return QJsonValue(doc.array());
    return std::nullopt;
}

const QJsonObject& holes() {
    Caches& c = caches();
    if (!c.holes) {
        const auto v = read_json(q(catalogue::FRAME_HOLES_PATH));
        // Anything but a filled object is stored as an empty one, and frame_hole() then finds no
        // entry and uses its default.
        c.holes = (v && v->isObject() && !v->toObject().isEmpty()) ? v->toObject() : QJsonObject();
    }
    return *c.holes;
}

const LayersData& layers_data() {
    Caches& c = caches();
    if (!c.layers) {
        LayersData data;
        const auto v = read_json(q(catalogue::FRAME_LAYERS_PATH));
        // The file-wide hole is taken only when "frames" is an object; otherwise the whole file is
        // ignored and the default hole stays.
        if (v && v->isObject() && v->toObject().value("frames").isObject()) {
            const QJsonObject root = v->toObject();
            data.frames = root.value("frames").toObject();
            if (usable_hole(root.value("hole"))) data.hole = root.value("hole").toDouble();
        }
        c.layers = data;
    }
    return *c.layers;
}

} // namespace

// Text that does not parse as a color gives black.
QColor Progression::color(std::string_view hex) {
    const auto rgb = parse_color(hex);
    return rgb ? QColor(rgb->r, rgb->g, rgb->b) : QColor(Qt::black);
}

QString Progression::rank_name(int index) {
    return text("rank_" + q(catalogue::rank_at(index).id));
}

Progression::RankColors Progression::rank_colors(int index) {
    const auto& r = catalogue::rank_at(index);
    return {color(r.metal), color(r.dark), color(r.shine)};
}

QString Progression::rarity_of(const QString& kind, const QString& id) {
    return q(catalogue::rarity_of(utf8(kind), utf8(id)));
}

QString Progression::rarity_name(const QString& rarity) {
    return text("rarity_" + rarity);
}

QColor Progression::rarity_color(const QString& rarity) {
    const auto* r = catalogue::find_rarity(utf8(rarity));
    // An unknown rarity borrows the color of the first one in the table.
    return color(r ? r->color : catalogue::RARITIES[0].color);
}

bool Progression::is_secret(const QString& achievement_id) {
    return catalogue::is_secret(utf8(achievement_id));
}

// Each kind picks a sentence and fills in its value: a level rule with number 5 puts "5" into the
// text under "unlock_level". For rank and season rules the number is a rank index and is shown as
// that rank's name.
QString Progression::rule_text(const catalogue::UnlockRule& rule) {
    using catalogue::RuleKind;
    switch (rule.kind) {
    case RuleKind::level:
        return text_with("unlock_level", QString::number(rule.number));
    case RuleKind::rank:
        return text_with("unlock_rank", rank_name(rule.number));
    case RuleKind::season:
        return text_with("unlock_season", rank_name(rule.number));
    case RuleKind::all:
        // Any id other than "secret" gets the legendary sentence.
        return text(rule.id == "secret" ? "unlock_all_secret" : "unlock_all_legendary");
    case RuleKind::ach:
        break;
    }
    const QString id = q(rule.id);
    // A secret achievement's name must not leak through the rule that depends on it.
    return text_with("unlock_ach", is_secret(id) ? QStringLiteral("???") : text("ach_" + id));
}

QString Progression::title_name(const QString& title_id) {
    return title_id.isEmpty() ? QString() : text("title_" + title_id);
}

QString Progression::win_rate(const QJsonObject& stats) {
    // Going through QVariant accepts counts stored as numbers or as numeric strings; a missing one
    // becomes 0.
    const auto matches = stats.value("matches").toVariant().toLongLong();
    const auto wins = stats.value("wins").toVariant().toLongLong();
    return q(catalogue::win_rate_text(matches, wins));
}

const catalogue::Frame* Progression::frame(const QString& id) {
    return catalogue::find_frame(utf8(id));
}

QPixmap Progression::rank_art(int index) {
    return Pictures::at(
        art_path(catalogue::RANK_ART_PATH, catalogue::rank_art_number(catalogue::clamp_rank(index))));
}

QPixmap Progression::frame_art(const QString& frame_id) {
    const int n = catalogue::frame_art_number(utf8(frame_id));
    // A number of zero or less means there is no art, and the caller gets a null picture without
    // any file lookup.
    return n > 0 ? Pictures::at(art_path(catalogue::FRAME_ART_PATH, n)) : QPixmap();
}

QPixmap Progression::ach_art(const QString& achievement_id) {
    const int n = catalogue::ach_art_number(utf8(achievement_id));
    return n > 0 ? Pictures::at(art_path(catalogue::ACH_ART_PATH, n)) : QPixmap();
}

double Progression::frame_hole(const QString& frame_id) {
    const QJsonObject& map = holes();
    const int n = catalogue::frame_art_number(utf8(frame_id));
    if (n <= 0) return DEFAULT_FRAME_HOLE;
    // Keys carry the art number padded to two digits, not the frame id: number 7 is looked up as
    // "frame_07".
    const QJsonValue v = map.value(QString::asprintf("frame_%02d", n));
    return usable_hole(v) ? v.toDouble() : DEFAULT_FRAME_HOLE;
}

// The reference points into the cache, so use it before asking for another frame's layers or
// changing the root. A frame without layer data gets an empty list, which is cached like any
// other.
const std::vector<Progression::FrameLayer>& Progression::frame_layers(const QString& frame_id) {
    Caches& c = caches();
    const auto it = c.layers_by_frame.constFind(frame_id);
    if (it != c.layers_by_frame.constEnd()) return it.value();
    std::vector<FrameLayer> out;
    QJsonValue entry = layers_data().frames.value(frame_id);
    // An entry is either the bare array of layers or an object that holds it under "layers",
    // possibly beside a hole of its own.
    if (entry.isObject()) entry = entry.toObject().value("layers");
    if (entry.isArray()) {
        for (const QJsonValue& v : entry.toArray()) {
            // An element that is not an object turns into an empty one here and is dropped by the
            // file check below.
            const QJsonObject layer = v.toObject();
            const QString file = layer.value("file").toString();
            // A layer without a file cannot be drawn and is left out, like one whose picture is absent.
            if (file.isEmpty()) continue;
            const QPixmap pic = Pictures::at(q(catalogue::FRAME_LAYERS_DIR) + file);
            if (pic.isNull()) continue;
            // Layers keep their order from the file. The pulse is read as a whole number: 1 turns
            // it on, while a JSON true is not a number and counts as 0.
            out.push_back({pic, layer.value("spin").toDouble(0.0), layer.value("pulse").toInt(0) != 0});
        }
    }
    return c.layers_by_frame.insert(frame_id, std::move(out)).value();
}

// The frame's own hole wins, then the file-wide one, then the default. With 0 on the frame and
// 0.25 for the file, the result is 0.25.
double Progression::frame_layers_hole(const QString& frame_id) {
    const LayersData& data = layers_data();
    const QJsonValue entry = data.frames.value(frame_id);
    if (entry.isObject() && usable_hole(entry.toObject().value("hole")))
        return entry.toObject().value("hole").toDouble();
    return data.hole;
}

bool Progression::frame_spins(const QString& frame_id) {
    // Layers whose picture could not be loaded are already gone from this list, so their spin does
    // not count.
    for (const FrameLayer& l : frame_layers(frame_id))
        if (l.spin != 0.0 || l.pulse) return true;
    return false;
}

bool Progression::frame_animated(const QString& frame_id) {
    const auto* f = frame(frame_id);
    if (!f) return false;
    // A mythic frame is settled by its rarity alone, without loading its layers.
    return f->rarity == "mythic" || frame_spins(frame_id);
}

void Progression::set_asset_root(const QString& root) {
    Pictures::set_root(root);
    // The cached layers hold pictures from the old root, so they have to go along with the JSON
    // data; the read count restarts at 0.
    caches() = Caches{};
}

int Progression::data_reads() {
    return caches().reads;
}

} // namespace gt
