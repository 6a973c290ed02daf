/*
 * Shows the player's account, privacy switches and links, and carries out signing out, linking
 * Google and deleting the account. The sheet holds almost no state of its own: it reads Net when
 * it builds its parts and again when messages arrive. One status line serves linking and deletion,
 * and every change to it goes through set_busy_, which also ends a deletion still waiting.
 * Deletion runs through two dialogs, then waits for a connection, an answer or a timeout, with
 * delete_wait_ telling a current wait from an outdated one.
 */
#include "app/account_sheet.h"

#include "app/confirm_dialog.h"
#include "app/settings_parts.h"
#include "app/settings_window.h"
#include "app/shell_access.h"
#include "app/switch_toggle.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/message.h"
#include "net/net.h"
#include "net/protocol_names.h"
#include "ui/animation_clock.h"
#include "ui/button.h"
#include "ui/deco.h"
#include "ui/glyph.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using gt::text;
using gt::ui::KitButton;
using gt::ui::UI;

namespace {

// The widget comes back without a parent, so the caller must put it in a layout that adopts it.
// Callers cast its layout to QVBoxLayout unchecked, so it has to stay one.
QWidget* column(int spacing) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    return w;
}

KitButton* action_button(const QString& glyph, const QString& key, const QString& kind, const QString& name) {
    return settings_parts::wide_button(glyph, text(key), kind, name, AccountSheet::H, 15);
}

} // namespace

// An empty section gives the whole sheet. A named one, such as "privacy", is embedded elsewhere
// and gets the object name "account_privacy".
AccountSheet::AccountSheet(const QString& section, QWidget* parent)
    : Sheet(QStringLiteral("account_title"), parent)
    , section_(section) {
    setObjectName(section.isEmpty() ? QStringLiteral("account_sheet") : QStringLiteral("account_") + section);
    if (!section.isEmpty()) set_embedded(true);
    connect(&Net::instance(), &Net::message, this, &AccountSheet::on_message_);
    connect(&Net::instance(), &Net::connection_changed, this, &AccountSheet::on_connection_changed_);
}

// Only account_actions_ creates the status line, so the privacy section has none and reports an
// empty text.
QString AccountSheet::status() const {
    return busy_ ? busy_->text() : QString();
}

