/*
 * Builds the rows, buttons and captions that make up the settings pages, and carries out the small
 * actions behind them. The builders return widgets without a parent, which the caller adds to its
 * own layout. State stays with the services: the language comes from Loc, and the voices setting
 * is read from Net and changed through Sound. Links to the site run from open_site through
 * site_page to open_url.
 */
#include "app/settings_parts.h"

#include "app/settings_window.h"
#include "app/shell_access.h"
#include "app/switch_toggle.h"
#include "audio/sound.h"
#include "diag/log.h"
#include "loc/strings.h"
#include "net/net.h"
#include "ui/button.h"
#include "ui/flow_grid.h"
#include "ui/glyph.h"
#include "ui/ui.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>

using gt::ui::KitButton;
using gt::ui::UI;

namespace settings_parts {

QWidget* caption(const QString& glyph, const QString& text) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* g = new gt::ui::Glyph(glyph, 16);
    g->setFixedSize(16, 16);
    g->set_color(UI::ACCENT_SOFT);
    row->addWidget(g, 0, Qt::AlignVCenter);
    QLabel* l = UI::label(text, 13, UI::ACCENT_SOFT);
    l->setWordWrap(false);
    row->addWidget(l, 1, Qt::AlignVCenter);
    return w;
}

QWidget* hint(const QString& text, int size) {
    return UI::label(text, size, UI::MUTED);
}

QWidget* language_grid(std::function<void(const QString& code)> pick, int columns, QSize least, int font_px) {
    // A default QSize is -1 by -1 and so not valid, which is how an omitted `least` is recognised.
    if (!least.isValid()) least = QSize(SettingsWindow::SMALL_W, SettingsWindow::SMALL_H);
    // `columns` to a row, fewer in a narrow panel.
    QList<QWidget*> buttons;
    const Loc& loc = Loc::instance();
    for (int i = 0; i < Loc::LANGS.size(); ++i) {
        const QString code = Loc::LANGS.at(i);
        KitButton* b = UI::button(loc.name_of(code),
                                  code == loc.lang() ? QStringLiteral("primary") : QStringLiteral("ghost"));
        if (font_px > 0)
            UI::compact(b, least, font_px);
        else
            UI::compact(b, least);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setObjectName(QStringLiteral("lang_") + code);
        // `pick` and `code` are copied into the connection, since it outlives this call and the
        // loop. With the button as context, the connection ends when the button does.
        QObject::connect(b, &QPushButton::clicked, b, [pick, code] { pick(code); });
        buttons << b;
    }
    // Column counts go from the most to the fewest, without repeats: 4 gives 4, 3, 2; the default
    // 3 gives 3, 2; and 2 gives just 2.
    QList<int> choices{columns};
    for (int fewer : {3, 2})
        if (fewer < columns) choices << fewer;
    return new gt::ui::FlowGrid(buttons, choices, 0, 8);
}

QWidget* switch_row(const QString& glyph, const QString& text, SwitchToggle* toggle) {
    auto* w = new QWidget;
    w->setMinimumHeight(40);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // With an empty glyph no icon is made, and the text starts at the row's edge.
    if (!glyph.isEmpty()) {
        auto* g = new gt::ui::Glyph(glyph, 18);
        g->setFixedSize(18, 18);
        g->set_color(UI::SILVER);
        row->addWidget(g, 0, Qt::AlignVCenter);
    }
    QLabel* l = UI::label(text, 15);
    row->addWidget(l, 1, Qt::AlignVCenter);
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return w;
}

SwitchToggle* voices_toggle() {
    // The switch's own argument is ignored. The new setting is the opposite of what Net holds, and
    // the value read back afterwards is returned, so the switch follows the stored setting and not
    // the press.
    auto* toggle = new SwitchToggle(Net::instance().voices_on(), [](bool) {
        Sound::instance().set_voices(!Net::instance().voices_on());
        return Net::instance().voices_on();
    });
    toggle->setObjectName(QStringLiteral("voices"));
    return toggle;
}

KitButton* wide_button(const QString& glyph, const QString& text, const QString& kind, const QString& name,
                       int height, int font_size) {
    KitButton* b = UI::icon_button(glyph, text, kind, 20);
    UI::compact(b, QSize(0, height), font_size);
    // The label is found by its object name "label"; a button without such a child keeps the font
    // and ink it came with.
    if (auto* l = b->findChild<QLabel*>(QStringLiteral("label"))) {
        QFont f = l->font();
        f.setPixelSize(font_size);
        l->setFont(f);
        // A new font re-polishes the label, which then letters in the button's text colour: give
        // it the kind's ink again.
        QPalette pal = l->palette();
        // Both roles are set so that the ink holds whichever of the two the label is drawn with.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
            pal.setColor(role, UI::icon_ink(kind));
        l->setPalette(pal);
    }
    b->setObjectName(name);
    return b;
}

void copy_log(const QWidget* from) {
    if (Log::exists()) Log::instance().copy_to_clipboard();
    ShellAccess::toast_from(from, Loc::instance().t(QStringLiteral("log_copied")));
}

QUrl site_page(const QString& site, const QString& page, const QString& lang) {
    // The two parts are joined as they are, so `page` has to bring its leading slash.
    // "/terms.html" with the language "en" ends in "/terms.html?lang=en". setQuery replaces the
    // whole query, so one already in `page` would be lost.
    QUrl url(site + page);
    url.setQuery(QStringLiteral("lang=") + lang);
    return url;
}

void open_site(const QString& page) {
    open_url(site_page(Net::SITE, page, Loc::instance().lang()));
}

void open_url(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

const LegalPage& legal_page(std::string_view key) {
    for (const LegalPage& page : LEGAL_PAGES)
        if (key == page.key) return page;
    // An unknown key gives the first entry, the privacy policy, so the caller gets a valid
    // reference in either case. The table is constant and lives as long as the program.
    return LEGAL_PAGES[0];
}

} // namespace settings_parts
