#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

// Collects rendered pieces: each is written as a PNG, and every section gets a contact sheet.
class Gallery {
public:
    explicit Gallery(const QString& out_dir);

    void section(const QString& name, const QColor& backdrop);
    // Lays the control out at `size`, renders it over the section's backdrop and saves it.
    void shot(const QString& name, QWidget* control, QSize size);
    // Renders a picture drawn straight with a painter.
    void drawn(const QString& name, QSize size, const std::function<void(class QPainter&)>& paint);
    // Writes the open section's contact sheet.
    void finish_section();
    int written() const { return written_; }

private:
    void keep_(const QString& name, const QImage& img);

    QString out_;
    QString section_;
    QColor backdrop_;
    std::vector<std::pair<QString, QImage>> pieces_;
    int written_ = 0;
};
