#pragma once

#include "app/screen.h"
#include "social/profile_draft.h"

#include <QList>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace gt::ui {
class Avatar;
class KitButton;
} // namespace gt::ui

// The screen on which a new player makes their profile (name, gender, portrait, country, an
// optional photo) and on which any player later edits it. Nothing reaches Net before a save.
class ProfileSetup : public Screen {
    Q_OBJECT
public:

    explicit ProfileSetup(bool edit = false, QWidget* parent = nullptr);

    Kind kind() const override { return Kind::Profile; }

    bool editing() const { return edit_; }
    const ProfileDraft& draft() const { return draft_; }
    QString error_text() const;
    gt::ui::Avatar* preview() const { return preview_; }

    // The steps after the file picker: reads, checks and decodes the file, then opens the crop.
    void use_picked_file(const QString& path);
    // The crop's result: the new photo.
    void take_photo(const QByteArray& jpeg, const QImage& picture);
    void choose_country(const QString& code);
    void save();

private:
    QWidget* build_form_();
    QWidget* build_photo_card_();
    void pick_file_();
    void open_country_picker_();
    void remove_photo_();
    void show_error_(const QString& key);
    void recheck_error_();
    void refresh_genders_();
    void refresh_portraits_();
    void refresh_country_();
    void refresh_preview_();

    bool edit_;
    ProfileDraft draft_;
    gt::ui::Avatar* preview_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* error_ = nullptr;
    // The key of the message the error line shows; "" when empty.
    QString error_key_;
    QLabel* agree_ = nullptr; // only while creating the profile
    gt::ui::KitButton* country_ = nullptr;
    QHBoxLayout* country_row_ = nullptr;
    gt::ui::KitButton* remove_ = nullptr;
    QList<QAbstractButton*> genders_;
    QList<QAbstractButton*> portraits_;
};
