#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>

namespace gt::ui {

// One of the seven reaction pictures, drawn from the colour emoji font.
class Emoji : public QWidget {
    Q_OBJECT
public:
    static constexpr int COUNT = 7;
    static const QStringList CHARS;

    explicit Emoji(int index = 0, int px = 34, QWidget* parent = nullptr);
    int index() const { return index_; }
    void set_index(int index);
    // The character drawn for an index, clamped to 0..6.
    static QString char_at(int index);
    // The shared emoji font family, looked up once.
    static QString font_family();
    static QFont font(int pixel_size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index_;
};

} // namespace gt::ui
