/*
 * Opens a file dialog for one existing picture and passes its path to a callback.
 */
#include "media/picture_picker.h"

#include "loc/strings.h"

#include <QFileDialog>

namespace gt::pictures {

void pick_file(QWidget* parent, const QString& title, std::function<void(const QString& path)> picked) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setFileMode(QFileDialog::ExistingFile);
    const QString images = Loc::instance().t(QStringLiteral("images"));
    dialog->setNameFilter(images + QStringLiteral(" (*.jpg *.jpeg *.png *.webp)"));
    // The dialog frees itself once closed, and the callback held by the connection goes with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [picked = std::move(picked)](const QString& path) {
        if (!path.isEmpty()) picked(path);
    });
    // Returns at once; a cancelled dialog never calls `picked`.
    dialog->open();
}

} // namespace gt::pictures
