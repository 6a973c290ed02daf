#pragma once

#include "app/screen.h"
#include "app/screen_set.h"
#include "app/shell_access.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class Toast;
class ReconnectBanner;
#include "app/message_banner.h"

// The root of the interface, named "Main": it starts the client, owns the one current screen and
// cross-fades it, swallows accidental double taps, gives buttons their click and scroll areas their
// drag scrolling, lifts the screen above the soft keyboard, answers the back request, rebuilds on a
// language change, and hosts the toast, the banners, the invitation cards and the reward reveal.
//
// One stack orders the window (LayerStack), from the bottom: the background, the current screen
// (a screen's sheets and dialogs open inside it), overlays added to the shell itself, invitation
// cards, the reconnect banner, the toast, the reward reveal, the message banner. The stack keeps
// that order whenever anything appears, so no layer raises itself: an overlay added to the shell
// (UI::show_in, or any child without a band) lands in the overlays band by itself.
class Shell : public QWidget, public ShellAccess {
    Q_OBJECT
    Q_PROPERTY(QWidget* current READ current)
public:
    static constexpr int DOUBLE_TAP_MS = 220;
    static constexpr double DOUBLE_TAP_PX = 28.0;
    static constexpr int REVEAL_AFTER_MS = 1500;

    explicit Shell(ScreenSet screens, QWidget* parent = nullptr);
    ~Shell() override;

    // Start-up (settings, language, theme, layers, intro, watching controls, connecting). Runs once;
    // the application calls it when the shell is in its window.
    void start();

    QWidget* current() const { return current_; }
    Screen* current_screen() const { return current_; }
    bool in_room() const { return current_ && current_->in_room(); }

    // ShellAccess.
    void toast(const QString& text) override;
    void show_profile() override;
    void show_home() override;
    void open_chat(const QJsonObject& friend_entry) override;
    void show_lasting(QWidget* layer) override;

    void show_loading();
    void show_welcome();
    void show_room(bool rebuild = false);
    // The platform's back request (Escape, the mouse's back button, Android's back).
    void back_request();

    // The reveal shown now, if any, and what waits for it.
    QWidget* reveal() const { return reveal_; }
    const QJsonArray& pending_reveal() const { return pending_reveal_; }
    const QString& pending_toast() const { return pending_toast_; }

    ReconnectBanner* banner() const { return banner_; }
    Toast* toast_layer() const { return toast_; }
    MessageBanner* message_banner() const { return msg_banner_; }

    // Advances the shell's per-frame work (the soft keyboard's lift) by one frame.
    void on_frame(double dt);
    // Replaces how the soft keyboard is read (tests): its height in window pixels, 0 when closed.
    void set_keyboard_probe(std::function<int()> probe, bool has_keyboard);
    double keyboard_offset() const { return kb_offset_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    class WindowInput;
    bool window_event_(QEvent* event);
    void set_screen_(Screen* screen);
    void show_intro_();
    void show_after_loading_();
    void apply_direction_();
    void on_language_changed_();
    void on_message_(const QJsonObject& m);
    void on_connection_changed_(bool ok);
    void update_banner_();
    void on_progress_(const QJsonObject& m);
    void open_reveal_();
    void invitation_card_(const QJsonObject& m);
    void forget_account_layers_();
    void raise_lasting_();
    bool lasting_open_() const;
    bool swallow_double_tap_(QEvent* event);
    void watch_(QObject* control);
    void quit_dialog_(QWidget* host);

    ScreenSet screens_;
    QPointer<Screen> current_;
    bool started_ = false;
    bool watching_ = false;
    bool window_filtered_ = false;
    QObject* window_input_ = nullptr;

    qint64 last_tap_ms_ = -1000;
    QPointF last_tap_pos_{-999, -999};
    // A swallowed press's release and double click are swallowed too.
    bool swallowing_ = false;
    bool last_press_swallowed_ = false;

    double kb_offset_ = 0;
    bool kb_was_open_ = false;
    bool has_vkb_ = false;
    std::function<int()> kb_probe_;

    Toast* toast_ = nullptr;
    ReconnectBanner* banner_ = nullptr;
    QPointer<MessageBanner> msg_banner_;
    QPointer<QWidget> reveal_;
    QList<QPointer<QWidget>> lasting_;
    QJsonArray pending_reveal_;
    QString pending_toast_; // progress news that came while a lasting layer was open
    int reveal_wait_ = 0;
};