// A blank address leads to the site's support page instead of a mail.
QUrl AccountSheet::support_url(const QString& email, const QString& site, const QString& lang,
                               const QString& subject) {
    if (email.trimmed().isEmpty())
        return settings_parts::site_page(site, QStringLiteral("/support.html"), lang);
    // Both parts are escaped here, so a subject like "Help & bugs" becomes "Help%20%26%20bugs" and
    // cannot break the query. The "@" is left as it is. The result must go through fromEncoded,
    // which takes the escapes as already made.
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(email.trimmed(), "@") +
                               "?subject=" + QUrl::toPercentEncoding(subject);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

// A tag of 0 or less means there is none yet and the name stands alone. "Ana" with tag 42 gives
// "Ana#42".
QString AccountSheet::name_line(const QString& name, int tag) {
    return tag > 0 ? QStringLiteral("%1#%2").arg(name).arg(tag) : name;
}

// A single section becomes one column with a divider between its two parts. Any other section
// value builds both sections side by side in a scroll area.
void AccountSheet::build_() {
    if (section_ == QLatin1String("account") || section_ == QLatin1String("privacy")) {
        QWidget* one = column(10);
        auto* col = static_cast<QVBoxLayout*>(one->layout());
        const bool account = section_ == QLatin1String("account");
        col->addWidget(account ? account_body_() : privacy_switches_());
        col->addWidget(new gt::ui::Divider, 0, Qt::AlignHCenter);
        col->addWidget(account ? account_actions_() : links_());
        // Needs this-> because the local col hides the sheet's method of the same name.
        this->col()->addWidget(one);
        return;
    }
    auto* both = new QWidget;
    auto* row = new QHBoxLayout(both);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(28);
    QWidget* left = column(10);
    auto* left_col = static_cast<QVBoxLayout*>(left->layout());
    left_col->addWidget(account_body_());
    left_col->addWidget(new gt::ui::Divider, 0, Qt::AlignHCenter);
    left_col->addWidget(privacy_switches_());
    left_col->addStretch(1);
    QWidget* right = column(10);
    auto* right_col = static_cast<QVBoxLayout*>(right->layout());
    right_col->addWidget(account_actions_());
    right_col->addWidget(links_());
    right_col->addStretch(1);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    col()->addWidget(UI::scroll(both), 1);
}

QWidget* AccountSheet::account_body_() {
    QWidget* w = column(10);
    auto* col = static_cast<QVBoxLayout*>(w->layout());
    const Net& net = Net::instance();
    name_ = UI::label(name_line(net.player_name(), net.my_tag()), 18, UI::ACCENT, true);
    name_->setObjectName(QStringLiteral("name_line"));
    col->addWidget(name_);
    // The box must exist before fill_google_box_ runs, which does nothing while this pointer is
    // null. It is kept as a member so that its content can be replaced later without rebuilding
    // the sheet.
    google_box_ = column(8);
    google_box_->setObjectName(QStringLiteral("google_box"));
    col->addWidget(google_box_);
    fill_google_box_();
    return w;
}

// Runs at build time and again whenever a "linked" or "me" message arrives, so it empties the box
// first, or the rows would pile up. In the privacy section there is no box and the call returns at
// once.
void AccountSheet::fill_google_box_() {
    if (!google_box_) return;
    auto* col = static_cast<QVBoxLayout*>(google_box_->layout());
    UI::clear_layout(col);
    if (Net::instance().google_linked()) {
        auto* state = new QWidget;
        state->setObjectName(QStringLiteral("google_state"));
        auto* row = new QHBoxLayout(state);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addStretch(1);
        auto* check = new gt::ui::Glyph(QStringLiteral("check"), 18);
        check->setFixedSize(18, 18);
        check->set_color(UI::TALKING);
        row->addWidget(check, 0, Qt::AlignVCenter);
        QLabel* l = UI::label(text(QStringLiteral("google_state")), 15, UI::TALKING);
        l->setWordWrap(false);
        row->addWidget(l, 0, Qt::AlignVCenter);
        row->addStretch(1);
        col->addWidget(state);
        return;
    }
    col->addWidget(UI::label(text(QStringLiteral("google_hint")), 13, UI::SILVER, true));
    KitButton* google = UI::button(text(QStringLiteral("google_sign_in")), QStringLiteral("primary"));
    UI::compact(google, QSize(0, H), 15);
    google->setObjectName(QStringLiteral("google"));
    connect(google, &QPushButton::clicked, this, [this] {
        // The text is set before linking starts, so that an outcome reported during the call can
        // still clear it. Going through set_busy_ also gives up a deletion that was waiting.
        set_busy_(text(QStringLiteral("google_opened")));
        Net::instance().start_google_link();
    });
    col->addWidget(google);
}

QWidget* AccountSheet::account_actions_() {
    QWidget* w = column(10);
    auto* col = static_cast<QVBoxLayout*>(w->layout());
    KitButton* sign_out = action_button(QStringLiteral("exit"), QStringLiteral("sign_out"),
                                        QStringLiteral("ghost"), QStringLiteral("sign_out"));
    connect(sign_out, &QPushButton::clicked, this, &AccountSheet::ask_sign_out_);
    col->addWidget(sign_out);
    KitButton* remove_account = action_button(QStringLiteral("trash"), QStringLiteral("delete_account"),
                                              QStringLiteral("danger"), QStringLiteral("delete_account"));
    connect(remove_account, &QPushButton::clicked, this, &AccountSheet::ask_delete_);
    col->addWidget(remove_account);
    // Starts empty. All handlers may run in a section without this label, so they must check the
    // pointer before using it.
    busy_ = UI::label(QString(), 14, UI::SILVER, true);
    busy_->setObjectName(QStringLiteral("status"));
    col->addWidget(busy_);
    return w;
}

// The hint's text key is derived from the title's: "allow_join_switch" needs an
// "allow_join_switch_hint" beside it in the strings.
QWidget* AccountSheet::switch_row_(const QString& key, SwitchToggle* toggle) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(UI::label(text(key), 15));
    texts->addWidget(
        UI::label(gt::text_for(key + QStringLiteral("_hint"), Net::instance().gender()), 11, UI::MUTED));
    row->addLayout(texts, 1);
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return w;
}

