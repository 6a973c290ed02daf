/*
 * Shows the settings as a list of section buttons beside one scrolling page. A press leads to
 * show_section, which records the choice, rebuilds the list so that the highlight moves, and
 * replaces the page with a new one from build_page_. The static last_section carries the choice
 * over to the next panel. Outside a layout, the panel follows its parent's size through an event
 * filter.
 */
#include "app/settings_panel.h"

#include "app/account_sheet.h"
#include "app/how_to_play.h"
#include "app/settings_parts.h"
#include "app/settings_window.h"
#include "app/switch_toggle.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "ui/button.h"
#include "ui/deco.h"
#include "ui/studio_brand.h"
#include "ui/ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using gt::text;
using gt::ui::KitButton;
using gt::ui::UI;

// Shared by the panels of the running program and written by show_section; the constructor reads
// it to pick the first page.
QString SettingsPanel::last_section = QStringLiteral("general");

namespace {

// Returns the new widget and hands its column back through `col`, so the caller can fill it
// without looking the layout up. The widget has no parent yet; adding it to a layout or scroll
// area gives it one.
QWidget* page_column(QVBoxLayout*& col) {
    auto* w = new QWidget;
    col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 8, 0);
    col->setSpacing(10);
    return w;
}

// SECTIONS is the one list of valid keys, so a section added there is accepted here and gets a
// button. It also needs a branch in build_page_, or it shows the general page.
bool known(const QString& key) {
    for (const SettingsPanel::Section& s : SettingsPanel::SECTIONS)
        if (key == QLatin1String(s.key)) return true;
    return false;
}

} // namespace

SettingsPanel::SettingsPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settings_panel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("settings_list"));
    list->setFixedWidth(LIST_W);
    list_ = new QVBoxLayout(list);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(6);
    row->addWidget(list);
    row->addWidget(UI::rule(Qt::Vertical, gt::ui::at(UI::LINE, 0.45)));
    page_area_ = new QVBoxLayout;
    page_area_->setContentsMargins(0, 0, 0, 0);
    // The page area has the stretch factor 1 and the list has a fixed width, so extra width goes
    // to the page.
    row->addLayout(page_area_, 1);
    // The filter catches later resizes of the parent; the direct call gives the panel its size
    // now, without waiting for one.
    if (parent) {
        parent->installEventFilter(this);
        fill_parent_();
    }
    // Comes last because it fills list_ and page_area_, which have to exist by then.
    show_section(last_section);
}

bool SettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it goes on to the base class, so the parent still handles its
    // own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) fill_parent_();
    return QWidget::eventFilter(watched, event);
}

void SettingsPanel::fill_parent_() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    // A parent that lays the panel out itself decides its place.
    if (parent->layout() && parent->layout()->indexOf(this) >= 0) return;
    setGeometry(parent->contentsRect());
}

void SettingsPanel::show_section(const QString& which) {
    // Has to be set before build_list_, which compares the section keys with current_ to choose
    // the primary button.
    current_ = which;
    last_section = which;
    build_list_();
    if (page_) {
        // deleteLater frees the old page only once control is back in the event loop. Hiding it
        // now keeps it from sharing page_area_ with the new page until then.
        page_->hide();
        page_->deleteLater();
    }
    QWidget* page = build_page_(which);
    page_ = UI::scroll(page);
    page_->setObjectName(QStringLiteral("settings_page"));
    page_area_->addWidget(page_);
}

void SettingsPanel::build_list_() {
    // The old buttons go first, so repeated calls do not pile up entries. This is also why a
    // button's press reaches show_section through a zero timer.
    UI::clear_layout(list_);
    list_->addWidget(UI::typed_label(text(QStringLiteral("settings_title")), 13, UI::MUTED));
    for (const Section& s : SECTIONS) {
        const QString key = QString::fromLatin1(s.key);
        KitButton* b =
            settings_parts::wide_button(QString::fromLatin1(s.glyph), text(QStringLiteral("set_") + key),
                                        key == current_ ? QStringLiteral("primary") : QStringLiteral("ghost"),
                                        QStringLiteral("section_") + key, 40);
        // The content starts at the button's start instead of its middle.
        if (QLayout* content = b->layout()) delete content->takeAt(0);
        // The list is rebuilt, this button with it: not inside its own press.
        connect(b, &QPushButton::clicked, this,
                [this, key] { QTimer::singleShot(0, this, [this, key] { show_section(key); }); });
        list_->addWidget(b);
    }
    // The stretch takes the free height, which keeps the buttons at the top and the brand at the
    // bottom.
    list_->addStretch(1);
    list_->addWidget(new gt::ui::StudioBrand, 0, Qt::AlignHCenter);
}

