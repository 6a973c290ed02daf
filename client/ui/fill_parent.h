#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace gt::ui {

// Keeps a control covering its parent: placed over the parent's whole rectangle now, on every
// resize of the parent, and again when the control moves to another parent. Owned by the control;
// deleting it stops the following.
class FillParent : public QObject {
public:
    explicit FillParent(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow_();

    QWidget* control_;
    QPointer<QWidget> followed_;
};

} // namespace gt::ui
