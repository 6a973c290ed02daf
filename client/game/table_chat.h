#pragma once

#include "ui/deco_frame.h"

#include <QJsonObject>

class QScrollArea;
class QVBoxLayout;

// The table chat's list: one row per line (the sender, in crimson with the team mark for the
// mafia's own lines, then the text in its own direction), the newest 60 kept. The list follows its
// end while the reader is there, and stays put while they read older lines.
class TableChat : public gt::ui::DecoFrame {
    Q_OBJECT
public:
    static constexpr int MAX_LINES = 60;

    explicit TableChat(QWidget* parent = nullptr);
    void add_line(const QJsonObject& line);
    // A divider across the top of an emptied list (a new game begins).
    void add_divider(const QString& text);
    void clear();
    int line_count() const;
    bool has_divider() const;
    QScrollArea* scroll_area() const { return scroll_; }
    // The text of line i (sender and text), for tests.
    QString line_text(int i) const;

private:
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    bool at_end_ = true;
    bool divided_ = false;
};
