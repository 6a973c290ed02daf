#pragma once

#include "ui/overlay.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include <QAbstractAnimation>
class FlagHolder;
class QLabel;
class QPushButton;

namespace gt::ui {
class Avatar;
class ElidedLabel;
class Glyph;
class KitButton;
class PracticeMark;
} // namespace gt::ui

// The seat of a player in the lobby: seat card, avatar, name, tag line and the host's crown; a
// practice player's tag line is the practice mark, and the host sees a remove control on it. It is
// updated in place from each record; its avatar is made again only when the portrait changes. The
// seat owns its grow-in and fade-out animations, so they end with it.
class LobbySeat : public QWidget {
    Q_OBJECT
public:
    static constexpr int W = 78;
    static constexpr int H = 134;
    static constexpr int AVATAR = 70;
    static constexpr int NAME_W = 54;
    static constexpr int NAME_H = 24;
    // The flag before the name: 12 high, so flag, gap and name fit the seat's width.
    static constexpr int FLAG_H = 12;
    static constexpr int FLAG_GAP = 2;
    static constexpr int GROW_FADE_MS = 250;
    static constexpr int GROW_SCALE_MS = 400;
    static constexpr int LEAVE_MS = 250;
    // The remove control's touch area, in the seat's top end corner.
    static constexpr int REMOVE_HIT = 40;

    explicit LobbySeat(QWidget* parent = nullptr);

    // own: the player's own seat; removable: a practice player the viewer (the host) may send away.
    void set_entry(const QJsonObject& entry, bool own, bool removable = false);
    const QJsonObject& entry() const { return entry_; }
    QString id() const;
    gt::ui::Avatar* avatar() const { return avatar_; }
    FlagHolder* flag() const { return flag_; }
    QString tag_text() const;
    bool crowned() const;
    // Whether a tap opens the player card (another player with an account).
    bool opens_card() const;
    bool practice() const;
    QPushButton* remove_control() const { return remove_; }

    void grow_in();
    // Fades and shrinks; `done` runs at the end unless the seat or `context` is gone first.
    void leave(QObject* context, std::function<void()> done);
    bool leaving() const { return leaving_; }
    QAbstractAnimation* animation() const { return animation_; }

signals:
    void opened(const QJsonObject& entry);
    void remove_requested(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void remake_avatar_();

    QJsonObject entry_;
    bool own_ = false;
    bool leaving_ = false;
    gt::ui::Avatar* avatar_ = nullptr;
    gt::ui::ElidedLabel* name_ = nullptr;
    FlagHolder* flag_ = nullptr;
    QLabel* tag_ = nullptr;
    gt::ui::PracticeMark* mark_ = nullptr;
    QPushButton* remove_ = nullptr;
    gt::ui::Glyph* crown_ = nullptr;
    QPointer<QAbstractAnimation> animation_;
};

// A free place: a dashed ring around a faint hatted figure, and a round plus button that invites.
class EmptySeat : public QWidget {
    Q_OBJECT
public:
    // The invite button's touch area around its 30-wide circle.
    static constexpr int PLUS_HIT = 40;

    explicit EmptySeat(std::function<void()> on_invite, QWidget* parent = nullptr);
    QPushButton* invite() const { return invite_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* invite_ = nullptr;
};

// The card of another player over the lobby: avatar, name, and a friend button.
class PlayerCard : public gt::ui::Overlay {
    Q_OBJECT
public:
    explicit PlayerCard(const QJsonObject& entry, QWidget* parent = nullptr);
    gt::ui::KitButton* friend_button() const { return friend_; }

private:
    gt::ui::KitButton* friend_ = nullptr;
};

