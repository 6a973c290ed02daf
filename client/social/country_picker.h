#pragma once

#include "ui/overlay.h"

#include <QList>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;

// The list of every country with its flag, searchable by either name or the code; pressing a row
// chooses that country and closes the picker.
class CountryPicker : public gt::ui::Overlay {
    Q_OBJECT
public:
    CountryPicker(const QString& chosen, std::function<void(const QString&)> on_choose, QWidget* parent = nullptr);

    // What a row is found by: its shown name in lower case, the English name and the code.
    static QString search_text(const QString& code);
    // Whether a row with that search text shows for the field's text.
    static bool matches(const QString& search_text, const QString& query);

    QLineEdit* search_field() const { return search_; }
    // The codes of the rows that show now, in order.
    QStringList visible_codes() const;

private:
    void filter_(const QString& query);

    QLineEdit* search_ = nullptr;
    QList<QPair<QString, QPushButton*>> rows_;
};
