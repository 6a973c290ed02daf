#pragma once

#include "ui/frame_ticker.h"
#include "ui/overlay.h"
#include "ui/particles.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <memory>

class QVariantAnimation;

namespace gt {

class RevealCard;
class SparkLayer;

// How one reveal item is shown: its rarity (which sets the colours), whether it is grand (legendary
// or mythic: a pulsing edge and a large burst) and its sparks.
struct RevealLook {
    QString rarity;
    bool grand = false;
    int sparks = 0; // 0: no burst
    QColor spark_color;

    static RevealLook of(const QJsonObject& item);
};

// The celebration of what a change of progress brought: a promotion, a notable achievement, a new
// frame or title, one card at a time, each waiting for the player. It covers the whole window above
// everything but the message banner and takes every press and the keyboard focus; the back request
// reaches it and is ignored, since each card waits for a choice.
class RewardReveal : public ui::Overlay, public ui::Animated {
    Q_OBJECT
public:
    static constexpr double DIM = 0.78;
    static constexpr double DIM_IN = 0.35;
    static constexpr double FADE_OUT = 0.25;
    static constexpr int CARD_MIN_WIDTH = 380;
    static constexpr int STAGE_HEIGHT = 150;
    static constexpr double GRAND_LIFT = 20;
    static constexpr QColor DIM_COLOR = QColor(0x08, 0x05, 0x03);
    static constexpr QColor SPARK_GOLD = QColor(0xf3, 0xcf, 0x62);
    static constexpr QColor SPARK_START = QColor(0xff, 0xf3, 0xc4);

    explicit RewardReveal(const QJsonArray& items, QWidget* parent = nullptr);
    ~RewardReveal() override;

    // Further items join the end of the queue (a second progress while this one is open).
    void add(const QJsonArray& items);
    // Removes the card on show and shows the next one, or fades out when the queue is done.
    void next();
    // The back request: each card waits for the player's own choice.
    void close_overlay() override {}

    QJsonObject item() const { return item_; }
    const QJsonArray& queue() const { return queue_; }
    RevealCard* card() const;
    // The burst of the card on show; null when it has none.
    const ui::ParticleEmitter* sparks() const;
    double clock() const { return t_; }
    // The edge's opacity now: pulsing for a grand item, steady otherwise.
    double glow() const;
    static double glow_at(bool grand, double t);
    double dim() const { return dim_; }
    bool finishing() const { return finishing_; }

    void advance(double dt) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void show_(const QJsonObject& item);
    void clear_card_();
    void place_();
    void fade_dim_(double to, double seconds, std::function<void()> done = {});
    void update_animating_();

    QJsonArray queue_;
    QJsonObject item_;
    RevealLook look_;
    QPointer<RevealCard> card_;
    QPointer<QWidget> card_pad_;
    QPointer<QWidget> piece_pad_;
    QPointer<SparkLayer> sparks_;
    QPointer<QVariantAnimation> dim_anim_;
    double t_ = 0;
    double dim_ = 0;
    bool finishing_ = false;
};

} // namespace gt
