/*
 * Builds the hub shown outside rooms: a row of folder tabs over a content area, with a side column
 * that holds the ID card. select() and open_sub() both set tab_, restyle the tabs and hand one
 * widget to show_page_(), which replaces the page before it. The home page is rebuilt at every
 * visit, so its status line is held in a QPointer and tested before use. Quick play and room
 * creation send through the request gate, while the room lists open as sheets over the home tab.
 * Net's messages refresh the badge, the friends note and the profile card.
 */
#include "rooms/home_screen.h"

#include "app/sheet.h"
#include "audio/sound.h"
#include "loc/strings.h"
#include "net/message.h"
#include "net/net.h"
#include "net/protocol_names.h"
#include "rooms/home_parts.h"
#include "rooms/private_rooms.h"
#include "rooms/public_rooms.h"
#include "rooms/request_gate.h"
#include "ui/badge.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/glyph.h"
#include "ui/sky.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

using gt::ui::UI;

namespace {

// Maps a tab's key to its text id and its glyph name. A key added to TABS needs an entry here as
// well, since a lookup that finds nothing gives an empty pair and so a tab with no label and no
// glyph.
const QHash<QString, QPair<QString, QString>>& tab_looks() {
    static const QHash<QString, QPair<QString, QString>> looks = {
        {"home", {"home_tab", "house"}},
        {"friends", {"friends_title", "friends"}},
        {"file", {"my_file", "file"}},
        {"settings", {"settings_title", "gear"}},
    };
    return looks;
}

// A tile of the home page: a crimson glyph over a numbered caption.
gt::ui::KitButton* tile(const QString& name, const QString& glyph, const QString& caption) {
    auto* b = UI::button("", "ghost");
    b->setObjectName(name);
    b->setMinimumHeight(116);
    auto* col = new QVBoxLayout(b);
    col->setContentsMargins(6, 4, 6, 2);
    col->setSpacing(4);
    auto* g = new gt::ui::Glyph(glyph, 28);
    g->set_color(UI::CRIMSON);
    g->setFixedSize(28, 28);
    // The glyph and the caption lie on top of the button, so both let the mouse through; otherwise
    // they would take the press meant for the tile.
    g->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(g, 0, Qt::AlignHCenter);
    // The kit's label lays its paragraph out in the interface's direction, so a right-to-left
    // caption starts with its numeral.
    QLabel* l = UI::typed_label(caption, 13, UI::TEXT);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    // Room for two lines is kept even when the caption fills one, so a short caption asks for as
    // much height as a wrapped one.
    l->setMinimumHeight(2 * QFontMetrics(l->font()).height() + 6);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(l);
    return b;
}

// "I. text": the mark after the dot keeps it with the numeral in a right-to-left caption.
QString numbered(const QString& numeral, const QString& text) {
    return numeral + QStringLiteral(".\u200e ") + text;
}

} // namespace

