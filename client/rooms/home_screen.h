#pragma once

#include "app/screen.h"
#include "rooms/page_makers.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>

class FolderTab;
#include <QLabel>
class RequestGate;
class SideColumn;
namespace gt::ui {
class Badge;
}

// The hub outside rooms: a case folder with its tabs (home, friends, file, settings) and beside
// it the column of pinned photographs and the player's ID card. The home page starts quick play,
// opens the public and private room sheets and creates a private room.
class HomeScreen : public Screen {
    Q_OBJECT
public:
    static inline const QStringList TABS = {QStringLiteral("home"), QStringLiteral("friends"),
                                            QStringLiteral("file"), QStringLiteral("settings")};
    static constexpr int FADE_MS = 150;

    explicit HomeScreen(PageMakers pages, QWidget* parent = nullptr);
    ~HomeScreen() override;

    Kind kind() const override { return Kind::Home; }
    QString tab() const override { return tab_; }
    bool go_back() override;
    bool open_sub(const QString& back_tab, QWidget* sheet) override;

    void select(const QString& which);
    // Whether this build has a page for the tab (home always).
    bool has_tab(const QString& which) const;
    // The page shown now in the folder's content area.
    QWidget* page() const { return page_; }
    bool showing_sheet() const { return showing_sheet_; }
    // The social badge's count as shown (0 when hidden).
    int badge_count() const;
    QLabel* status_line() const { return status_; }
    SideColumn* side() const { return side_; }

private:
    QWidget* make_tab_page_(const QString& which);
    QWidget* build_home_page_();
    void show_page_(QWidget* page, bool is_sheet);
    void restyle_tabs_();
    void on_message_(const QJsonObject& m);
    void on_connection_changed_(bool ok);
    void refresh_counts_();
    void quick_play_();
    void create_private_();
    void open_room_sheet_(QWidget* sheet);

    PageMakers pages_;
    QString tab_ = QStringLiteral("home");
    QList<FolderTab*> tabs_;
    gt::ui::Badge* badge_ = nullptr;
    QWidget* content_ = nullptr;
    QPointer<QWidget> page_;
    bool showing_sheet_ = false;
    QPointer<QLabel> status_;
    SideColumn* side_ = nullptr;
    RequestGate* gate_ = nullptr;
};
