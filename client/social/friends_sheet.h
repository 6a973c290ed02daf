#pragma once

#include "app/sheet.h"

#include <QJsonArray>
#include <QJsonObject>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SearchPacer;

namespace gt::ui {
class KitButton;
}

// The friends sheet: the player's friend code, friends with their presence and unread messages,
// requests and blocked players, and the search to add players. Shown embedded as the home screen's
// friends tab or free-standing over the lobby; everything it shows comes from Net's lists.
class FriendsSheet : public Sheet {
    Q_OBJECT
public:
    explicit FriendsSheet(QWidget* parent = nullptr);

    const QString& current_tab() const { return tab_; }
    void set_tab(const QString& tab);
    const QJsonArray& results() const { return results_; }
    // Opens the direct chat with that entry through the shell (inside the home screen when embedded).
    void open_chat(const QJsonObject& entry);
    // Empties and refills the body from Net's lists.
    void redraw();

protected:
    void build_() override;

private:
    void on_message_(const QJsonObject& m);
    void fill_friends_();
    void fill_requests_();
    void fill_results_();
    void empty_state_(const char* hint_key);
    // One row: avatar, name, flag, level chip, status line; `tail` receives the row's buttons.
    QHBoxLayout* add_row_(const QJsonObject& entry, const QString& status, const QColor& status_color);
    gt::ui::KitButton* small_button_(const QString& text_key, const QString& kind, const QString& name);
    void add_more_button_(QHBoxLayout* row, const QJsonObject& entry, bool is_friend);
    void open_actions_(const QJsonObject& entry, bool is_friend);
    // The question before blocking; confirmed, it sends `block`.
    void ask_block_(const QJsonObject& entry, bool is_friend);
    // Sends when connected; otherwise leaves the buttons and tells the player they are offline.
    bool send_or_warn_(const QJsonObject& message);
    void rebuild_tabs_();

    QString tab_ = QStringLiteral("friends");
    QJsonArray results_;
    QLabel* code_ = nullptr;
    gt::ui::KitButton* copy_ = nullptr;
    QHBoxLayout* tabs_ = nullptr;
    QWidget* search_row_ = nullptr;
    QLineEdit* search_ = nullptr;
    SearchPacer* search_pacer_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
};
