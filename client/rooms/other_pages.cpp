/*
 * Lays a page over the caller's screen: a Sheet through its own opener, any other widget stretched
 * to the host and raised.
 */
#include "rooms/other_pages.h"

#include "app/sheet.h"
#include "ui/ui.h"

void OtherPages::show_over(QWidget* page, QWidget* from) {
    if (!page) return;
    if (auto* sheet = qobject_cast<Sheet*>(page)) {
        Sheet::show_over(sheet, from);
        return;
    }
    QWidget* host = gt::ui::UI::host(from);
    if (!host) host = from;
    page->setParent(host);
    page->setGeometry(host->rect());
    page->show();
    page->raise();
}
