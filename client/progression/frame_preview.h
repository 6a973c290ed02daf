#pragma once

#include "ui/overlay.h"

#include <QJsonObject>
#include <QString>

class QBoxLayout;
class QWidget;

namespace gt {

namespace ui {
class DecoFrame;
}

// What the frame preview says about one frame for a progress record: a pure reading of the record
// through the catalogue, so that every case can be tested without a screen.
struct PreviewFacts {
    QString id;
    bool owned = false;
    bool worn = false;
    bool animated = false;
    QString rarity; // "" for the entry of no frame
    QString name;
    QString rule;     // the unlock rule, only when not owned
    QString standing; // the player's level or rank for level and rank rules, only when not owned
    QString wear_key; // "worn", "wear" or "frame_locked"
    QString wear_kind;
    bool wear_enabled = false;

    // `worn_id` is the frame worn when the preview opened.
    static PreviewFacts of(const QString& frame_id, const QJsonObject& progress, const QString& worn_id);
};

// One frame on the player's own avatar with its rarity, whether it moves, whether it is owned, how it
// is unlocked and how far the player is, and the button that wears it.
class FramePreview : public ui::Overlay {
    Q_OBJECT
public:
    static constexpr int STAGE = 260;
    static constexpr int AVATAR = 150;
    // Below this width the stage and the facts stack instead of standing side by side.
    static constexpr int STACK_BELOW = 640;

    explicit FramePreview(const QString& frame_id, QWidget* parent = nullptr);

    const QString& frame_id() const { return frame_id_; }
    const PreviewFacts& facts() const { return facts_; }
    bool stacked() const;

    // Adds the preview over the current screen of the shell that `from` belongs to.
    static FramePreview* open_over(const QString& frame_id, QWidget* from);

signals:
    void equip_sent(const QString& frame_id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_();
    void wear_();
    void place_();

    QString frame_id_;
    QString worn_at_open_;
    PreviewFacts facts_;
    ui::DecoFrame* card_ = nullptr;
    QBoxLayout* row_ = nullptr;
    QWidget* stage_ = nullptr;
};

} // namespace gt
