#pragma once

#include <QWidget>

// The crimson strip across the top while the connection is down: "reconnecting" while Net retries
// a dropped room, the offline text otherwise. Its text is chosen again every time it is shown or
// hidden, so it never keeps a text that no longer applies. It never takes the pointer.
class ReconnectBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 30;

    explicit ReconnectBanner(QWidget* shell);

    void set_shown(bool shown);
    // The text key that applies now.
    static QString text_key();
    QString text() const { return text_; }
    void refresh_text();
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
