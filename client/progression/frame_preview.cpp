/*
 * Shows one avatar frame in an overlay, with its facts and a button to wear it. PreviewFacts::of
 * first reduces the progress record and the catalogue to plain values; build_ then makes widgets
 * from those values without consulting the record again for ownership or rules. The facts are
 * taken once in the constructor and are not refreshed while the preview is open. Each resize runs
 * place_, which chooses between a row and a stack and centres the card.
 */
#include "progression/frame_preview.h"

#include "app/dim_layer.h"
#include "app/shell_access.h"
#include "catalogue/progression.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/message.h"
#include "net/net.h"
#include "progression/wear.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/glyph.h"
#include "ui/palette.h"
#include "ui/sky.h"
#include "ui/ui.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace gt {

using ui::UI;

namespace {
} // namespace

PreviewFacts PreviewFacts::of(const QString& frame_id, const QJsonObject& progress, const QString& worn_id) {
    PreviewFacts f;
    f.id = frame_id;
    f.owned = Wear::owns_frame(progress, frame_id);
    // A frame counts as worn only if it is also owned, whatever id the caller passes.
    f.worn = f.owned && frame_id == worn_id;
    // An id the catalogue does not know is treated as the entry of no frame: it gets the
    // "frame_none" name, no rarity and no unlock rule.
    const catalogue::Frame* frame = Progression::frame(frame_id);
    if (frame) {
        f.rarity = Progression::rarity_of(QStringLiteral("frame"), frame_id);
        // Mythic frames count as animated even when frame_spins says no.
        f.animated = f.rarity == QLatin1String("mythic") || Progression::frame_spins(frame_id);
        f.name = text(QStringLiteral("frame_") + frame_id);
    } else {
        f.name = text(QStringLiteral("frame_none"));
    }
    if (!f.owned && frame) {
        f.rule = Progression::rule_text(frame->rule);
        const Loc& loc = Loc::instance();
        // Only level and rank rules have a standing to show; for other kinds it stays empty and
        // build_ leaves the line out. A record without the field reads as level 1 or rank 0.
        if (frame->rule.kind == catalogue::RuleKind::level)
            f.standing = loc.t(QStringLiteral("your_level"), {Msg::integer(progress, u"level", 1)});
        else if (frame->rule.kind == catalogue::RuleKind::rank)
            f.standing =
                loc.t(QStringLiteral("your_rank"), {Progression::rank_name(int(Msg::integer(progress, u"rank", 0)))});
    }
    // Three cases: not owned gives "frame_locked", owned and worn gives "worn", owned but not worn
    // gives "wear". Only the last enables the button.
    f.wear_key = !f.owned ? QStringLiteral("frame_locked") : f.worn ? QStringLiteral("worn") : QStringLiteral("wear");
    f.wear_enabled = f.owned && !f.worn;
    f.wear_kind = f.wear_enabled ? QStringLiteral("danger") : QStringLiteral("primary");
    return f;
}

FramePreview::FramePreview(const QString& frame_id, QWidget* parent)
    : Overlay(parent)
    , frame_id_(frame_id)
    , worn_at_open_(Wear::worn_frame(Net::instance().progress())) {
    setObjectName(QStringLiteral("frame_preview"));
    // Must come before build_, which reads facts_ for nearly every widget in the facts column.
    facts_ = PreviewFacts::of(frame_id_, Net::instance().progress(), worn_at_open_);
    build_();
}

// Returns null, and creates nothing, when there is no widget to show the preview over.
FramePreview* FramePreview::open_over(const QString& frame_id, QWidget* from) {
    if (!from) return nullptr;
    auto* preview = new FramePreview(frame_id);
    UI::show_over(preview, from);
    return preview;
}

// The limit itself still gives a row: 639 stacks, 640 does not.
bool FramePreview::stacked() const {
    return width() < STACK_BELOW;
}

