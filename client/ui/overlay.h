#pragma once

#include <QList>
#include <QWidget>

namespace gt::ui {

class FillParent;

// The base of every modal layer above a screen (sheets, dialogs, pickers, viewers). It belongs to
// the "overlay" group while it exists: the back request closes the newest member, a drag over it
// leaves the list beneath alone, and an account change frees them all. It takes every mouse event
// that reaches it, so a press on its padding never falls through to what lies below; a touch stops
// at it unaccepted, so Qt presses the controls under the finger for it.
class Overlay : public QWidget {
    Q_OBJECT
public:
    // The dynamic property that marks a member of the group; any control may carry it.
    static constexpr const char* GROUP = "overlay";

    explicit Overlay(QWidget* parent = nullptr);

    // What the back request does to this overlay; the base removes it.
    virtual void close_overlay() { remove(); }
    // Hides the overlay at once and frees it at the end of the frame (never inside its own handler).
    void remove();
    bool closing() const { return closing_; }

    // Whether the overlay keeps filling its parent as the parent is resized (on by default).
    void set_fills_parent(bool on);

    // Members of the group under root that are not being freed, in drawing order (depth first).
    static QList<QWidget*> members(const QWidget* root);
    static bool is_member(const QObject* control);
    // Presses, releases, moves and wheel: what a modal layer keeps from falling through. Touches are
    // not among them: a layer that accepts one gets no mouse press made from it, nor do its controls.
    static bool is_pointer_event(const QEvent* event);
    static bool is_closing(const QObject* control);
    // Marks any control of the group as being freed, hides it and frees it at the end of the frame.
    static void remove(QWidget* control);
    // Frees every member under root at once, without their own close operation.
    static void close_all(const QWidget* root);
    // The back request's first step: closes the member drawn on top; false when there is none.
    static bool close_top(const QWidget* root);

protected:
    bool event(QEvent* event) override;

private:
    bool closing_ = false;
    FillParent* fill_ = nullptr;
};

} // namespace gt::ui
