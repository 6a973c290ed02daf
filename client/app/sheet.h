#pragma once

#include "ui/overlay.h"

#include <QString>

#include <functional>

class QVBoxLayout;

// The base of every full-window panel with a title and a back button. Shown either as an overlay
// above the current screen (with its backdrop, paper frame and entrance), or embedded as a page of
// another screen (no group, no sound, no backdrop). Subclasses fill col() in build_(), which runs
// once, when the sheet enters the tree.
class Sheet : public gt::ui::Overlay {
    Q_OBJECT
public:
    explicit Sheet(const QString& title_key, QWidget* parent = nullptr);

    // Set before the sheet enters the tree.
    void set_bg_key(const QString& key) { bg_key_ = key; }
    void set_embedded(bool on);
    void set_back_header(bool on) { back_header_ = on; }
    // When set, close runs it instead of removing the sheet (the owner decides).
    void set_on_close(std::function<void()> action) { on_close_ = std::move(action); }

    const QString& bg_key() const { return bg_key_; }
    bool embedded() const { return embedded_; }
    bool built() const { return built_; }
    const QString& title_key() const { return title_key_; }
    QVBoxLayout* col() const { return col_; }

    void close_overlay() override;
    // Where the sheet adds its own dialogs and overlays: the shell's current screen.
    QWidget* host() const;

    // Adds the sheet above the current screen of the shell that `from` belongs to.
    static Sheet* show_over(Sheet* sheet, QWidget* from);

protected:
    virtual void build_() {}
    bool event(QEvent* event) override;

private:
    void enter_();
    void enter_embedded_();
    void enter_overlay_();

    QString title_key_;
    QString bg_key_ = QStringLiteral("menu");
    bool embedded_ = false;
    bool back_header_ = false;
    std::function<void()> on_close_;
    QVBoxLayout* col_ = nullptr;
    bool built_ = false;
};
