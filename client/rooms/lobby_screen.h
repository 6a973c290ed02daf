#pragma once

#include "app/screen.h"
#include "rooms/page_makers.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class EmptySeat;
class LobbySeat;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class SwitchToggle;
namespace gt::ui {
class Avatar;
class BoxPanel;
class KitButton;
} // namespace gt::ui

// The room's waiting room: its code, the settings (the host changes them), the seats and the
// buttons to mark ready or, for the host, to start. Redrawn from every record.
class LobbyScreen : public Screen {
    Q_OBJECT
public:
    static constexpr int FOLDER_W = 370;
    static constexpr int COLUMNS = 5;

    explicit LobbyScreen(PageMakers pages = {}, QWidget* parent = nullptr);
    ~LobbyScreen() override;

    Kind kind() const override { return Kind::Lobby; }
    void update_room(const QJsonObject& room) override;

    // One frame: the talking marks from Voice.
    void on_frame();

    const QJsonObject& room() const { return room_; }
    bool is_ready() const { return is_ready_; }
    SwitchToggle* mic_switch() const { return mic_; }
    const QHash<QString, LobbySeat*>& seats() const { return seats_; }
    const QHash<QString, gt::ui::Avatar*>& avatars() const { return avatars_; }
    int empty_seats() const { return empties_.size(); }
    int fading() const { return fading_; }
    // Ids in the order their seats stand in the grid.
    QStringList seat_order() const;

private:
    void build_();
    QWidget* build_code_card_();
    QWidget* build_settings_card_();
    void fill_seats_();
    void place_seats_(const QList<QWidget*>& order);
    void fill_options_();
    void fill_option_row_(QHBoxLayout* row, const QString& key, const QJsonArray& choices,
                          const QStringList& labels, const QJsonValue& current, int cap);
    void fill_stepper_();
    void update_buttons_();
    void restyle_mic_();
    // A seated player's reaction floats up from their avatar.
    void float_reaction_(const QJsonObject& react);
    void copy_code_();
    void open_card_(const QJsonObject& entry);
    void invite_();
    void send_setting_(const QString& key, const QJsonValue& value);
    // The host of a private lobby seats and sends away practice players.
    bool changes_bots_() const;
    void remove_bot_(const QString& id);

    PageMakers pages_;
    QJsonObject room_;
    bool is_ready_ = false;
    bool host_ = false;
    QHash<QString, LobbySeat*> seats_;
    QHash<QString, gt::ui::Avatar*> avatars_;
    QList<EmptySeat*> empties_;
    QList<QWidget*> placed_;
    int fading_ = 0;

    QLabel* title_ = nullptr;
    QLabel* code_ = nullptr;
    QPushButton* copy_ = nullptr;
    QWidget* badge_holder_ = nullptr;
    bool badge_public_ = false;
    gt::ui::BoxPanel* badge_ = nullptr;
    QHBoxLayout* pace_row_ = nullptr;
    QHBoxLayout* talk_row_ = nullptr;
    QHBoxLayout* mafia_row_ = nullptr;
    gt::ui::KitButton* minus_ = nullptr;
    gt::ui::KitButton* plus_ = nullptr;
    QLabel* seats_label_ = nullptr;
    SwitchToggle* mic_ = nullptr;
    bool mic_missing_ = false;
    gt::ui::KitButton* add_bot_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* joining_ = nullptr;
    gt::ui::KitButton* ready_ = nullptr;
    gt::ui::KitButton* start_ = nullptr;
    QLabel* count_ = nullptr;
    QWidget* grid_box_ = nullptr;
    QScrollArea* seat_scroll_ = nullptr;
    QGridLayout* grid_ = nullptr;
};
