#pragma once

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// Finds every text on screen that does not show whole. The rule:
// - A text may end in an ellipsis only in the kit's ElidedLabel, and only when it is not one of the
//   interface's own texts (a string-table text as it stands: those always fit), or in the toast once
//   it spans all the width the window gives it. Names, room names and messages are elided on purpose
//   that way; anything else elided is a cut.
// - A one-line text is no wider than its control's contents (labels, button labels, a field's text
//   or placeholder), and its letters are not cut at the control's top or bottom.
// - A wrapped text breaks only where a line may break and its lines fit the control's height. Only a
//   word that players wrote and that is longer than a whole line may be split; an interface text
//   (as it stands or filled in) is never split inside a word.
// - Every control that shows a text lies inside its parent and the window; inside a scroll area only
//   the part scrolled out of view (above or below) may lie outside, never a side.
// Each report is one line: what is wrong, then the text.
class FitCheck {
public:
    // The texts of a language's string table, read from the client's packaged tables.
    explicit FitCheck(const QString& lang);

    QStringList reports(QWidget& window) const;

private:
    void check_control(QWidget& w, QStringList& out) const;
    void check_placement(QWidget& w, const QString& text, QStringList& out) const;
    void check_wrapped(const QLabel& l, QStringList& out) const;
    // A text of the string table as it stands, or one with its placeholders filled in.
    bool is_interface_text(const QString& text) const;

    QSet<QString> interface_texts_;
    QList<QRegularExpression> filled_texts_;
};
