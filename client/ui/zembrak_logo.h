#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace gt::ui {

// The studio logo: a gold emblem on a soft glow and, unless asked for the emblem alone, the word
// "ZEMBRAK" in gold capitals over "GAME STUDIOS". Callers fade, scale and sweep a glint across it.
class ZembrakLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr QColor GOLD_HI = QColor(0xff, 0xf3, 0xc4);
    static constexpr QColor GOLD = QColor(0xe8, 0xc2, 0x5a);
    static constexpr QColor GOLD_MID = QColor(0xb8, 0x86, 0x2b);
    static constexpr QColor GOLD_DARK = QColor(0x7a, 0x54, 0x14);

    explicit ZembrakLogo(QWidget* parent = nullptr);

    double sweep() const { return sweep_; }
    void set_sweep(double v);
    void set_emblem_alpha(double v);
    void set_emblem_scale(double v);
    void set_word_alpha(double v);
    void set_sub_alpha(double v);
    void set_show_text(bool on);
    void set_glow_behind(bool on);

    // How strongly the glint lights a letter at position t along the word (0 at its left, 1 at its right).
    static double glint_at(double t, double sweep);
    static QFont heavy_font(int size);
    static QFont medium_font(int size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paint_emblem_(QPainter& p, QPointF c, double r, double a) const;
    void paint_word_(QPainter& p, double eh) const;

    double sweep_ = -1;
    double emblem_alpha_ = 1;
    double emblem_scale_ = 1;
    double word_alpha_ = 1;
    double sub_alpha_ = 1;
    bool show_text_ = true;
    bool glow_behind_ = true;
};

} // namespace gt::ui
