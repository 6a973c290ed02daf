#pragma once

#include "app/sheet.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace gt {

class GameHistory;

// The player's own file: identity, level and experience, rank and rating, statistics, and four tabs
// (the rank with its ladder and the leaderboards, the achievements, the frames and the titles, from
// which frames and titles are worn). A sheet: embedded as the home screen's file page, or shown over
// a screen. It redraws from Net's progress record and the leaderboard answers while it is on screen.
class PlayerFile : public Sheet {
    Q_OBJECT
public:
    static const QStringList TABS;   // rank, achievements, frames, titles, games
    static const QStringList SCOPES; // global, season, country, friends
    // Below this width the two columns stack (a narrow window); above it they stand side by side,
    // the left one two fifths of the width between these bounds.
    static constexpr int STACK_BELOW = 480;
    static constexpr int LEFT_WIDTH = 290;
    static constexpr int LEFT_MIN_WIDTH = 210;
    // The least width of a card in the achievements and frames grids: narrower, they take fewer columns.
    static constexpr int ACHIEVEMENT_CARD_WIDTH = 230;
    static constexpr int FRAME_CARD_WIDTH = 120;
    // Narrower than this, the rank tab's head card sets its emblem above its facts.
    static constexpr int RANK_HEAD_SIDE_BY_SIDE = 380;

    // The tab a new player file opens on: the last one chosen in this run.
    static QString start_tab;

    explicit PlayerFile(QWidget* parent = nullptr);
    ~PlayerFile() override;

    const QString& tab() const { return tab_; }
    // Makes the tab current (and the start tab), asks for the board when the rank tab has none.
    void set_tab(const QString& tab);
    const QString& scope() const { return scope_; }
    // Makes the scope current and asks for its board (always).
    void set_scope(const QString& scope);
    bool has_board(const QString& scope) const { return boards_.contains(scope); }
    QJsonObject board(const QString& scope) const { return boards_.value(scope); }
    bool stacked() const;
    int redraws() const { return redraws_; }
    const GameHistory& history() const { return *history_; }
    QScrollArea* tab_area() const { return tab_area_; }

protected:
    void build_() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void on_message_(const QJsonObject& m);
    void ask_board_();
    void redraw_();
    void restore_scroll_();
    void apply_stacking_();
    // The left column's width beside the tabs: two fifths of the sheet within bounds, and never
    // less than its content needs.
    int left_width_() const;
    QWidget* left_column_();
    QWidget* right_content_();
    QWidget* tab_row_();
    QWidget* rank_tab_();
    QWidget* achievements_tab_();
    QWidget* frames_tab_();
    QWidget* titles_tab_();
    QWidget* games_tab_();
    QWidget* game_row_(const QJsonObject& game);
    QWidget* board_();

    QString tab_;
    QString scope_ = QStringLiteral("global");
    QHash<QString, QJsonObject> boards_;
    GameHistory* history_ = nullptr;
    QHash<QString, int> scroll_at_;
    bool recording_ = false;
    bool dirty_ = false;
    int redraws_ = 0;
    int restore_round_ = 0;

    QBoxLayout* body_ = nullptr;
    QScrollArea* left_area_ = nullptr;
    QVBoxLayout* right_col_ = nullptr;
    QPointer<QWidget> tabs_;
    QScrollArea* tab_area_ = nullptr;
};

} // namespace gt