void FramePreview::build_() {
    // Creation order sets the stacking of sibling widgets: sky at the back, then the dim layer,
    // then the card.
    auto* sky = new ui::PhaseSky(QStringLiteral("menu"), this);
    sky->setObjectName(QStringLiteral("preview_sky"));
    auto* dim = new DimLayer(0.45, [this] { remove(); }, this);
    dim->setObjectName(QStringLiteral("preview_dim"));

    card_ = new ui::DecoFrame(18, 1.0, this);
    card_->setObjectName(QStringLiteral("preview_card"));
    card_->set_blur(true);
    row_ = new QBoxLayout(QBoxLayout::LeftToRight, card_);
    row_->setSpacing(18);

    stage_ = new QWidget;
    stage_->setObjectName(QStringLiteral("preview_stage"));
    stage_->setFixedSize(STAGE, STAGE);
    // Mouse events pass through the stage and its avatar to the card behind them.
    stage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* stage_box = new QVBoxLayout(stage_);
    stage_box->setContentsMargins(0, 0, 0, 0);
    ui::Avatar* avatar = UI::my_avatar();
    avatar->setObjectName(QStringLiteral("preview_avatar"));
    // Puts the previewed frame on the player's avatar whether or not it is owned.
    avatar->set_frame_id(frame_id_);
    avatar->set_level(0);
    avatar->setFixedSize(AVATAR, AVATAR);
    stage_box->addWidget(avatar, 0, Qt::AlignCenter);
    row_->addWidget(stage_, 0, Qt::AlignCenter);

    auto* facts = new QVBoxLayout;
    facts->setSpacing(8);
    facts->addWidget(UI::label(text(QStringLiteral("frame_preview")), 13, UI::MUTED));
    auto* name = UI::title_label(facts_.name, 26);
    name->setObjectName(QStringLiteral("preview_name"));
    facts->addWidget(name);

    // The animated chip can sit inside this test because animated is only set for a catalogue
    // frame, together with its rarity.
    if (!facts_.rarity.isEmpty()) {
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        const QColor rc = Progression::rarity_color(facts_.rarity);
        auto* rarity = UI::chip(Progression::rarity_name(facts_.rarity), ui::at(rc, 0.12), rc);
        rarity->setObjectName(QStringLiteral("preview_rarity"));
        chips->addWidget(rarity);
        if (facts_.animated) {
            auto* moving = UI::chip(text(QStringLiteral("frame_animated")), ui::at(UI::ACCENT, 0.12), UI::ACCENT);
            moving->setObjectName(QStringLiteral("preview_animated"));
            chips->addWidget(moving);
        }
        chips->addStretch();
        facts->addLayout(chips);
    }

    auto* owned_row = new QHBoxLayout;
    owned_row->setSpacing(6);
    const QColor owned_color = facts_.owned ? UI::TALKING : UI::CRIMSON;
    auto* glyph = new ui::Glyph(facts_.owned ? QStringLiteral("frame") : QStringLiteral("lock"), 18);
    glyph->set_color(owned_color);
    owned_row->addWidget(glyph);
    auto* owned = UI::label(text(facts_.owned ? QStringLiteral("frame_owned") : QStringLiteral("frame_locked")), 15,
                            owned_color);
    owned->setObjectName(QStringLiteral("preview_owned"));
    owned->setWordWrap(false);
    owned_row->addWidget(owned);
    owned_row->addStretch();
    facts->addLayout(owned_row);

    if (!facts_.rule.isEmpty()) {
        auto* rule = UI::label(facts_.rule, 14, UI::TEXT);
        rule->setObjectName(QStringLiteral("preview_rule"));
        facts->addWidget(rule);
    }
    if (!facts_.standing.isEmpty()) {
        auto* standing = UI::label(facts_.standing, 13, UI::MUTED);
        standing->setObjectName(QStringLiteral("preview_standing"));
        facts->addWidget(standing);
    }
    // Takes up the spare height, so the buttons stay at the bottom of the column.
    facts->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* close = UI::button(text(QStringLiteral("close_preview")), QStringLiteral("ghost"));
    close->setObjectName(QStringLiteral("close_preview"));
    connect(close, &QPushButton::clicked, this, [this] { remove(); });
    buttons->addWidget(close);
    auto* wear = UI::button(text(facts_.wear_key), facts_.wear_kind);
    wear->setObjectName(QStringLiteral("preview_wear"));
    wear->setEnabled(facts_.wear_enabled);
    connect(wear, &QPushButton::clicked, this, &FramePreview::wear_);
    buttons->addWidget(wear);
    facts->addLayout(buttons);

    auto* facts_box = new QWidget;
    facts_box->setMinimumWidth(260);
    facts_box->setMaximumWidth(340);
    facts_box->setLayout(facts);
    // With stretch 1 the facts take the spare width, up to their maximum of 340, while the stage
    // keeps its fixed size.
    row_->addWidget(facts_box, 1);

    UI::pop_in(card_);
}

void FramePreview::wear_() {
    // The closing() test stops a second click from sending the request again while the preview is
    // on its way out. The enabled flag is checked here too, so the rule does not rest on the
    // button alone.
    if (!facts_.wear_enabled || closing()) return;
    Wear::wear_frame(frame_id_);
    // Emitted before remove, while the preview is still in place for its listeners.
    emit equip_sent(frame_id_);
    remove();
}

void FramePreview::resizeEvent(QResizeEvent* event) {
    Overlay::resizeEvent(event);
    place_();
}

void FramePreview::place_() {
    // Direct children only: sky and dim layer fill the overlay, while widgets inside the card are
    // left to its layout.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != card_) w->setGeometry(rect());
    // card_ is null until build_ creates it, and row_ and stage_ are set after it.
    if (!card_) return;
    const bool stack = stacked();
    // A row mirrors by itself in a right-to-left layout.
    row_->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Stacked, the stage shrinks from 260 to 150 + 24 = 174 high to leave room for the facts
    // below. Direction and stage size must both be set before the size hint is read, since the
    // hint depends on them.
    stage_->setFixedSize(STAGE, stack ? AVATAR + 24 : STAGE);
    const QSize hint = card_->sizeHint();
    // Leaves at least 8 pixels on each side. At width 400 a hint of 500 is cut to 384 and placed
    // at x = 8; at width 1000 the same hint is kept and placed at x = 250.
    const int w = std::min(width() - 16, hint.width());
    const int h = std::min(height() - 16, hint.height());
    card_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    card_->raise();
}

} // namespace gt
