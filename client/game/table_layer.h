#pragma once

#include <QWidget>

// A full-screen layer over the table (the role reveal, the result overlay): it fills its parent,
// takes every pointer event so nothing beneath is touched, and closes with a short fade. It is not
// one of the "overlay" group: the back request offers to leave the room instead of closing it.
class TableLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int FADE_MS = 250;

    explicit TableLayer(QWidget* parent);
    // Fades out and frees itself; calling it again while closing does nothing.
    void close_layer();
    bool closing() const { return closing_; }

signals:
    void closed();

protected:
    bool event(QEvent* event) override;

private:
    bool closing_ = false;
};
