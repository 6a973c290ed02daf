#pragma once

#include "app/popup_dialog.h"

class QScrollArea;

// The rules screen: the goal, the roles, the phases of a round, how a side wins and how voice chat
// works, in a scrolling body between the title and the button. Open it with
// HowToPlay::open_over(screen); it closes with its button, a press outside its frame or the back
// request.
class HowToPlay : public PopupDialog {
    Q_OBJECT
public:
    static constexpr QColor MAFIA_GLYPH = QColor(0xd8, 0x47, 0x5e);

    explicit HowToPlay(QWidget* parent = nullptr);

    static HowToPlay* open_over(QWidget* screen);

    QScrollArea* body() const { return body_; }

private:
    QScrollArea* body_ = nullptr;
};