QWidget* AccountSheet::privacy_switches_() {
    QWidget* w = column(10);
    auto* col = static_cast<QVBoxLayout*>(w->layout());
    // Each toggle sends both switches: the one just flipped and the other as Net keeps it.
    auto* online = new SwitchToggle(Net::instance().show_online(), [](bool wanted) {
        // The callback returns what Net holds after the call, not what was asked for, so a change
        // Net did not take over is reported back to the toggle.
        Net::instance().set_privacy(wanted, Net::instance().allow_join());
        return Net::instance().show_online();
    });
    online->setObjectName(QStringLiteral("show_online"));
    auto* join = new SwitchToggle(Net::instance().allow_join(), [](bool wanted) {
        Net::instance().set_privacy(Net::instance().show_online(), wanted);
        return Net::instance().allow_join();
    });
    join->setObjectName(QStringLiteral("allow_join"));
    col->addWidget(switch_row_(QStringLiteral("show_online_switch"), online));
    col->addWidget(switch_row_(QStringLiteral("allow_join_switch"), join));
    return w;
}

QWidget* AccountSheet::links_() {
    QWidget* w = column(10);
    auto* col = static_cast<QVBoxLayout*>(w->layout());
    for (const settings_parts::LegalPage& link : settings_parts::LEGAL_PAGES) {
        const QString key = QString::fromLatin1(link.key);
        KitButton* b = action_button(QString::fromLatin1(link.glyph), key, QStringLiteral("ghost"), key);
        // The button outlives this loop, so its handler captures its own copy of the page name.
        const QString page = QString::fromLatin1(link.page);
        connect(b, &QPushButton::clicked, this, [page] { settings_parts::open_site(page); });
        col->addWidget(b);
    }
    const QString support = QStringLiteral("support");
    KitButton* b = action_button(QStringLiteral("chat"), support, QStringLiteral("ghost"), support);
    connect(b, &QPushButton::clicked, this, [] {
        // The address is put together on the click, so it uses the language chosen at that moment.
        settings_parts::open_url(support_url(Net::SUPPORT_EMAIL, Net::SITE, Loc::instance().lang()));
    });
    col->addWidget(b);
    return w;
}

// The warning differs for linked and guest accounts, and is chosen when the dialog opens. The
// callback holds a QPointer because the sheet may be gone by the time the player confirms.
void AccountSheet::ask_sign_out_() {
    const bool linked = Net::instance().google_linked();
    QPointer<AccountSheet> self(this);
    auto* dialog = new ConfirmDialog(
        text(QStringLiteral("sign_out_title")),
        gt::text_for(linked ? QStringLiteral("sign_out_linked") : QStringLiteral("sign_out_guest"),
                     Net::instance().gender()),
        text(QStringLiteral("cancel")), text(QStringLiteral("sign_out")), [self] {
            // The shell is looked up first, while the sheet is still in place to search from. The
            // sheet is checked again after sign_out, since signing out may itself have led to its
            // removal.
            ShellAccess* shell = ShellAccess::find(self);
            Net::instance().sign_out();
            if (self) self->remove();
            if (shell) shell->show_profile();
        });
    dialog->setObjectName(QStringLiteral("sign_out_dialog"));
    ConfirmDialog::open_in(host(), dialog);
}

