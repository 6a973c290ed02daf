/*
 * Builds a card with a search field and one row per country code, and hands the code of the
 * pressed row to the caller's callback. The constructor creates the rows up front and keeps them
 * in rows_. Typing only shows or hides them, so their order stays that of Flags::codes(). Each row
 * carries its lower-case search text as a dynamic property, which is compared with the field's
 * text on every change.
 */
#include "social/country_picker.h"

#include "app/dim_layer.h"
#include "loc/strings.h"
#include "media/flags.h"
#include "ui/deco_frame.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using gt::Flags;
using gt::ui::UI;

namespace {
// A push button sized by the row laid out in it (a long country name takes two lines), which a plain
// push button ignores.
class LaidOutButton : public QPushButton {
public:
    LaidOutButton() {
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    // The size overrides use layout() without a null check, so the button needs its layout before
    // anything measures it.
    QSize sizeHint() const override { return layout()->totalSizeHint().expandedTo(minimumSize()); }
    QSize minimumSizeHint() const override { return layout()->totalMinimumSize(); }
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    // The minimum height is a floor: with 34 set, a layout needing 26 at this width still gives
    // 34, and one needing 48 gives 48.
    int heightForWidth(int width) const override {
        return std::max(minimumHeight(), layout()->totalHeightForWidth(width));
    }
};
} // namespace

namespace {
constexpr int CARD_WIDTH = 380;
constexpr int FLAG_HEIGHT = 22;
} // namespace

CountryPicker::CountryPicker(const QString& chosen, std::function<void(const QString&)> on_choose, QWidget* parent)
    : Overlay(parent) {
    setObjectName(QStringLiteral("country_picker"));
    // Closing through this callback does not run on_choose, so the caller hears nothing.
    new DimLayer(0.75, [this] { close_overlay(); }, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* card = new gt::ui::DecoFrame(16);
    card->set_blur(true);
    card->setFixedWidth(CARD_WIDTH);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    auto* col = new QVBoxLayout(card);
    col->setSpacing(8);
    col->addWidget(UI::title_label(Loc::instance().t(QStringLiteral("country")), 22), 0, Qt::AlignHCenter);
    search_ = UI::field(Loc::instance().t(QStringLiteral("search")));
    search_->setObjectName(QStringLiteral("country_search"));
    col->addWidget(search_);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const QString& code : Flags::codes()) {
        auto* row = new LaidOutButton;
        row->setObjectName(QStringLiteral("country_") + code);
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(34);
        row->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                          "QPushButton:hover { background: rgba(0,0,0,20); }"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 2, 8, 2);
        line->setSpacing(10);
        line->addWidget(Flags::icon(code, FLAG_HEIGHT));
        QLabel* name = UI::label(Flags::name_of(code), 15);
        name->setTextFormat(Qt::PlainText);
        // The row's style sheet would override a palette colour.
        name->setStyleSheet(QStringLiteral("color: %1;").arg((code == chosen ? UI::ACCENT : UI::TEXT).name()));
        // Lets presses on the name reach the button underneath.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(name, 1);
        // Each row holds its own copy of on_choose, which must not be empty, since calling an
        // empty std::function throws. It runs before the picker starts to close.
        connect(row, &QPushButton::clicked, this, [this, code, on_choose] {
            on_choose(code);
            close_overlay();
        });
        row->setProperty("search_text", search_text(code));
        rows->addWidget(row);
        rows_.append({code, row});
    }
    // Takes up the spare height, so the few rows left by a narrow search stay together at the top.
    rows->addStretch(1);
    col->addWidget(UI::scroll(list), 1);
    connect(search_, &QLineEdit::textChanged, this, &CountryPicker::filter_);
    UI::pop_in(card);
}

QString CountryPicker::search_text(const QString& code) {
    // All of it in lower case, as the query is: "germ" finds Germany too.
    return (Flags::name_of(code) + QLatin1Char(' ') + Flags::english_name(code) + QLatin1Char(' ') + code).toLower();
}

bool CountryPicker::matches(const QString& search_text, const QString& query) {
    // A blank query matches every row, and "  GER " is looked up as "ger" anywhere in the text,
    // not just at the start of a word.
    const QString q = query.trimmed().toLower();
    return q.isEmpty() || search_text.contains(q);
}

QStringList CountryPicker::visible_codes() const {
    QStringList out;
    // isHidden() reads the row's own flag, not whether its ancestors are on screen, so the
    // filter's result can be read even while the picker is not visible.
    for (const auto& [code, row] : rows_)
        if (!row->isHidden()) out << code;
    return out;
}

void CountryPicker::filter_(const QString& query) {
    for (const auto& [code, row] : rows_)
        row->setVisible(matches(row->property("search_text").toString(), query));
}
