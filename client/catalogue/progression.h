#pragma once

#include <QColor>
#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <string_view>
#include <vector>

#include "gloamtide/catalogue.h"

namespace gt {

// The client's view of the progression catalogue: names, rarities, rule sentences and the packaged
// art and frame data that belong to ranks, frames and achievements. Holds no player data.
class Progression {
public:
    struct RankColors {
        QColor metal;
        QColor dark;
        QColor shine;
    };

    struct FrameLayer {
        QPixmap picture;
        double spin = 0; // degrees per second
        bool pulse = false;
    };

    static constexpr int LEGENDARY_RANK = catalogue::LEGENDARY_RANK;
    static constexpr int RANK_COUNT = int(catalogue::RANKS.size());
    // Hole sizes used when the frame data files are missing or silent.
    static constexpr double DEFAULT_FRAME_HOLE = 0.3;
    static constexpr double DEFAULT_LAYERS_HOLE = 0.22;

    static QColor color(std::string_view hex);

    static QString rank_name(int index);
    static RankColors rank_colors(int index);
    static QString rarity_of(const QString& kind, const QString& id);
    static QString rarity_name(const QString& rarity);
    static QColor rarity_color(const QString& rarity);
    static bool is_secret(const QString& achievement_id);
    static QString rule_text(const catalogue::UnlockRule& rule);
    static QString title_name(const QString& title_id);
    static QString win_rate(const QJsonObject& stats);

    static const catalogue::Frame* frame(const QString& id);

    static QPixmap rank_art(int index);
    static QPixmap frame_art(const QString& frame_id);
    static QPixmap ach_art(const QString& achievement_id);
    static double frame_hole(const QString& frame_id);
    static const std::vector<FrameLayer>& frame_layers(const QString& frame_id);
    static double frame_layers_hole(const QString& frame_id);
    static bool frame_spins(const QString& frame_id);
    // A frame counts as animated when it is mythic or any of its layers spins or pulses.
    static bool frame_animated(const QString& frame_id);

    // Points the packaged-asset lookups at another root (":/" by default) and forgets every cache.
    static void set_asset_root(const QString& root);
    // How many times a frame data file was read; lets tests see the caches working.
    static int data_reads();
};

} // namespace gt
