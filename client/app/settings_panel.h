#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QScrollArea;
class QVBoxLayout;

// The home screen's settings tab: the list of sections on one side and the chosen section's page
// on the other. Made without arguments (`new SettingsPanel(tab_page)`); it fills its parent unless
// the parent's layout places it.
class SettingsPanel : public QWidget {
    Q_OBJECT
public:
    struct Section {
        const char* key;
        const char* glyph;
    };
    static constexpr std::array<Section, 5> SECTIONS{{{"general", "globe"},
                                                      {"audio", "voice"},
                                                      {"gameplay", "play"},
                                                      {"account", "user"},
                                                      {"privacy", "shield"}}};
    static constexpr int LIST_W = 158;

    // The section the next panel opens on, kept across panels (and the home screen's rebuild after
    // a language change).
    static QString last_section;

    explicit SettingsPanel(QWidget* parent = nullptr);

    const QString& current() const { return current_; }
    // Shows a section's page (an unknown key shows the general page).
    void show_section(const QString& which);
    QScrollArea* page() const { return page_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_list_();
    QWidget* build_page_(const QString& which);
    QWidget* general_page_();
    QWidget* audio_page_();
    QWidget* gameplay_page_();
    void fill_parent_();

    QString current_;
    QVBoxLayout* list_ = nullptr;
    QVBoxLayout* page_area_ = nullptr;
    QScrollArea* page_ = nullptr;
};
