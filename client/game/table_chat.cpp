/*
 * Shows chat rows in a scrolling column that drops its oldest rows past a limit. Item 0 of lines_
 * is a stretch, and a divider, when there is one, is item 1; trimming, counting and reading all
 * work out their indexes from that order and from divided_. The scroll bar's signals keep at_end_,
 * which decides whether the view follows new rows.
 */
#include "game/table_chat.h"

#include "loc/strings.h"
#include "ui/palette.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using gt::ui::UI;

TableChat::TableChat(QWidget* parent)
    : DecoFrame(6, 0.5, parent) {
    set_fill(UI::GLASS_LIGHT);
    set_blur(true);
    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("chat_list"));
    lines_ = new QVBoxLayout(list_);
    lines_->setContentsMargins(4, 2, 4, 2);
    lines_->setSpacing(2);
    // The stretch stays first for good: it pushes a short list down to the bottom edge, and the
    // rows start at index 1 because of it.
    lines_->addStretch(1);
    scroll_ = UI::scroll(list_);
    scroll_->setMinimumHeight(60);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(scroll_);
    // A reader at the end follows new lines once they are laid out; one reading older lines is not
    // pulled down by a resize (the keyboard opening) or a new line.
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Within 2 pixels of the bottom still counts as the end.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { at_end_ = value >= bar->maximum() - 2; });
    // When the range grows, at_end_ still holds where the reader was before the new row, since the
    // value has not moved yet.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        if (at_end_) bar->setValue(max);
    });
}

void TableChat::add_divider(const QString& text) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("chat_divider"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(8);
    const QColor line = gt::ui::at(UI::ACCENT, 0.35);
    h->addWidget(UI::rule(Qt::Horizontal, line), 1);
    QLabel* label = UI::label(text, 12, UI::MUTED);
    label->setWordWrap(false);
    h->addWidget(label);
    h->addWidget(UI::rule(Qt::Horizontal, line), 1);
    lines_->addWidget(row);
    // From here on item 1 is taken to be the divider, so it has to be added before any line.
    divided_ = true;
}

void TableChat::clear() {
    while (lines_->count() > 1) {
        // takeAt hands over the layout item but not its widget, so both are deleted.
        QLayoutItem* item = lines_->takeAt(1);
        delete item->widget();
        delete item;
    }
    at_end_ = true;
    divided_ = false;
}

bool TableChat::has_divider() const {
    return divided_;
}

void TableChat::add_line(const QJsonObject& line) {
    const bool team = line.value(QStringLiteral("team")).toBool(false);
    QString sender = line.value(QStringLiteral("name")).toString() + QStringLiteral(":");
    if (team) sender = Loc::instance().t(QStringLiteral("chat_team")) + QLatin1Char(' ') + sender;
    const QString text = line.value(QStringLiteral("text")).toString();

    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("chat_line"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto* who = UI::label(sender, 13, team ? UI::CRIMSON : UI::ACCENT);
    // Plain text keeps markup typed into a name or a message from being rendered.
    who->setTextFormat(Qt::PlainText);
    who->setWordWrap(false);
    who->setAlignment(Qt::AlignTop);
    // A plain label: its paragraph direction follows the line's own characters.
    auto* body = new QLabel(text);
    body->setTextFormat(Qt::PlainText);
    QFont f = body->font();
    f.setPixelSize(13);
    body->setFont(f);
    QPalette pal = body->palette();
    pal.setColor(QPalette::WindowText, UI::TEXT);
    body->setPalette(pal);
    body->setWordWrap(true);
    // The ignored width lets a long text wrap in the space left beside the sender instead of
    // widening the row.
    body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    body->setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // Leading follows the layout direction set above, so right-to-left text starts at the right.
    body->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    h->addWidget(who, 0);
    h->addWidget(body, 1);
    lines_->addWidget(row);
    while (line_count() > MAX_LINES) {
        // Steps over the divider, so it stays on top while the oldest line below it goes.
        QLayoutItem* oldest = lines_->takeAt(has_divider() ? 2 : 1);
        delete oldest->widget();
        delete oldest;
    }
}

int TableChat::line_count() const {
    // A stretch, a divider and five lines are 7 items: 7 - 1 - 1 = 5.
    return lines_->count() - 1 - (has_divider() ? 1 : 0);
}

QString TableChat::line_text(int i) const {
    QLayoutItem* item = lines_->itemAt(i + 1 + (has_divider() ? 1 : 0));
    if (!item || !item->widget()) return {};
    const QList<QLabel*> labels = item->widget()->findChildren<QLabel*>();
    return labels.size() == 2 ? labels[0]->text() + QLatin1Char(' ') + labels[1]->text() : QString();
}
