/*
 * Finds the shell in the live widget tree, so that code holding only a widget, or none at all, can
 * reach it. A widget counts when it has the right object name and also casts to ShellAccess. The
 * search climbs from the starting widget through its parents, then looks down from its window,
 * then tries the application's top-level windows, and the first match wins.
 */
#include "app/shell_access.h"

#include "diag/log.h"
#include "ui/ui.h"

#include <QApplication>
#include <QWidget>

namespace {
ShellAccess* as_shell(QWidget* w) {
    return w && w->objectName() == QLatin1String("Main") ? dynamic_cast<ShellAccess*>(w) : nullptr;
}

ShellAccess* under(QWidget* root) {
    if (ShellAccess* s = as_shell(root)) return s;
    return root ? as_shell(root->findChild<QWidget*>(QStringLiteral("Main"))) : nullptr;
}
} // namespace

ShellAccess* ShellAccess::find(const QWidget* from) {
    if (from) {
        for (QWidget* w = const_cast<QWidget*>(from); w; w = w->parentWidget())
            if (ShellAccess* s = as_shell(w)) return s;
        if (ShellAccess* s = under(from->window())) return s;
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (ShellAccess* s = under(top)) return s;
    return nullptr;
}

// ShellAccess is not a widget type, so the layer gets a parent only when the implementing object
// is also a QWidget; otherwise nothing is shown.
void ShellAccess::show_lasting(QWidget* layer) {
    if (auto* root = dynamic_cast<QWidget*>(this)) gt::ui::UI::show_in(layer, root);
}

void ShellAccess::toast_from(const QWidget* from, const QString& text) {
    if (ShellAccess* s = find(from))
        s->toast(text);
    else
        Log::info(QStringLiteral("toast (no shell): %1").arg(text));
}
