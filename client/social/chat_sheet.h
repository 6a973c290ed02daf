#pragma once

#include "app/sheet.h"
#include "social/chat_sends.h"

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace gt::ui {
class KitButton;
}

// The private conversation with one friend: the history page by page, sends with their marks,
// the time-out and retry, pictures, read marks, reports and hidden content. Nothing of it is kept
// once the sheet is gone.
class ChatSheet : public Sheet {
    Q_OBJECT
public:
    static constexpr int MAX_TEXT = 500;
    static constexpr double CHECK_EVERY = 2.0;

    explicit ChatSheet(const QJsonObject& friend_entry, QWidget* parent = nullptr);
    ~ChatSheet() override;

    void close_overlay() override;

    const QString& friend_id() const { return friend_id_; }
    // Sends the field's text (trimmed; nothing when only spaces).
    void send_text();
    // The steps after the file picker: reads, checks, scales and sends the picture.
    void send_picture_file(const QString& path);
    const PendingSends& pending() const { return pending_; }
    // The message ids of the bubbles shown, in list order (0 for a send still waiting).
    QList<qint64> shown_ids() const;
    // Runs the time-out check now (it also runs every CHECK_EVERY seconds).
    void check_sends();

protected:
    void build_() override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void on_message_(const QJsonObject& m);
    void on_history_(const QJsonObject& m);
    void on_msg_(const QJsonObject& m);
    void on_image_ready_(qint64 id);
    void hide_message_(qint64 id);
    QWidget* bubble_(const QJsonObject& record, const QImage& local, bool sending);
    void insert_row_(int index, const QJsonObject& record, const QImage& local = {}, bool sending = false,
                     const QString& ref = {});
    void send_pending_(QJsonObject payload, const QJsonObject& record, const QImage& local);
    void mark_failed_(const QString& ref);
    void retry_(const QString& ref);
    void report_(const QJsonObject& record);
    void scroll_to_bottom_();
    void clear_rows_();
    int index_of_(QWidget* widget) const;
    qint64 now_ms_() const;
    void release_open_chat_();
    // On screen for the player to read: shown, and the window neither minimised nor in the background.
    bool seen_() const;
    // Tells the server that the friend's messages shown have been seen, once they can be.
    void tell_seen_();
    void schedule_check_();

    QJsonObject friend_;
    QString friend_id_;
    PendingSends pending_;
    qint64 oldest_id_ = 0;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    gt::ui::KitButton* older_ = nullptr;
    QLabel* notice_ = nullptr;
    QLineEdit* field_ = nullptr;
    // The rows of sends still waiting, by reference.
    QHash<QString, QPointer<QWidget>> by_ref_;
    QList<QPointer<QLabel>> unread_marks_;
    bool released_ = false;
    // The window was minimised or sent to the background: the sheet stays open but is not seen.
    bool window_hidden_ = false;
    // A friend's message arrived while the sheet was not seen.
    bool unseen_ = false;
};
