#pragma once

#include "app/sheet.h"
#include "net/net.h"

#include <QJsonObject>
#include <QUrl>

class QLabel;
class QVBoxLayout;
class SwitchToggle;

// Where the player manages the account: the Google link, signing out, deleting the account, the two
// privacy switches, and the legal and support links. Shown whole as an overlay sheet
// (Sheet::show_over(new AccountSheet, from)), or one section ("account" or "privacy") embedded in
// the settings panel.
class AccountSheet : public Sheet {
    Q_OBJECT
public:
    static constexpr int H = 44;
    // How long "deleting" may wait for the server's answer before the player is told it failed, in
    // seconds on the frame clock.
    static constexpr double DELETE_TIMEOUT = 20.0;
    static constexpr const char* MAIL_SUBJECT = "Gloamtide";

    explicit AccountSheet(const QString& section = QString(), QWidget* parent = nullptr);

    const QString& section() const { return section_; }
    QString status() const;

    // The support link: a mail to `email` with the subject, or the site's support page in `lang` without one.
    static QUrl support_url(const QString& email, const QString& site, const QString& lang,
                            const QString& subject = QString::fromLatin1(MAIL_SUBJECT));
    // The name line: "%s#%d" with the tag when the server has given one.
    static QString name_line(const QString& name, int tag);

protected:
    void build_() override;

private:
    QWidget* account_body_();
    QWidget* account_actions_();
    QWidget* privacy_switches_();
    QWidget* links_();
    QWidget* switch_row_(const QString& key, SwitchToggle* toggle);
    void fill_google_box_();
    void ask_sign_out_();
    void ask_delete_();
    void ask_delete_again_();
    void start_delete_();
    void set_busy_(const QString& text);
    void delete_lost_();
    void withdraw_delete_();
    void on_message_(const QJsonObject& m);
    void on_connection_changed_(bool ok);

    QString section_;
    QLabel* name_ = nullptr;
    QWidget* google_box_ = nullptr;
    QLabel* busy_ = nullptr;
    // Counts the waits for a deletion's answer; a time-out that is not the newest wait does nothing.
    int delete_wait_ = 0;
    // The deletion while it still waits for the connection; withdrawn when the wait ends.
    Net::Waiting delete_request_ = 0;
};
