#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <string_view>

class QUrl;
class QWidget;
class SwitchToggle;

namespace gt::ui {
class KitButton;
}

// The pieces that the settings panel and the settings window share.
namespace settings_parts {

// A caption: a glyph at 16 and the text at 13, both in the soft accent colour.
QWidget* caption(const QString& glyph, const QString& text);
// A small muted hint that wraps.
QWidget* hint(const QString& text, int size = 12);
// One button per language in the order of Loc's LANGS, `columns` to a row; the current language's
// is the primary one. `pick` runs with the pressed button's code.
// The five language buttons, `columns` to a row (fewer where the width is short), each at least `least`.
// The five language buttons, `columns` to a row (fewer where the width is short), each at least `least`
// (the settings' small buttons when not given) with text of `font_px` (the kit's when 0).
QWidget* language_grid(std::function<void(const QString& code)> pick, int columns = 3, QSize least = {},
                       int font_px = 0);
// A row of at least 40: an optional glyph (18, silver), the text (15) taking the free width, and
// the toggle at the end.
QWidget* switch_row(const QString& glyph, const QString& text, SwitchToggle* toggle);
// The voices switch: it flips the voices setting of Sound and shows what Net then keeps.
SwitchToggle* voices_toggle();
// A full-width icon button, `height` high with its label at `font_size`.
gt::ui::KitButton* wide_button(const QString& glyph, const QString& text, const QString& kind,
                               const QString& name, int height = 42, int font_size = 14);
// Copies the log to the clipboard and has the shell toast `log_copied`.
void copy_log(const QWidget* from);
// A page of the web site at `site` ("/rules.html" ...) asking the site for a language.
QUrl site_page(const QString& site, const QString& page, const QString& lang);
// Opens a page of the web site in the browser, in the interface's language.
void open_site(const QString& page);
// Opens a link in the browser or the mail program.
void open_url(const QUrl& url);

// A page of the web site with the rules a player agrees to: its text key, glyph and path.
struct LegalPage {
    const char* key;
    const char* glyph;
    const char* page;
};
inline constexpr LegalPage LEGAL_PAGES[] = {{"privacy_policy", "lock", "/privacy.html"},
                                            {"terms", "file", "/terms.html"},
                                            {"community_rules", "people", "/rules.html"}};
// The page of LEGAL_PAGES with that key.
const LegalPage& legal_page(std::string_view key);

} // namespace settings_parts
