#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Paces the friend search so that the server never has to refuse it: it takes a few searches at
// once and then one every two seconds per connection, and answers a refused one with an error the
// player would see for merely typing. Typed text is searched once typing pauses; a whole friend
// code that arrives in one edit (pasted) and a submitted text go at once, budget permitting; when
// the budget is spent the search waits for it, and whatever was typed last is always the text
// searched in the end.
class SearchPacer : public QObject {
    Q_OBJECT
public:
    static constexpr double PAUSE = 0.4;
    // Below the server's own budget (4 at once, one every 2 s), so that a delay on the way never
    // turns two paced searches into a refused one.
    static constexpr double BURST = 3.0;
    static constexpr double REFILL_EVERY = 2.5;

    using Send = std::function<void(const QString& query)>;
    explicit SearchPacer(Send send, QObject* parent = nullptr);

    // The field's text after each change.
    void typed(const QString& text);
    // The field's text on submit: searched now (again, when it already was), or as soon as the
    // budget allows.
    void submitted(const QString& text);

private:
    void send_or_wait_();
    void wake_after_(double seconds);

    Send send_;
    QString last_text_;
    QString wanted_;
    QString sent_;
    bool waiting_ = false;
    // Submitted: searched even when it is the text searched last.
    bool again_ = false;
    int wake_ = 0;
};
