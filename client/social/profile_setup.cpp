/*
 * Builds the profile screen as two cards, a form and a photo card, both editing one ProfileDraft.
 * Each control writes its value into the draft, then calls the refresh methods that bring the
 * affected widgets back in line with it, so the draft and not a widget's own state decides what is
 * shown as chosen. A photo goes from file to decoded picture to crop to draft. Net is read while
 * the screen is built and written in save(), once the draft breaks no rule; done is emitted after
 * that, or when an edit is left by its header.
 */
#include "social/profile_setup.h"

#include "app/settings_parts.h"
#include "diag/log.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "media/flags.h"
#include "media/photos.h"
#include "media/picture_picker.h"
#include "net/net.h"
#include "social/country_picker.h"
#include "social/photo_crop.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/flow_grid.h"
#include "ui/glyph.h"
#include "ui/sky.h"
#include "ui/ui.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using gt::Flags;
using gt::Photos;
using gt::text;
using gt::ui::at;
using gt::ui::Avatar;
using gt::ui::Glyph;
using gt::ui::KitButton;
using gt::ui::UI;
namespace pictures = gt::pictures;

namespace {

constexpr int PREVIEW = 120;
constexpr int PORTRAIT_CELL = 44;
constexpr QColor MALE_BLUE = QColor(0x4f, 0xa3, 0xff);
constexpr QColor FEMALE_PINK = QColor(0xff, 0x6f, 0xa8);

// One of the two gender cards: a glyph and a word, at full strength when chosen.
class GenderCard : public QAbstractButton {
public:
    GenderCard(const QString& glyph, const QColor& color, const QString& word, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , glyph_(glyph)
        , color_(color) {
        setText(word);
        // A checkable button toggles itself on a click, so clicking the chosen card again unchecks
        // it; refresh_genders_() then sets it back from the draft.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(48);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {120, 48}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so frame, glyph and word all fade together.
        p.setOpacity(isChecked() ? 1.0 : 0.35);
        // The 1 px inset leaves room for the outer half (0.75 px) of the 1.5 px pen, which the
        // widget's edge would otherwise clip.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(isChecked() ? UI::ACCENT : UI::LINE, 1.5));
        p.setBrush(isChecked() ? at(UI::ACCENT, 0.22) : UI::GLASS_LIGHT);
        p.drawRoundedRect(r, 12, 12);
        const int g = 26;
        // Glyph and word are placed from the card's centre. On a card of 120 × 48 the centre is
        // (60, 24), so the glyph starts at x = 60 - 26 - 30 = 4 and y = 11, ends at x = 30, and
        // the word gets the 81 px from x = 38 to the frame.
        const QRectF glyph(r.center().x() - g - 30, r.center().y() - g / 2.0, g, g);
        Glyph::paint(p, glyph, glyph_, color_);
        QFont f = font();
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(UI::TEXT);
        p.drawText(QRectF(glyph.right() + 8, r.top(), r.right() - glyph.right() - 8, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QString glyph_;
    QColor color_;
};

// One portrait of the grid: the portrait in its own gender, a ring behind it when chosen.
class PortraitButton : public QAbstractButton {
public:
    explicit PortraitButton(int n, QWidget* parent = nullptr)
        : QAbstractButton(parent) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(PORTRAIT_CELL, PORTRAIT_CELL);
        auto* face = new Avatar(QString(), false, Avatar::avatar_gender(n), QString::number(n), this);
        face->set_portrait(n);
        // The face covers nearly the whole button, so it must let the mouse through or clicks on
        // it would not reach the button.
        face->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The 3 px margin leaves a face of 38 × 38 and keeps the ring in view, whose 2 px line
        // fills the outermost 2 px of the cell.
        face->setGeometry(3, 3, PORTRAIT_CELL - 6, PORTRAIT_CELL - 6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Paints the ring alone: the face is a child widget, which Qt draws after its parent and
        // so on top.
        if (!isChecked()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(at(UI::ACCENT, 0.30));
        p.setPen(QPen(UI::ACCENT, 2));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

QLabel* caption(const char* key) {
    return UI::label(text(key), 14, UI::SILVER);
}

} // namespace

ProfileSetup::ProfileSetup(bool edit, QWidget* parent)
    : Screen(parent)
    , edit_(edit)
    , draft_(ProfileDraft::from(Net::instance())) {
    setObjectName(QStringLiteral("profile_setup"));
    auto* sky = new gt::ui::PhaseSky(QStringLiteral("menu"), this);
    sky->lower();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 16, 24, 16);
    row->setSpacing(18);
    row->addStretch(1);
    // The stretches are 1, 5, 4 and 1, so the form gets about 5 of 11 parts of the width and the
    // photo card 4, as far as their minimum sizes allow.
    row->addWidget(build_form_(), 5);
    row->addWidget(build_photo_card_(), 4);
    row->addStretch(1);
    // The refreshes come after both cards, since they work on the buttons and the country row made
    // there. They also give the first checked states, which the builders leave unset.
    refresh_genders_();
    refresh_portraits_();
    refresh_country_();
}

QWidget* ProfileSetup::build_form_() {
    auto* card = new gt::ui::DecoFrame(18);
    card->setObjectName(QStringLiteral("profile_form"));
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(8);
    if (edit_)
        col->addWidget(UI::header(text("edit_profile"), [this] { emit done(); }));
    else
        col->addWidget(UI::screen_title(text("profile_title"), 24), 0, Qt::AlignHCenter);

    name_ = UI::field(text("name_hint"), draft_.name);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMaxLength(ProfileDraft::NAME_LONGEST);
    // Connected after the first text and the length limit are set, because the handler uses
    // preview_, which does not exist until build_photo_card_() runs.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& name) {
        draft_.name = name;
        refresh_preview_();
        recheck_error_();
    });
    col->addWidget(name_);

    col->addWidget(caption("gender"));
    auto* genders = new QHBoxLayout;
    genders->setSpacing(10);
    const struct {
        const char* code;
        const char* glyph;
        QColor color;
        const char* word;
    } kinds[] = {{"m", "male", MALE_BLUE, "male"}, {"f", "female", FEMALE_PINK, "female"}};
    for (const auto& k : kinds) {
        auto* card_button = new GenderCard(QString::fromLatin1(k.glyph), k.color, text(k.word));
        const QString code = QString::fromLatin1(k.code);
        card_button->setObjectName(QStringLiteral("gender_") + code);
        // refresh_genders_() finds the card to check by comparing this property with the draft's
        // gender.
        card_button->setProperty("gender", code);
        // clicked comes from a click and not from setChecked(), so the refresh inside the handler
        // does not set it off again.
        connect(card_button, &QAbstractButton::clicked, this, [this, code] {
            draft_.gender = code;
            refresh_genders_();
            refresh_preview_();
            recheck_error_();
        });
        genders->addWidget(card_button);
        genders_ << card_button;
    }
    col->addLayout(genders);

    col->addWidget(caption("country"));
    country_ = UI::button(QString(), QStringLiteral("ghost"));
    country_->setObjectName(QStringLiteral("country"));
    country_->setMinimumHeight(44);
    // The button has no text of its own; refresh_country_() fills this row inside it with flag,
    // name and arrow.
    country_row_ = new QHBoxLayout(country_);
    country_row_->setContentsMargins(12, 0, 12, 0);
    country_row_->setSpacing(8);
    connect(country_, &QPushButton::clicked, this, &ProfileSetup::open_country_picker_);
    col->addWidget(country_);

    error_ = UI::label(QString(), 14, UI::CRIMSON, true);
    error_->setObjectName(QStringLiteral("error"));
    error_->setWordWrap(true);
    col->addWidget(error_);

    KitButton* save = UI::button(text(edit_ ? "save" : "create_account"), QStringLiteral("primary"));
    save->setObjectName(QStringLiteral("save"));
    UI::compact(save, QSize(0, 46), 17);
    connect(save, &QPushButton::clicked, this, &ProfileSetup::save);
    col->addWidget(save);

    // agree_ stays null when editing, which refresh_genders_() has to allow for.
    if (!edit_) {
        agree_ = UI::label(gt::text_for(QStringLiteral("agree_terms"), draft_.gender), 12, UI::MUTED, true);
        agree_->setObjectName(QStringLiteral("agree_terms"));
        col->addWidget(agree_);
        // In one row when they fit, else one under another.
        QList<QWidget*> links;
        for (const char* key : {"terms", "community_rules", "privacy_policy"}) {
            KitButton* link = UI::button(text(key), QStringLiteral("ghost"));
            UI::compact(link, QSize(0, 28), 12);
            link->setObjectName(QString::fromLatin1(key));
            // Copied into a QString that the handler keeps, so nothing depends on the loop's key
            // once the loop is over.
            const QString page = QString::fromLatin1(settings_parts::legal_page(key).page);
            connect(link, &QPushButton::clicked, this, [page] { settings_parts::open_site(page); });
            links << link;
        }
        col->addWidget(new gt::ui::FlowGrid(links, {3, 1}));
    }
    col->addStretch(1);
    outer->addWidget(UI::scroll(content), 1);
    return card;
}

QWidget* ProfileSetup::build_photo_card_() {
    auto* card = new gt::ui::DecoFrame(16);
    card->setObjectName(QStringLiteral("photo_card"));
    auto* col = new QVBoxLayout(card);
    col->setSpacing(8);
    const Net& net = Net::instance();
    preview_ = UI::my_avatar_from(draft_.name, draft_.gender, draft_.portrait, net.progress(), net.account(), net.my_photo());
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setFixedSize(PREVIEW, PREVIEW);
    col->addWidget(preview_, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    KitButton* upload = UI::icon_button(QStringLiteral("plus"), text("upload_photo"), QStringLiteral("ghost"), 16);
    upload->setObjectName(QStringLiteral("upload_photo"));
    UI::compact(upload, QSize(0, 36), 12);
    connect(upload, &QPushButton::clicked, this, &ProfileSetup::pick_file_);
    remove_ = UI::icon_button(QStringLiteral("x"), text("remove_photo"), QStringLiteral("ghost"), 16);
    remove_->setObjectName(QStringLiteral("remove_photo"));
    UI::compact(remove_, QSize(0, 36), 12);
    remove_->setVisible(!net.my_photo().isEmpty());
    connect(remove_, &QPushButton::clicked, this, &ProfileSetup::remove_photo_);
    buttons->addStretch(1);
    buttons->addWidget(upload);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    col->addLayout(buttons);

    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    // Portraits are numbered from 1 and added in order, so portrait n sits at index n - 1 of
    // portraits_, which refresh_portraits_() relies on. The grid has five columns: n = 7 gives row
    // 6 / 5 = 1 and column 6 % 5 = 1.
    for (int n = 1; n <= Avatar::AVATAR_COUNT; ++n) {
        auto* b = new PortraitButton(n);
        b->setObjectName(QStringLiteral("portrait_%1").arg(n));
        connect(b, &QAbstractButton::clicked, this, [this, n] {
            draft_.choose_portrait(n);
            refresh_portraits_();
            // choose_portrait() may have filled in a missing gender, so the gender cards and a
            // waiting need_gender message have to follow too.
            refresh_genders_();
            refresh_preview_();
            recheck_error_();
        });
        grid->addWidget(b, (n - 1) / 5, (n - 1) % 5, Qt::AlignCenter);
        portraits_ << b;
    }
    col->addLayout(grid);
    col->addStretch(1);
    return card;
}

QString ProfileSetup::error_text() const {
    return error_->text();
}

void ProfileSetup::show_error_(const QString& key) {
    // The key is kept beside the translated text so that recheck_error_() can ask the draft about
    // it; an empty key clears both.
    error_key_ = key;
    error_->setText(key.isEmpty() ? QString() : Loc::instance().t(key));
}

void ProfileSetup::recheck_error_() {
    // A rule's message goes as soon as the player has given what it asked for.
    if (!error_key_.isEmpty() && draft_.meets(error_key_)) show_error_({});
}

void ProfileSetup::refresh_genders_() {
    for (QAbstractButton* b : genders_)
        b->setChecked(b->property("gender").toString() == draft_.gender);
    // The player agrees in words that match the gender just chosen.
    if (agree_) agree_->setText(gt::text_for(QStringLiteral("agree_terms"), draft_.gender));
}

void ProfileSetup::refresh_portraits_() {
    for (int i = 0; i < portraits_.size(); ++i)
        portraits_[i]->setChecked(i + 1 == draft_.portrait);
}

void ProfileSetup::refresh_country_() {
    // The row is rebuilt each time because its make-up changes: the flag is there when a country
    // is chosen and absent otherwise.
    UI::clear_layout(country_row_);
    const bool chosen = !draft_.country.isEmpty();
    if (chosen) country_row_->addWidget(Flags::icon(draft_.country, 20));
    QLabel* name = UI::label(chosen ? Flags::name_of(draft_.country) : text("choose_country"), 15,
                             chosen ? UI::TEXT : UI::MUTED);
    // Without this QLabel guesses the format and could read a text that looks like markup as rich
    // text.
    name->setTextFormat(Qt::PlainText);
    // Clicks on the name and the arrow must fall through to the button beneath, which opens the
    // picker.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    country_row_->addWidget(name, 1);
    auto* down = new Glyph(QStringLiteral("down"), 16);
    down->setFixedSize(16, 16);
    down->setAttribute(Qt::WA_TransparentForMouseEvents);
    country_row_->addWidget(down);
}

// Carries over name, gender and portrait; the photo is set apart from these, through
// show_texture() in take_photo() and remove_photo_().
void ProfileSetup::refresh_preview_() {
    preview_->set_player_name(draft_.name);
    preview_->set_gender(draft_.gender);
    preview_->set_portrait(draft_.portrait);
    preview_->refresh();
}

void ProfileSetup::choose_country(const QString& code) {
    draft_.country = code;
    refresh_country_();
    recheck_error_();
}

void ProfileSetup::open_country_picker_() {
    auto* picker = new CountryPicker(draft_.country, [this](const QString& code) { choose_country(code); });
    UI::show_over(picker, this);
    picker->search_field()->setFocus();
}

void ProfileSetup::pick_file_() {
    pictures::pick_file(this, text("upload_photo"), [this](const QString& path) { use_picked_file(path); });
}

void ProfileSetup::use_picked_file(const QString& path) {
    QFile file(path);
    // The size is checked before anything is read, so a huge file is never loaded.
    if (!file.open(QIODevice::ReadOnly)) {
        Log::warn(QStringLiteral("cannot open picked photo: %1").arg(path));
        return show_error_(QStringLiteral("photo_failed"));
    }
    if (file.size() > pictures::MAX_FILE_BYTES) return show_error_(QStringLiteral("photo_too_big"));
    const QImage picture = Photos::load_image(file.readAll());
    // Bytes that give no picture end with the same message as a file that cannot be opened, and
    // the draft keeps the photo change it had.
    if (picture.isNull()) return show_error_(QStringLiteral("photo_failed"));
    // Clears whatever message was there, even that of a rule still broken; the next save() finds
    // that one again.
    show_error_({});
    auto* crop = new PhotoCrop(picture);
    UI::show_over(crop, this);
    // The draft changes when cropped arrives and not before, so a crop that never raises it leaves
    // the earlier photo in place.
    connect(crop, &PhotoCrop::cropped, this, &ProfileSetup::take_photo);
}

void ProfileSetup::take_photo(const QByteArray& jpeg, const QImage& picture) {
    draft_.set_photo(jpeg);
    // The picture comes along with its JPEG, so the preview need not decode the bytes that save()
    // will send.
    preview_->show_texture(QPixmap::fromImage(picture));
    remove_->show();
}

void ProfileSetup::remove_photo_() {
    // Forgets a photo cropped but not yet saved and notes the removal, which goes to Net with
    // save().
    draft_.drop_photo();
    preview_->show_texture(QPixmap());
    remove_->hide();
}

void ProfileSetup::save() {
    // Read from the field once more: a stored name over 20 characters is cut by setMaxLength()
    // before textChanged is connected, so the draft may still hold the long one.
    draft_.name = name_->text();
    // One problem is shown at a time, in the order name, gender, country: with the name "A" and no
    // country the player first sees need_name, and need_country on the next try.
    const QString problem = draft_.error();
    if (!problem.isEmpty()) return show_error_(problem);
    show_error_({});
    draft_.save(Net::instance());
    // Comes last, so whoever acts on done finds the new profile already in Net.
    emit done();
}
