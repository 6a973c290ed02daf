#pragma once

#include "app/sheet.h"

#include <QJsonObject>

class QScrollArea;

namespace gt {

// One finished game told whole: who won, every seat with its role face up (the player's own marked),
// then round by round what each night did and how each day voted. Asks the server for the story when it
// opens and draws it when it comes.
class GameStorySheet : public Sheet {
    Q_OBJECT
public:
    // Below this width the seats stand in fewer columns.
    static constexpr int NARROW_BELOW = 640;

    explicit GameStorySheet(qint64 game_id, QWidget* parent = nullptr);

    qint64 game_id() const { return game_id_; }
    const QJsonObject& story() const { return story_; }
    bool refused() const { return refused_; }

    // Adds the sheet over the current screen of the shell that `from` belongs to.
    static GameStorySheet* open_over(qint64 game_id, QWidget* from);

protected:
    void build_() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void on_message_(const QJsonObject& m);
    void redraw_();
    int seat_columns_() const;
    QWidget* header_();
    QWidget* seats_();
    QWidget* timeline_();

    qint64 game_id_;
    QJsonObject story_;
    bool refused_ = false;
    int drawn_columns_ = 0;
    QScrollArea* area_ = nullptr;
};

} // namespace gt
