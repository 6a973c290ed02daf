#include "app/welcome_screen.h"

#include "app/settings_parts.h"
#include "app/start_picture.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/net.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/fill_parent.h"
#include "ui/glyph.h"
#include "ui/ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using gt::text;
using gt::ui::KitButton;
using gt::ui::UI;

WelcomeScreen::WelcomeScreen(QWidget* parent)
    : Screen(parent) {
    setObjectName(QStringLiteral("welcome"));
    auto* art = new StartPicture(0.35, this);
    new gt::ui::FillParent(art);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(30);
    auto* folder = new gt::ui::DecoFrame(28, 1.0);
    folder->setObjectName(QStringLiteral("welcome_folder"));
    row->addWidget(folder, 11);
    row->addStretch(9);

    // In a short window the folder's contents scroll rather than crush its title and buttons.
    auto* folder_box = new QVBoxLayout(folder);
    folder_box->setContentsMargins(0, 0, 0, 0);
    auto* contents = new QWidget;
    contents->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(contents);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addStretch(1);
    col->addWidget(language_row_());
    QLabel* case_file = UI::typed_label(text("case_file_no"), 12, UI::SILVER);
    col->addWidget(case_file);
    QLabel* title = UI::title_label(text("title"), 56);
    title->setTextFormat(Qt::PlainText);
    // The Latin name would keep to the left of an Arabic folder: it starts where the lines start.
    title->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    col->addWidget(title);
    col->addWidget(UI::hand_label(text("welcome_hint"), 20));
    col->addSpacing(10);

    google_ = UI::button(text("google_sign_in"), QStringLiteral("primary"));
    UI::compact(google_, QSize(0, 56), 18);
    google_->setObjectName(QStringLiteral("google"));
    connect(google_, &QPushButton::clicked, this, &WelcomeScreen::start_google_);
    col->addWidget(google_);

    KitButton* guest_button = UI::button(text("continue_guest"), QStringLiteral("ghost"));
    UI::compact(guest_button, QSize(0, 46), 17);
    guest_button->setObjectName(QStringLiteral("guest"));
    connect(guest_button, &QPushButton::clicked, this, &Screen::guest);
    col->addWidget(guest_button);

    status_ = UI::typed_label(QString(), 14, UI::SILVER);
    status_->setAlignment(Qt::AlignCenter);
    status_->setObjectName(QStringLiteral("status"));
    col->addWidget(status_);
    col->addWidget(UI::label(text("guest_note"), 12, UI::MUTED, true));
    col->addStretch(1);
    QScrollArea* area = UI::scroll(contents);
    contents->setAutoFillBackground(false); // the folder's paper shows through
    folder_box->addWidget(area);
    UI::pop_in(folder);
}

QWidget* WelcomeScreen::language_row_() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("welcome_languages"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* globe = new gt::ui::Glyph(QStringLiteral("globe"), 16);
    globe->setFixedSize(16, 16);
    globe->set_color(UI::ACCENT_SOFT);
    row->addWidget(globe, 0, Qt::AlignVCenter);
    // The shell saves the choice and builds this screen again in the new language.
    // Small enough that the five stand in one row and leave the folder its title.
    row->addWidget(settings_parts::language_grid([](const QString& code) { Loc::instance().set_lang(code); },
                                                 int(Loc::LANGS.size()), QSize(56, 30), 13),
                   1);
    return w;
}

void WelcomeScreen::failed(const QString& text) {
    status_->setText(text);
}

QString WelcomeScreen::status() const {
    return status_->text();
}

void WelcomeScreen::start_google_() {
    status_->setText(text("google_opened"));
    // A first-time link: the fresh identity signs in before the nonce is sent and the page opens.
    Net::instance().start_google_link(true);
}