QWidget* SettingsPanel::build_page_(const QString& which) {
    // Title and content both use the checked key, so an unknown one gives a complete general page
    // instead of a title without a text.
    const QString key = known(which) ? which : QStringLiteral("general");
    QVBoxLayout* col = nullptr;
    QWidget* page = page_column(col);
    col->addWidget(UI::ornament_title(text(QStringLiteral("set_") + key), 20));
    // Two sections share one sheet type, which is told by the key which of them to show.
    if (key == QLatin1String("account") || key == QLatin1String("privacy")) {
        col->addWidget(new AccountSheet(key));
    } else if (key == QLatin1String("audio")) {
        col->addWidget(audio_page_());
    } else if (key == QLatin1String("gameplay")) {
        col->addWidget(gameplay_page_());
    } else {
        col->addWidget(general_page_());
    }
    // Holds the content at the top when the page is shorter than the scroll area.
    col->addStretch(1);
    return page;
}

QWidget* SettingsPanel::general_page_() {
    QVBoxLayout* col = nullptr;
    QWidget* page = page_column(col);
    // This column sits inside the one made by build_page_, which already leaves 8 pixels at the
    // right; a second margin would add to it.
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(settings_parts::caption(QStringLiteral("globe"), text(QStringLiteral("language_title"))));
    // The shell answers the language change with a new home screen on this tab.
    col->addWidget(
        settings_parts::language_grid([](const QString& code) { Loc::instance().set_lang(code); }));
    col->addWidget(new gt::ui::Divider, 0, Qt::AlignHCenter);
    col->addWidget(settings_parts::caption(QStringLiteral("bug"), text(QStringLiteral("error_log"))));
    col->addWidget(settings_parts::hint(text(QStringLiteral("error_log_hint"))));
    KitButton* copy = settings_parts::wide_button(QStringLiteral("copy"), text(QStringLiteral("copy_log")),
                                                  QStringLiteral("ghost"), QStringLiteral("copy_log"));
    connect(copy, &QPushButton::clicked, this, [this] { settings_parts::copy_log(this); });
    col->addWidget(copy);
    return page;
}

QWidget* SettingsPanel::audio_page_() {
    QVBoxLayout* col = nullptr;
    QWidget* page = page_column(col);
    // Nested in build_page_'s column like the general page, so it drops the margin too.
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(settings_parts::switch_row(QStringLiteral("voice"), text(QStringLiteral("voices")),
                                              settings_parts::voices_toggle()));
    col->addWidget(settings_parts::hint(text(QStringLiteral("voices_hint"))));
    return page;
}

QWidget* SettingsPanel::gameplay_page_() {
    QVBoxLayout* col = nullptr;
    QWidget* page = page_column(col);
    col->setContentsMargins(0, 0, 0, 0);
    KitButton* how = settings_parts::wide_button(QStringLiteral("help"), text(QStringLiteral("how_title")),
                                                 QStringLiteral("ghost"), QStringLiteral("how_to_play"));
    connect(how, &QPushButton::clicked, this, [this] {
        // The host is looked up at the press, not when the page is built, as the panel may not be
        // in its final place by then. Without a host nothing opens.
        QWidget* screen = UI::host(this);
        if (screen) HowToPlay::open_over(screen);
    });
    col->addWidget(how);
    KitButton* rules =
        settings_parts::wide_button(QStringLiteral("people"), text(QStringLiteral("community_rules")),
                                    QStringLiteral("ghost"), QStringLiteral("community_rules"));
    connect(rules, &QPushButton::clicked, this, [] {
        // The key resolves to "/rules.html" in LEGAL_PAGES, and open_site adds the language in use
        // at the time of the press.
        settings_parts::open_site(QString::fromLatin1(settings_parts::legal_page("community_rules").page));
    });
    col->addWidget(rules);
    col->addWidget(settings_parts::hint(text(QStringLiteral("gameplay_hint"))));
    return page;
}
