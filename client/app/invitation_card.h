#pragma once

#include <QJsonObject>
#include <QWidget>

#include <functional>

namespace gt::ui {
class DecoFrame;
}

// A card across the top that asks the player to accept an invitation or a join request. Yes
// removes the card and runs its action; dismiss removes it and runs the dismiss action if there is
// one; a card that expires after 12 s runs neither. Several cards stack downwards.
class InvitationCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double STAY_FOR = 12.0;
    static constexpr int TOP = 14;
    static constexpr int GAP = 8;
    static constexpr int SIDE = 12;

    using Action = std::function<void()>;

    InvitationCard(const QJsonObject& from, const QString& text, const QString& yes_text, Action yes,
                   Action dismiss, QWidget* shell);

    // Where every live card of the shell stands: one below the other from the top edge.
    static void stack(QWidget* shell, bool animate_new = false);
    static QList<InvitationCard*> cards_of(const QWidget* shell);
    // Removes every card (an account change), running nothing.
    static void remove_all(QWidget* shell);

    void remove_card();
    bool removing() const { return removing_; }

private:
    void answer_(bool yes);

    Action yes_;
    Action dismiss_;
    bool removing_ = false;
    bool arrived_ = false;
};