HomeScreen::HomeScreen(PageMakers pages, QWidget* parent)
    : Screen(parent)
    , pages_(std::move(pages)) {
    Net& net = Net::instance();
    gate_ = new RequestGate(net, this);
    auto* sky = new gt::ui::PhaseSky(QStringLiteral("home"), this);
    sky->lower();

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 18, 24, 18);
    outer->setSpacing(22);

    auto* folder_col = new QVBoxLayout;
    folder_col->setSpacing(0);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(14, 0, 14, 0);
    strip->setSpacing(4);
    const Loc& loc = Loc::instance();
    for (const QString& key : TABS) {
        auto* t = new FolderTab(key, tab_looks()[key].second, loc.t(tab_looks()[key].first));
        // A tab without a page is still created, just hidden. tabs_ therefore follows TABS, and
        // badge_ exists even when there is no friends page, which lets refresh_counts_() use it
        // without a null test.
        t->setVisible(has_tab(key));
        connect(t, &QPushButton::clicked, this, [this, key] { select(key); });
        tabs_ << t;
        strip->addWidget(t);
        if (key == QLatin1String("friends")) badge_ = new gt::ui::Badge(0, t);
    }
    strip->addStretch(1);
    folder_col->addLayout(strip);

    auto* folder = new gt::ui::DecoFrame(14, 1.0);
    folder->setObjectName(QStringLiteral("folder"));
    folder->set_fill(gt::ui::lightened(UI::MANILA, 0.35));
    auto* folder_box = new QVBoxLayout(folder);
    folder_box->setContentsMargins(16, 14, 16, 14);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("content"));
    auto* content_box = new QVBoxLayout(content_);
    content_box->setContentsMargins(0, 0, 0, 0);
    folder_box->addWidget(content_);
    folder_col->addWidget(folder, 1);
    // The folder and the side column share the width as 62 to 38, until the column reaches its
    // minimum of 220.
    outer->addLayout(folder_col, 62);

    side_ = new SideColumn;
    side_->setMinimumWidth(220);
    outer->addWidget(side_, 38);

    connect(&net, &Net::message, this, &HomeScreen::on_message_);
    connect(&net, &Net::connection_changed, this, &HomeScreen::on_connection_changed_);
    // Must come after the badge and the side column are made, because it writes to both.
    refresh_counts_();

    // keep_tab serves one construction: it is read and set back to home at once, so the next hub
    // starts on home unless someone sets it again. A kept tab that is unknown or has no page also
    // falls back to home.
    QString start = keep_tab;
    keep_tab = QStringLiteral("home");
    if (!TABS.contains(start) || !has_tab(start)) start = QStringLiteral("home");
    select(start);
}

HomeScreen::~HomeScreen() = default;

// A tab exists when its page maker is set. Home needs no maker, as its page is built in this
// class, so it is the fallback that cannot fail.
bool HomeScreen::has_tab(const QString& which) const {
    if (which == QLatin1String("home")) return true;
    if (which == QLatin1String("friends")) return bool(pages_.friends);
    if (which == QLatin1String("file")) return bool(pages_.file);
    if (which == QLatin1String("settings")) return bool(pages_.settings);
    return false;
}

// Choosing the current tab again is not skipped: its page is built afresh. That is how a sheet
// opened over a tab gets closed, since tab_ already names that tab then.
void HomeScreen::select(const QString& which) {
    tab_ = TABS.contains(which) && has_tab(which) ? which : QStringLiteral("home");
    restyle_tabs_();
    if (tab_ == QLatin1String("home")) {
        show_page_(build_home_page_(), false);
        return;
    }
    show_page_(make_tab_page_(tab_), false);
}

// Expects a tab other than home for which has_tab() is true, as select() ensures. Whatever is
// neither friends nor file ends at the settings maker, and an unset maker must not be called.
QWidget* HomeScreen::make_tab_page_(const QString& which) {
    QWidget* page = which == QLatin1String("friends") ? pages_.friends()
                    : which == QLatin1String("file")  ? pages_.file()
                                                      : pages_.settings();
    if (auto* sheet = qobject_cast<Sheet*>(page)) {
        sheet->set_embedded(true);
        // The friends and file sheets lead back to home when closed; the settings sheet is given
        // no close handler here. The handler holds a QPointer, so a sheet closed after the screen
        // is gone does nothing.
        if (which != QLatin1String("settings"))
            sheet->set_on_close([self = QPointer<HomeScreen>(this)] {
                if (self) self->select(QStringLiteral("home"));
            });
    }
    return page;
}

bool HomeScreen::open_sub(const QString& back_tab, QWidget* sheet_widget) {
    // On false the sheet has not been touched or given a parent, so it still belongs to the
    // caller.
    if (!has_tab(back_tab)) return false;
    tab_ = back_tab;
    restyle_tabs_();
    if (auto* sheet = qobject_cast<Sheet*>(sheet_widget)) {
        sheet->set_embedded(true);
        sheet->set_back_header(true);
        // Closing the sheet goes to the tab it was opened from, unlike go_back(), which goes to
        // home. A sheet opened over friends returns to friends by its own close and to home by
        // go_back().
        sheet->set_on_close([self = QPointer<HomeScreen>(this), back_tab] {
            if (self) self->select(back_tab);
        });
    }
    show_page_(sheet_widget, true);
    return true;
}

