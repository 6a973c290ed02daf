/*
 * Renders widgets and painter callbacks to PNG files and gathers the same images into a contact
 * sheet per section. A section sets the folder and backdrop; each image then goes through keep_,
 * which saves it and holds it in pieces_ until finish_section lays them out. Opening a section
 * closes the one before, so the last one needs an explicit finish_section.
 */
#include "gallery.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QWidget>
#include <algorithm>

Gallery::Gallery(const QString& out_dir)
    : out_(out_dir) {
    QDir().mkpath(out_);
}

void Gallery::section(const QString& name, const QColor& backdrop) {
    finish_section();
    section_ = name;
    backdrop_ = backdrop;
    QDir().mkpath(out_ + "/" + name);
}

void Gallery::shot(const QString& name, QWidget* control, QSize size) {
    // Set before show(), so that the control is laid out and polished as a shown one without a
    // window appearing.
    control->setAttribute(Qt::WA_DontShowOnScreen);
    // Grabbing (rather than rendering into a picture) draws nested effects in place; the
    // control's own background is the section's backdrop.
    QPalette pal = control->palette();
    pal.setColor(QPalette::Window, backdrop_);
    control->setPalette(pal);
    control->setAutoFillBackground(true);
    control->resize(size);
    control->show();
    control->resize(size);
    QCoreApplication::sendPostedEvents(); // lay the control out before it is drawn
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(backdrop_);
    QPainter p(&img);
    p.drawPixmap(0, 0, control->grab());
    p.end();
    keep_(name, img);
    // Takes ownership: the control and its children are gone after the call, so each shot needs a
    // newly built one.
    delete control;
}

void Gallery::drawn(const QString& name, QSize size, const std::function<void(QPainter&)>& paint) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(backdrop_);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    keep_(name, img);
}

void Gallery::keep_(const QString& name, const QImage& img) {
    img.save(out_ + "/" + section_ + "/" + name + ".png");
    pieces_.emplace_back(name, img);
    ++written_;
}

void Gallery::finish_section() {
    // Clearing pieces_ at the end makes a repeated call do nothing. A section without pieces gets
    // no sheet.
    if (section_.isEmpty() || pieces_.empty()) return;
    // A contact sheet: pieces in rows no wider than 1400, each with its name under it.
    const int pad = 8, caption = 14, max_w = 1400;
    int x = pad, y = pad, row_h = 0, sheet_w = 0;
    std::vector<QPoint> at;
    for (const auto& [name, img] : pieces_) {
        const int cell_w = std::max(img.width(), 60);
        // With 200-pixel pieces x runs 8, 216 and so on; the seventh would need 1256 + 208 = 1464,
        // so it wraps. The x > pad test lets an overwide piece stand alone without leaving an
        // empty row first.
        if (x + cell_w + pad > max_w && x > pad) {
            x = pad;
            y += row_h + caption + pad;
            row_h = 0;
        }
        at.emplace_back(x, y);
        x += cell_w + pad;
        row_h = std::max(row_h, img.height());
        sheet_w = std::max(sheet_w, x);
    }
    const int sheet_h = y + row_h + caption + pad;
    QImage sheet(sheet_w, sheet_h, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x33, 0x2b, 0x24));
    QPainter p(&sheet);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const auto& [name, img] = pieces_[i];
        p.drawImage(at[i], img);
        p.setPen(QColor(0xe0, 0xd6, 0xc0));
        p.drawText(QRect(at[i].x(), at[i].y() + img.height() + 1, std::max(img.width(), 60), caption),
                   Qt::AlignLeft | Qt::AlignTop, name);
    }
    p.end();
    sheet.save(out_ + "/" + section_ + "_sheet.png");
    pieces_.clear();
}