// The first of two questions. Confirming it only opens the second, and nothing is sent before that
// one is confirmed too.
void AccountSheet::ask_delete_() {
    QPointer<AccountSheet> self(this);
    auto* dialog =
        new ConfirmDialog(text(QStringLiteral("delete_title")), text(QStringLiteral("delete_msg")),
                          text(QStringLiteral("cancel")), text(QStringLiteral("delete_next")), [self] {
                              if (self) self->ask_delete_again_();
                          });
    dialog->setObjectName(QStringLiteral("delete_dialog"));
    ConfirmDialog::open_in(host(), dialog);
}

void AccountSheet::ask_delete_again_() {
    QPointer<AccountSheet> self(this);
    auto* dialog =
        new ConfirmDialog(gt::text_for(QStringLiteral("delete_final_title"), Net::instance().gender()),
                          text(QStringLiteral("delete_final_msg")), text(QStringLiteral("cancel")),
                          text(QStringLiteral("delete_go")), [self] {
                              if (self) self->start_delete_();
                          });
    dialog->setObjectName(QStringLiteral("delete_final_dialog"));
    ConfirmDialog::open_in(host(), dialog);
}

// Shows the progress text, then takes a fresh number for this wait. Any later set_busy_ raises
// delete_wait_, which makes the timer harmless. If the count was 4, set_busy_ makes it 5 and this
// wait gets 6; an error then makes it 7, and the timer finds that 6 no longer matches and does
// nothing.
void AccountSheet::start_delete_() {
    set_busy_(text(QStringLiteral("deleting")));
    const int wait = ++delete_wait_;
    gt::ui::AnimationClock::after(this, DELETE_TIMEOUT, [this, wait] {
        if (wait == delete_wait_) delete_lost_();
    });
    // The request's number is stored only when this call returns. If the wait ended during the
    // call, set_busy_ could not withdraw this request yet, which is why the check below does it.
    delete_request_ = Net::instance().when_connected([] {
        Net::instance().send({{QStringLiteral("t"), gt::msg::q(gt::msg::ACCOUNT_DELETE)}});
    });
    // The attempt to connect may already have failed and ended the wait.
    if (wait != delete_wait_) withdraw_delete_();
}

void AccountSheet::set_busy_(const QString& value) {
    if (busy_) busy_->setText(value);
    // Whatever the line showed is over: a deletion still waited for no longer times out, and one
    // that has not gone out yet never will, since the player no longer sees it under way.
    ++delete_wait_;
    withdraw_delete_();
}

// Clearing the number afterwards keeps a later status change from withdrawing the same request
// again.
void AccountSheet::withdraw_delete_() {
    Net::instance().withdraw(delete_request_);
    delete_request_ = 0;
}

void AccountSheet::delete_lost_() {
    // Neither the request nor its answer arrived: the line must not promise a deletion forever.
    set_busy_(QString());
    ShellAccess::toast_from(this, text(QStringLiteral("err_general")));
}

// Here "me" refreshes the name and the Google box but leaves the status line alone. It answers a
// sign-in, which can happen while a deletion waits for the connection, and set_busy_ would
// withdraw that deletion. An "error" or "link_failed" ends whatever was under way.
void AccountSheet::on_message_(const QJsonObject& m) {
    const QString type = Msg::type(m);
    if (type == QLatin1String("linked") || type == QLatin1String("me")) {
        fill_google_box_();
        // The tag comes with the sign-in's answer.
        if (name_) name_->setText(name_line(Net::instance().player_name(), Net::instance().my_tag()));
        if (type == QLatin1String("linked")) set_busy_(QString());
    } else if (type == QLatin1String("error") || type == QLatin1String("link_failed")) {
        set_busy_(QString());
    }
}

// Nothing is done when the connection comes up, because a deletion may be waiting for just that in
// when_connected.
void AccountSheet::on_connection_changed_(bool ok) {
    // A request under way is lost with the connection; its status line goes with it.
    if (!ok) set_busy_(QString());
}