bool HomeScreen::go_back() {
    // False means there is nothing left to go back from: the home tab with its own page showing. A
    // sheet over the home tab has the same tab_, so showing_sheet_ is needed to tell the two
    // apart.
    if (tab_ == QLatin1String("home") && !showing_sheet_) return false;
    select(QStringLiteral("home"));
    return true;
}

void HomeScreen::show_page_(QWidget* page, bool is_sheet) {
    // The first page comes in silently, as there is no page to replace. The old one is hidden at
    // once but deleted later, because this call may come from a handler of that very page, such as
    // a sheet's close or a tile's click.
    if (page_) {
        Sound::instance().play(QStringLiteral("open"));
        page_->hide();
        page_->deleteLater();
    }
    page_ = page;
    showing_sheet_ = is_sheet;
    content_->layout()->addWidget(page);
    page->show();
    auto* effect = gt::ui::TransformEffect::of(page);
    effect->set_opacity(0.0);
    // The fade is a child of the page, so deleting a page in mid-fade ends its animation too.
    auto* fade = new QPropertyAnimation(effect, "opacity", page);
    fade->setDuration(FADE_MS);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The effect is needed for the fade alone, so it is dropped at the end instead of staying on a
    // page at rest.
    connect(fade, &QPropertyAnimation::finished, page, [page] { gt::ui::TransformEffect::drop_when_at_rest(page); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void HomeScreen::restyle_tabs_() {
    for (FolderTab* t : tabs_)
        t->set_current(t->key() == tab_);
}

QWidget* HomeScreen::build_home_page_() {
    const Loc& loc = Loc::instance();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("home_page"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(10, 6, 10, 4);
    col->setSpacing(6);

    auto* top = new QHBoxLayout;
    auto* case_no = UI::typed_label(loc.t("case_file_no"), 13, UI::SILVER);
    case_no->setWordWrap(true);
    top->addWidget(case_no, 1, Qt::AlignTop);
    auto* stamp = new Stamp(loc.t("top_secret"));
    stamp->setObjectName(QStringLiteral("stamp"));
    top->addWidget(stamp, 0, Qt::AlignTop);
    col->addLayout(top);
    auto* title = UI::title_label(loc.t("title"), 60, UI::TEXT);
    col->addWidget(title);
    auto* sub = UI::typed_label(QStringLiteral("GLOAM \u00b7 TIDE"), 16, UI::ACCENT);
    // This line is fixed Latin text, so it keeps its direction and its left edge in a
    // right-to-left interface too.
    sub->setLayoutDirection(Qt::LeftToRight);
    sub->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    col->addWidget(sub);
    col->addStretch(1);

    auto* play = UI::icon_button("play", loc.t("multiplayer_mode"), "primary", 24);
    play->setObjectName(QStringLiteral("play"));
    play->setMinimumHeight(60);
    connect(play, &QPushButton::clicked, this, &HomeScreen::quick_play_);
    // The gate guards the two buttons that send a request through it, this one and the create
    // tile. The other two tiles just open sheets and are left out.
    gate_->guard(play);
    col->addWidget(play);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    auto* pub = tile("tile_public", "globe", numbered("I", loc.t("public_rooms")));
    connect(pub, &QPushButton::clicked, this, [this] { open_room_sheet_(new PublicRooms); });
    auto* priv = tile("tile_private", "lock", numbered("II", loc.t("private_rooms")));
    connect(priv, &QPushButton::clicked, this, [this] { open_room_sheet_(new PrivateRooms); });
    auto* create = tile("tile_create", "plus", numbered("III", loc.t("create_new_room")));
    connect(create, &QPushButton::clicked, this, &HomeScreen::create_private_);
    gate_->guard(create);
    for (auto* t : {pub, priv, create})
        tiles->addWidget(t, 1);
    col->addLayout(tiles);

    auto* bottom = new QHBoxLayout;
    auto* help = UI::flat_icon_button("help", loc.t("how_title"));
    help->setObjectName(QStringLiteral("help"));
    help->setVisible(bool(pages_.how_to_play));
    connect(help, &QPushButton::clicked, this, [this] {
        if (pages_.how_to_play) UI::show_over(pages_.how_to_play(), this);
    });
    bottom->addWidget(help);
    bottom->addStretch(1);
    auto* status = UI::label(Net::instance().connected() ? QString() : loc.t("connecting"), 14, UI::MUTED);
    status->setObjectName(QStringLiteral("home_status"));
    bottom->addWidget(status);
    // The label dies with the home page and the QPointer then turns null, so the connection and
    // request handlers skip it while another page is showing.
    status_ = status;
    col->addLayout(bottom);

    return page;
}

void HomeScreen::open_room_sheet_(QWidget* sheet) {
    // The result can be ignored: has_tab() is always true for home, so the sheet is always taken
    // over.
    open_sub(QStringLiteral("home"), sheet);
}

void HomeScreen::quick_play_() {
    // The text is set before the gate gets the callback. If the callback ran at once and the order
    // were reversed, "connecting" would stay on the screen after the request had gone.
    if (status_) status_->setText(Loc::instance().t("connecting"));
    gate_->send([self = QPointer<HomeScreen>(this)] {
        // Both the screen and the label are tested, since the player may have changed tab or left
        // the hub while waiting. The request itself does not depend on either.
        if (self && self->status_) self->status_->clear();
        Net::instance().send({{"t", gt::msg::q(gt::msg::QUICK)}});
    });
}

void HomeScreen::create_private_() {
    if (status_) status_->setText(Loc::instance().t("connecting"));
    gate_->send([self = QPointer<HomeScreen>(this)] {
        if (self && self->status_) self->status_->clear();
        Net::instance().send({{"t", gt::msg::q(gt::msg::CREATE)}, {"isPublic", false}});
    });
}

void HomeScreen::on_connection_changed_(bool ok) {
    if (!status_) return;
    status_->setText(ok ? QString() : Loc::instance().t("connect_failed"));
}

void HomeScreen::on_message_(const QJsonObject& m) {
    refresh_counts_();
    const QString type = Msg::type(m);
    // The counts are refreshed on every message, but the card's profile just on these three types.
    if (gt::msg::is(type, gt::msg::ME) || gt::msg::is(type, gt::msg::ME_PHOTO) || gt::msg::is(type, gt::msg::PROGRESS))
        side_->card()->refresh_profile();
}

void HomeScreen::refresh_counts_() {
    const Net& net = Net::instance();
    badge_->set_count(net.social_badge());
    int online = 0;
    int incoming = 0;
    for (const auto& v : net.friends()) {
        const QJsonObject f = v.toObject();
        const QString status = f.value("status").toString();
        // Online counts accepted friends alone. Two friends online, one offline and one incoming
        // request give online 2 and incoming 1; with no incoming request the note ends after its
        // first part.
        if (status == QLatin1String("friend") && f.value("online").toBool(false)) ++online;
        if (status == QLatin1String("incoming")) ++incoming;
    }
    const Loc& loc = Loc::instance();
    QString note = loc.t("friends_online_n", {online});
    if (incoming > 0) note += QStringLiteral(" \u00b7 ") + loc.t("requests_n", {incoming});
    side_->card()->set_note(note);
}

int HomeScreen::badge_count() const {
    // isHidden() tells whether the badge itself was hidden, so the count also holds while the
    // window is not on screen.
    return badge_->isHidden() ? 0 : std::min(badge_->shown_text().toInt(), gt::ui::Badge::CAP);
}
