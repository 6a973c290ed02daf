#pragma once

#include <QJsonObject>
#include <QWidget>

#include <functional>

// The card at the top centre that announces a direct message: the friend's portrait, their name with
// "new message", the start of the message, and a button that opens the chat. It leaves by itself
// after 6 s.
class MessageBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr double STAY_FOR = 6.0;
    static constexpr int WIDTH = 520;
    static constexpr int TOP = 10;
    static constexpr int PREVIEW_CHARS = 70;

    // `open` runs with the friend entry after the banner is removed.
    MessageBanner(const QJsonObject& friend_entry, const QJsonObject& message,
                  std::function<void(const QJsonObject&)> open, QWidget* shell);

    // The friend entry for a sender: the last entry of `friends` with that id, else a stand-in.
    static QJsonObject friend_for(const QJsonArray& friends, const QString& sender);
    // The second line: the first 70 characters of the body, or the picture text for a picture.
    static QString preview_of(const QJsonObject& message);

    void remove_now();
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void leave_();

    QJsonObject friend_;
    std::function<void(const QJsonObject&)> open_;
    bool removing_ = false;
};
