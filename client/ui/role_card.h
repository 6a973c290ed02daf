#pragma once

#include <QColor>
#include <QHash>
#include <QWidget>

namespace gt::ui {

// A playing-card picture of a role: a dark card with a glowing border in the role's colour, a
// portrait window with a night skyline and a figure dressed for the role, a ribbon with the name.
class RoleCard : public QWidget {
    Q_OBJECT
public:
    static const QHash<QString, QColor> COLORS;
    static constexpr QColor INK = QColor(0x05, 0x07, 0x0c);
    // How far the halo reaches beyond the card: four rings 3 apart, each 3 wide.
    static constexpr int HALO_REACH = 11;

    explicit RoleCard(const QString& role = "citizen", bool small = false, QWidget* parent = nullptr);

    QString role() const { return role_; }
    bool compact() const { return compact_; }
    QColor color() const;
    static QColor color_of(const QString& role);

    // The portrait window inside the card.
    QRectF portrait_rect() const;

    static void paint_art(QPainter& p, QSizeF s, const QString& role);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paint_halo_(QPainter& p) const;
    void attach_halo_();

    QString role_;
    bool compact_;
};

} // namespace gt::ui
