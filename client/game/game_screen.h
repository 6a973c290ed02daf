#pragma once

#include "app/screen.h"
#include "game/game_over_view.h"
#include "game/result_overlay.h"
#include "game/role_reveal.h"
#include "game/table_clock.h"
#include "game/table_rules.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class ActionBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SeatGrid;
class TableChat;
class TableNight;

namespace gt::ui {
class Arena;
class Glyph;
class PhaseSky;
} // namespace gt::ui

// What the table opens that other folders build: the settings window behind the gear button and
// the players sheet behind the players buttons. Each is given the screen to open over; one left
// empty leaves its button without effect.
struct GameScreenHooks {
    std::function<void(QWidget* over)> open_settings;
    std::function<void(QWidget* over)> open_players;
    // A finished game's story, by its id (the game-over view's "See the story").
    std::function<void(qint64 game, QWidget* over)> open_story;
};

class FrameClock;

// Where the table reads the time: the wall clock and a monotonic clock, both in milliseconds, and
// the frame loop that moves its clocks and rings (without one, a timer of its own).
struct TableTime {
    std::function<qint64()> wall_ms;
    std::function<qint64()> mono_ms;
    FrameClock* frames = nullptr;
    static TableTime system();
    // The application's frame loop and its monotonic time.
    static TableTime of(FrameClock& frames);
};

// The table on which a game is played: the sky of the phase, the top bar with the timer, phase and
// count, the side panel with the news, chat, the action bar, reactions and the input row, and the
// board with the seats. It redraws from every room record, updating seats in place, and decides
// only which controls to offer; the server judges every pick again.
class GameScreen : public Screen {
    Q_OBJECT
public:
    static inline const QStringList ROUND_PHASES = {QStringLiteral("night"), QStringLiteral("day"),
                                                    QStringLiteral("vote"), QStringLiteral("result")};
    static constexpr int SIDE_WIDTH = 390;
    // How long taps on the table are ignored after a layer over it closed by itself.
    static constexpr int TAP_GUARD_MS = 400;

    explicit GameScreen(GameScreenHooks hooks = {}, TableTime time = TableTime::system(),
                        QWidget* parent = nullptr);
    ~GameScreen() override;

    Kind kind() const override { return Kind::Game; }
    void update_room(const QJsonObject& room) override;
    // Once a frame: the timer, the turn bar, the talking rings and the microphone's glyph.
    void on_frame();

    // What the screen shows, for tests and the screen harness.
    const QJsonObject& room() const { return room_; }
    table_rules::PickMode pick_mode() const { return mode_; }
    SeatGrid* grid() const { return grid_; }
    TableNight* table_night() const { return night_; }
    ActionBar* action_bar() const { return bar_; }
    TableChat* chat() const { return chat_; }
    QLineEdit* chat_field() const { return field_; }
    RoleReveal* reveal() const { return reveal_; }
    ResultOverlay* result() const { return result_; }
    GameOverView* game_over() const { return game_over_; }
    QLabel* timer_label() const { return timer_; }
    QString sky_phase() const;
    bool revealed() const { return revealed_; }
    int banners_shown() const { return banners_; }
    // Opens the role reveal for the own role (the role badge does this).
    void open_reveal();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    table_rules::Viewer viewer_() const;
    QWidget* layer_host_();
    void show_layer_(QWidget* layer);
    QWidget* build_top_bar_();
    QWidget* build_side_();
    QWidget* build_input_row_();
    QWidget* build_watching_strip_();
    QWidget* build_reactions_();
    void set_sky_(const QString& phase);
    void on_phase_change_();
    void look_for_reveal_();
    void open_game_over_();
    void start_chat_(int game);
    // Closes a layer the player did not close; taps on the table are ignored for a moment after.
    void close_layer_by_itself_(TableLayer* layer);
    bool table_guarded_() const;
    void phase_banner_(const QString& text);
    void fill_role_badge_();
    void fill_news_();
    void fill_seats_();
    void fit_grid_();
    void on_message_(const QJsonObject& message);
    void on_seat_tapped_(const QString& id);
    void send_chat_();
    void send_(const QJsonObject& message);
    void open_hook_(const std::function<void(QWidget*)>& hook, const char* what);

    GameScreenHooks hooks_;
    TableTime time_;
    TableClock clock_;
    QJsonObject room_;
    QString last_phase_;
    QString code_;
    int game_ = 0;
    qint64 guard_until_ms_ = -1;
    bool revealed_ = false;
    int banners_ = 0;
    table_rules::PickMode mode_ = table_rules::PickMode::None;
    QString badge_role_;
    QStringList news_;
    QString hint_key_;

    gt::ui::PhaseSky* sky_ = nullptr;
    QPointer<gt::ui::PhaseSky> old_sky_;
    QWidget* content_ = nullptr;
    QLabel* timer_ = nullptr;
    QString timer_text_;
    bool timer_urgent_ = false;
    QLabel* phase_name_ = nullptr;
    QLabel* round_line_ = nullptr;
    QLabel* count_ = nullptr;
    QWidget* side_ = nullptr;
    QWidget* badge_ = nullptr;
    QWidget* news_box_ = nullptr;
    QVBoxLayout* news_lines_ = nullptr;
    QLabel* hint_ = nullptr;
    TableChat* chat_ = nullptr;
    ActionBar* bar_ = nullptr;
    QWidget* input_row_ = nullptr;
    QWidget* watching_strip_ = nullptr; // the watcher's banner and Leave
    QLineEdit* field_ = nullptr;
    QPushButton* mic_ = nullptr;
    gt::ui::Glyph* mic_glyph_ = nullptr;
    gt::ui::Arena* arena_ = nullptr;
    SeatGrid* grid_ = nullptr;
    TableNight* night_ = nullptr;
    QPointer<RoleReveal> reveal_;
    QPointer<ResultOverlay> result_;
    QPointer<GameOverView> game_over_;
    QJsonObject progress_before_;
    QJsonObject progress_message_;
    QTimer frames_;
};
