#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

class FlagHolder;
class QLabel;

namespace gt::ui {
class Avatar;
class Polaroid;
} // namespace gt::ui

// One tab of the home screen's folder: a glyph over nothing, beside its label; the current tab
// is lighter with a crimson top edge.
class FolderTab : public QPushButton {
    Q_OBJECT
public:
    static constexpr int GLYPH = 17;
    static constexpr int FONT = 14;
    static constexpr int PAD = 26;

    FolderTab(const QString& key, const QString& glyph, const QString& text, QWidget* parent = nullptr);
    const QString& key() const { return key_; }
    void set_current(bool on);
    bool current() const { return current_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString key_;
    QString glyph_;
    bool current_ = false;
};

// The rubber stamp near the page's corner: crimson text in a crimson frame, turned 9 degrees
// anticlockwise, at 85 % opacity. Painted, since widgets cannot turn.
class Stamp : public QWidget {
    Q_OBJECT
public:
    explicit Stamp(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// The player's detective ID card: a paper card with a paper clip, the avatar, name, title, tag
// and the friends note. A press anywhere opens the profile set-up.
class IdCard : public QWidget {
    Q_OBJECT
public:
    explicit IdCard(QWidget* parent = nullptr);
    // The profile block (avatar, name, title, tag) from Net.
    void refresh_profile();
    void set_note(const QString& note);
    // The tag line for a friend tag and level: "#tag" and/or "   LV n".
    static QString tag_line(int tag, int level);
    static constexpr int FLAG_H = 16;
    FlagHolder* flag() const { return flag_; }
    QLabel* name_label() const { return name_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* photo_ = nullptr;
    gt::ui::Avatar* avatar_ = nullptr;
    QLabel* name_ = nullptr;
    FlagHolder* flag_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* tag_ = nullptr;
    QLabel* note_ = nullptr;
};

// The column beside the folder: three pinned photographs and the ID card, placed from the
// column's size on every resize.
class SideColumn : public QWidget {
    Q_OBJECT
public:
    explicit SideColumn(QWidget* parent = nullptr);
    IdCard* card() const { return card_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    IdCard* card_;
    gt::ui::Polaroid* big_;
    gt::ui::Polaroid* left_;
    gt::ui::Polaroid* right_;
};
