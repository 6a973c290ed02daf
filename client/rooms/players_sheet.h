#pragma once

#include "app/sheet.h"

#include <QJsonObject>

class QVBoxLayout;

// The players of the current room, each with a friend button; opened over the game table.
// Rebuilt on every `friends` message (room updates leave it as it was opened).
class PlayersSheet : public Sheet {
    Q_OBJECT
public:
    explicit PlayersSheet(QWidget* parent = nullptr);
    int row_count() const;

protected:
    void build_() override;

private:
    void fill_();
    QWidget* row_(const QJsonObject& entry);

    QVBoxLayout* list_ = nullptr;
};
