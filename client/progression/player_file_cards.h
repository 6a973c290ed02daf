#pragma once

#include "ui/deco_frame.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace gt {

// A card of the player file in an item's rarity: the decorated card, greyed when the item is not
// owned, with one or two rectangles in the rarity colour inside its edge (none for common).
class RarityCard : public ui::DecoFrame {
    Q_OBJECT
public:
    static constexpr QColor GREYED = QColor(0xe9, 0xe0, 0xcb);
    RarityCard(const QString& rarity, bool owned, QWidget* parent = nullptr);

    const QString& rarity() const { return rarity_; }
    bool owned() const { return owned_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString rarity_;
    bool owned_;
};

// A thin bar with a light paper ground, filled to a fraction in one colour, with a thin border.
class FillBar : public QWidget {
    Q_OBJECT
public:
    static constexpr QColor PAPER = QColor(0xfb, 0xf7, 0xec);
    FillBar(double fraction, const QColor& fill, int height, QWidget* parent = nullptr);
    double fraction() const { return fraction_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_;
    QColor fill_;
};

} // namespace gt
