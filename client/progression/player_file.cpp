/*
 * Shows the player's own record as a sheet: identity, level, rank and figures on the left, and one
 * of five tabs on the right. build_ makes the lasting frame of two scroll areas, and redraw_
 * throws away and rebuilds what stands in them from Net's progress record, boards_ and history_.
 * Tab and scope presses, server messages, history changes and a switch between stacked and side by
 * side lead to redraw_. Messages and history changes that come while the sheet is hidden set
 * dirty_, which showEvent pays off. Because the contents are replaced, the scroll place is kept
 * per tab in scroll_at_ and put back after a rebuild.
 */
#include "progression/player_file.h"

#include "app/shell_access.h"
#include "catalogue/progression.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/message.h"
#include "net/net.h"
#include "progression/frame_preview.h"
#include "progression/game_history.h"
#include "progression/game_story_sheet.h"
#include "progression/medal.h"
#include "progression/player_file_cards.h"
#include "progression/player_file_figures.h"
#include "progression/wear.h"
#include "ui/animation_clock.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/deco.h"
#include "ui/deco_frame.h"
#include "ui/flow_grid.h"
#include "ui/glyph.h"
#include "ui/rank_emblem.h"
#include "ui/role_card.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"
#include "ui/wrap_label.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace gt {

using ui::KitButton;
using ui::UI;

namespace {

QString text_n(const QString& key, const QVariantList& args) {
    return Loc::instance().t(key, args);
}

// The length is passed along because a string_view need not end in a null character.
QString from_std(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The season as the record gives it, a number or a text.
QString season_of(const QJsonObject& p) {
    // Fifteen significant digits print a whole number without a decimal part, so a JSON 7 gives
    // "7". A missing season is neither number nor text and gives an empty string.
    const QJsonValue v = p.value(QLatin1String("season"));
    return v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString();
}

// The widget comes back without a parent, so the caller must put it into a layout or scroll area
// that takes it over. Pass out to get the layout for adding children; the widget alone is enough
// when the caller needs nothing more.
QWidget* column(int spacing, QVBoxLayout** out = nullptr) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    if (out) *out = col;
    return w;
}

// Fixes the direction so that figures and signs such as "#12" keep their order in a right-to-left
// language. Plain text stops QLabel from reading markup into the string.
QLabel* ltr(QLabel* label) {
    label->setLayoutDirection(Qt::LeftToRight);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* small_ltr(const QString& s, int size = 12, const QColor& c = UI::SILVER) {
    auto* l = UI::label(s, size, c);
    l->setWordWrap(false);
    return ltr(l);
}

QWidget* rarity_tag(const QString& rarity) {
    auto* tag = UI::typed_label(Progression::rarity_name(rarity).toUpper(), 11, Progression::rarity_color(rarity));
    tag->setWordWrap(false);
    tag->setObjectName(QStringLiteral("rarity_tag"));
    return tag;
}

QColor rank_name_color(int rank) {
    return rank >= Progression::LEGENDARY_RANK ? UI::ACCENT : Progression::rank_colors(rank).dark;
}

// The rank bar with its caption under it.
QWidget* rank_bar(const QJsonObject& p, int height) {
    // The left column and the rank tab both build one of these, so while the rank tab is open the
    // two object names below occur twice under the sheet. Search from the nearer parent, such as
    // rank_head, to get a certain one.
    QVBoxLayout* col = nullptr;
    QWidget* w = column(3, &col);
    const FileBar bar = FileBar::rank(p);
    auto* fill = new FillBar(bar.fraction, Progression::rank_colors(int(Msg::integer(p, u"rank"))).metal, height);
    fill->setObjectName(QStringLiteral("rank_bar"));
    col->addWidget(fill);
    auto* caption = small_ltr(bar.text);
    caption->setObjectName(QStringLiteral("rank_bar_text"));
    col->addWidget(caption);
    return w;
}

// An icon button with a smaller text than the kit's, so that four fit in a row.
KitButton* small_icon_button(const QString& glyph, const QString& label, bool current, int font_size) {
    KitButton* b = UI::icon_button(glyph, label, current ? QStringLiteral("primary") : QStringLiteral("ghost"), 14);
    // The text size is changed on the kit button's inner label, found by its object name. If the
    // button has no child of that name, this step is passed over and the rest still applies.
    if (auto* l = b->findChild<QLabel*>(QStringLiteral("label"))) {
        QFont f = l->font();
        f.setPixelSize(font_size);
        l->setFont(f);
    }
    UI::compact(b, QSize(60, 32), font_size);
    return b;
}

KitButton* wear_button(bool worn, const QString& name) {
    auto* b = UI::button(text(worn ? QStringLiteral("worn") : QStringLiteral("wear")),
                         worn ? QStringLiteral("primary") : QStringLiteral("danger"));
    UI::compact(b, QSize(84, 30), 13);
    // The worn item's button stays visible as a mark but cannot be pressed, so a click can only
    // ask for something not worn yet.
    b->setEnabled(!worn);
    b->setObjectName(name);
    return b;
}

// Turns a row into a column while its widget is narrower than a width.
class StackWhenNarrow : public QObject {
public:
    // Must be installed on a QWidget, because eventFilter casts the watched object without a
    // check. The box pointer is not owned: give the filter a parent that dies with the box, as
    // rank_tab_ does by using the card for both.
    StackWhenNarrow(QBoxLayout* box, int side_by_side_from, QObject* parent)
        : QObject(parent)
        , box_(box)
        , from_(side_by_side_from) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const auto dir = static_cast<QWidget*>(watched)->width() < from_ ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
            // The direction is set only when it differs, so a resize that stays on the same side
            // of the limit does not start another layout pass.
            if (box_->direction() != dir) box_->setDirection(dir);
        }
        // Returning false lets the resize go on to the widget itself; the filter only watches.
        return false;
    }

private:
    QBoxLayout* box_;
    int from_;
};

// A scroll area fills the background of a widget it is given; the sheet's paper shows through instead.
void set_content_(QScrollArea* area, QWidget* content) {
    // The order matters. QScrollArea::setWidget switches the content's background filling on, so
    // turning it off earlier would be undone.
    area->setWidget(content);
    content->setAutoFillBackground(false);
}

// Frees a rebuilt part after the event that asked for the rebuild (a press inside it) is done.
void drop_later(QWidget* w) {
    if (!w) return;
    // Deletion waits for the event loop, and the old tab row is still a child of the right column
    // until then. Hiding it keeps it from being seen, or taking room in the layout, beside its
    // replacement.
    w->hide();
    w->deleteLater();
}

} // namespace

// The order is shared with the glyph list in tab_row_, which is read by the same index. The names
// also form the text keys and object names after "tab_", so a new tab needs a glyph, a text and a
// branch in right_content_.
const QStringList PlayerFile::TABS = {QStringLiteral("rank"), QStringLiteral("achievements"), QStringLiteral("frames"),
                                      QStringLiteral("titles"), QStringLiteral("games")};
// Paired by index with the glyph list in rank_tab_. These names are also what ask_board_ sends and
// what on_message_ accepts as a scope in the answer.
const QStringList PlayerFile::SCOPES = {QStringLiteral("global"), QStringLiteral("season"), QStringLiteral("country"),
                                        QStringLiteral("friends")};
// Shared by all sheets of this class: set_tab writes the last choice here, and the next sheet
// opens on it. The constructor falls back to "rank" if the value is not in TABS.
QString PlayerFile::start_tab = QStringLiteral("rank");

PlayerFile::PlayerFile(QWidget* parent)
    : Sheet(QStringLiteral("my_file"), parent)
    , tab_(TABS.contains(start_tab) ? start_tab : QStringLiteral("rank")) {
    setObjectName(QStringLiteral("player_file"));
    history_ = new GameHistory(this);
    connect(history_, &GameHistory::changed, this, [this] {
        // Only the games tab draws from the history, so a change while another tab is open needs
        // no redraw; set_tab rebuilds the content when the player comes to that tab.
        if (tab_ != QLatin1String("games") || !built()) return;
        if (isVisible()) redraw_();
        else dirty_ = true;
    });
}

PlayerFile::~PlayerFile() = default;

bool PlayerFile::stacked() const {
    return width() < STACK_BELOW;
}

// Runs in a set order: the areas first, then the stacking, which needs body_ and left_area_, then
// the first redraw_. The two empty widgets are placeholders that redraw_ takes out and drops.
void PlayerFile::build_() {
    auto* body = new QWidget;
    body_ = new QBoxLayout(QBoxLayout::LeftToRight, body);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(14);
    left_area_ = UI::scroll(new QWidget);
    left_area_->setObjectName(QStringLiteral("file_left"));
    body_->addWidget(left_area_);
    auto* right = column(8, &right_col_);
    tab_area_ = UI::scroll(new QWidget);
    tab_area_->setObjectName(QStringLiteral("file_tab_area"));
    right_col_->addWidget(tab_area_, 1);
    body_->addWidget(right, 1);
    col()->addWidget(body, 1);
    connect(tab_area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // Replacing the content moves the bar as well. recording_ is off during a rebuild, so
        // those moves do not overwrite the place the player had reached in this tab.
        if (recording_) scroll_at_[tab_] = v;
    });

    // redraws_ is still 0 here, so a change of direction does not trigger a rebuild of its own;
    // the call on the next line makes the first one.
    apply_stacking_();
    redraw_();
    connect(&Net::instance(), &Net::message, this, &PlayerFile::on_message_);

    // The callback is handed to Net and has no tie to the sheet's lifetime, so it holds a QPointer
    // and stops if the sheet is gone.
    QPointer<PlayerFile> self(this);
    Net::instance().when_connected([self] {
        if (!self) return;
        Net& net = Net::instance();
        // An empty progress record is taken to mean there has been no sign-in yet. The board
        // request below still goes out at once; if it is refused, the "me" branch of on_message_
        // sends it again.
        if (net.progress().isEmpty()) net.sign_in();
        if (self->tab_ == QLatin1String("rank")) self->ask_board_();
        if (self->tab_ == QLatin1String("games")) self->history_->ask_newest();
    });
}

// Only sends. The answer comes back through on_message_ and is stored under the scope it names
// itself, so a late answer for a scope the player has since left cannot replace the board on show.
void PlayerFile::ask_board_() {
    Net::instance().send({{"t", "leaderboard"}, {"scope", scope_}});
}

void PlayerFile::set_tab(const QString& tab) {
    if (!TABS.contains(tab)) return;
    tab_ = tab;
    start_tab = tab;
    // A board already held is shown as it is, without a new request. set_scope differs: it asks on
    // each press, and a board held for that scope stays visible until the fresh one arrives.
    if (tab_ == QLatin1String("rank") && !has_board(scope_)) ask_board_();
    // Every visit shows the games played since the last one.
    if (tab_ == QLatin1String("games")) history_->ask_newest();
    redraw_();
}

// An unknown scope changes nothing. Pressing the current scope again works as a refresh, since
// there is no check for an equal value.
void PlayerFile::set_scope(const QString& scope) {
    if (!SCOPES.contains(scope)) return;
    scope_ = scope;
    ask_board_();
    redraw_();
}

void PlayerFile::on_message_(const QJsonObject& m) {
    const QString type = Msg::type(m);
    if (type == QLatin1String("leaderboard")) {
        const QString scope = Msg::str(m, u"scope");
        // Leaves before the redraw below, so an answer with a scope outside SCOPES is neither
        // stored nor drawn.
        if (!SCOPES.contains(scope)) return;
        boards_.insert(scope, m);
    } else if (type == QLatin1String("me")) {
        // A request sent on a fresh connection before its sign-in is refused: ask again once signed in.
        if (tab_ == QLatin1String("rank") && !has_board(scope_)) ask_board_();
    } else if (type != QLatin1String("progress")) {
        return;
    }
    if (isVisible()) redraw_();
    else dirty_ = true;
}

void PlayerFile::showEvent(QShowEvent* event) {
    Sheet::showEvent(event);
    // Catches up with whatever arrived while the sheet was hidden. Several messages in that time
    // cost one rebuild, and redraw_ clears the flag.
    if (dirty_ && built()) redraw_();
}

void PlayerFile::resizeEvent(QResizeEvent* event) {
    Sheet::resizeEvent(event);
    apply_stacking_();
}

void PlayerFile::apply_stacking_() {
    // A resize can arrive before build_ has made the body, and then there is nothing to arrange
    // yet.
    if (!body_) return;
    const bool stack = stacked();
    // Compared before setDirection, since afterwards the old direction is lost.
    const bool changed = stack != (body_->direction() == QBoxLayout::TopToBottom);
    body_->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (stack) {
        left_area_->setMinimumWidth(0);
        left_area_->setMaximumWidth(QWIDGETSIZE_MAX);
        // Stacked, the left part gets two fifths of the height but at least 160: a height of 300
        // gives 120 and so 160, while 700 gives 280. Its contents scroll inside that limit.
        left_area_->setMaximumHeight(std::max(160, height() * 2 / 5));
    } else {
        left_area_->setFixedWidth(left_width_());
        // Lifts the height limit that the stacked layout may have left behind, just as the other
        // branch undoes the fixed width.
        left_area_->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // The contents differ between the two layouts (avatar size, figures per row, number of faces
    // in a game row), so moving the parts is not enough. Plain resizes that do not cross the limit
    // skip this costly step.
    if (changed && redraws_ > 0) redraw_();
}

int PlayerFile::left_width_() const {
    // Two fifths of the sheet, held between the two limits: a width of 800 proposes 320. The
    // content's own minimum then wins if it is larger, so a long word in the figures widens the
    // column instead of being cut.
    const int share = std::clamp(width() * 2 / 5, LEFT_MIN_WIDTH, LEFT_WIDTH);
    const QWidget* content = left_area_->widget();
    return content ? std::max(share, content->minimumSizeHint().width()) : share;
}

// Rebuilds both columns whole and updates no widget in place, so do not keep pointers to their
// contents across a call. takeWidget hands the old content back to the caller, which is why it
// goes to drop_later. Calls before build_ return at once.
void PlayerFile::redraw_() {
    if (!left_area_) return;
    dirty_ = false;
    ++redraws_;
    // Must come before the old content is taken out, because the scroll bar moves then.
    // restore_scroll_ switches recording on again once the place is set.
    recording_ = false;
    drop_later(left_area_->takeWidget());
    set_content_(left_area_, left_column_());
    // Repeated here because left_width_ measures the content, which has just been replaced.
    if (!stacked()) left_area_->setFixedWidth(left_width_());
    // On the first run there is no tab row yet, and drop_later accepts the null.
    drop_later(tabs_);
    tabs_ = tab_row_();
    right_col_->insertWidget(0, tabs_);
    drop_later(tab_area_->takeWidget());
    set_content_(tab_area_, right_content_());
    restore_scroll_();
}

// Puts the bar back where scroll_at_ says this tab was left; a tab without an entry starts at the
// top and needs no waiting.
void PlayerFile::restore_scroll_() {
    const int at = scroll_at_.value(tab_, 0);
    if (at <= 0) {
        tab_area_->verticalScrollBar()->setValue(0);
        recording_ = true;
        return;
    }
    // The content's size settles over two frames: set the place after each, then record again.
    const int round = ++restore_round_;
    QPointer<PlayerFile> self(this);
    ui::AnimationClock::after(this, 0.0, [self, at, round] {
        if (!self || round != self->restore_round_) return;
        // A scroll bar cuts a value to its present range. If the place is 600 and the content so
        // far allows 200, this call yields 200, and the second one reaches 600 once the range has
        // grown. With recording on, the 200 would have been stored as the player's place.
        self->tab_area_->verticalScrollBar()->setValue(at);
        ui::AnimationClock::after(self, 0.0, [self, at, round] {
            if (!self || round != self->restore_round_) return;
            self->tab_area_->verticalScrollBar()->setValue(at);
            self->recording_ = true;
        });
    });
}

// ---- the left column -----------------------------------------------------------------------------

QWidget* PlayerFile::left_column_() {
    Net& net = Net::instance();
    const QJsonObject& p = net.progress();
    QVBoxLayout* col = nullptr;
    QWidget* w = column(8, &col);
    col->setContentsMargins(4, 4, 4, 8);

    // Stacked above the tabs, the identity stands beside a smaller avatar to leave the tabs room.
    const bool compact = stacked();
    ui::Avatar* avatar = UI::my_avatar();
    avatar->setObjectName(QStringLiteral("file_avatar"));
    avatar->setFixedSize(compact ? 64 : 96, compact ? 64 : 96);
    const bool layered = !Progression::frame_layers(Wear::worn_frame(p)).empty();
    // Beside the avatar the texts start at its side; the tag's own direction is fixed, so the side
    // is given outright.
    const Qt::Alignment align =
        compact ? (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter : Qt::AlignCenter;
    // Name, tag and title go into whichever column this points to: the main one, or the narrow one
    // beside the avatar when stacked. The code that adds them is therefore the same for both
    // layouts.
    QVBoxLayout* identity = col;
    if (compact) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(avatar);
        QWidget* who = column(2, &identity);
        row->addWidget(who, 1);
        col->addLayout(row);
    } else {
        if (layered) col->addSpacing(22);
        col->addWidget(avatar, 0, Qt::AlignHCenter);
        if (layered) col->addSpacing(8);
    }

    auto* name = UI::title_label(net.player_name(), 24);
    name->setAlignment(align);
    name->setObjectName(QStringLiteral("file_name"));
    identity->addWidget(name);
    // Without a positive tag the line is left out, so no "#0" is shown.
    if (net.my_tag() > 0) {
        auto* tag = small_ltr(QStringLiteral("ID  #%1").arg(net.my_tag()), 13);
        tag->setAlignment(align);
        tag->setObjectName(QStringLiteral("file_tag"));
        identity->addWidget(tag);
    }
    auto* title = UI::hand_label(Progression::title_name(Wear::worn_title(p)), 20);
    title->setAlignment(align);
    title->setObjectName(QStringLiteral("file_title"));
    identity->addWidget(title);

    // A record without a level reads as level 1.
    auto* level = UI::label(text_n(QStringLiteral("level_n"), {Msg::integer(p, u"level", 1)}), 15, UI::TEXT);
    level->setObjectName(QStringLiteral("file_level"));
    col->addWidget(level);
    const FileBar xp = FileBar::xp(p);
    auto* xp_bar = new FillBar(xp.fraction, QColor(0xcf, 0xa6, 0x46), 12);
    xp_bar->setObjectName(QStringLiteral("xp_bar"));
    col->addWidget(xp_bar);
    auto* xp_text = small_ltr(xp.text);
    xp_text->setObjectName(QStringLiteral("xp_text"));
    col->addWidget(xp_text);

    const int rank = int(Msg::integer(p, u"rank"));
    auto* rank_row = new QHBoxLayout;
    rank_row->setSpacing(8);
    rank_row->addWidget(new ui::RankEmblem(rank, 34), 0, Qt::AlignTop);
    QVBoxLayout* rank_col = nullptr;
    QWidget* rank_box = column(3, &rank_col);
    auto* rank_name = UI::label(Progression::rank_name(rank), 15, rank_name_color(rank));
    rank_name->setObjectName(QStringLiteral("file_rank"));
    rank_col->addWidget(rank_name);
    rank_col->addWidget(rank_bar(p, 8));
    rank_row->addWidget(rank_box, 1);
    col->addLayout(rank_row);

    struct Stat {
        const char* key;
        QString value;
        const char* glyph;
    };
    const QJsonObject stats = Msg::object(p, u"stats");
    // A figure missing from the stats reads as 0, so an empty record still fills the whole grid.
    // The rating below has its own default of 1000.
    auto count = [&stats](const char16_t* k) { return QString::number(Msg::integer(stats, k, 0)); };
    const QList<Stat> stat_list = {
        {"stat_matches", count(u"matches"), "ballot"},
        {"stat_wins", count(u"wins"), "crown"},
        {"stat_losses", count(u"losses"), "x"},
        {"stat_win_rate", Progression::win_rate(stats), "chart"},
        {"stat_rp", QString::number(Msg::integer(p, u"rp", 1000)), "rank"},
        {"stat_best_streak", count(u"best_streak"), "flame"},
    };
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    for (int i = 0; i < stat_list.size(); ++i) {
        const Stat& s = stat_list[i];
        auto* box = new ui::DecoFrame(8, 0.6);
        box->setObjectName(QStringLiteral("stat_") + QString::fromLatin1(s.key).mid(5));
        auto* box_col = new QVBoxLayout(box);
        box_col->setContentsMargins(8, 6, 8, 6);
        box_col->setSpacing(2);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        auto* glyph = new ui::Glyph(QString::fromLatin1(s.glyph), 16);
        glyph->set_color(UI::ACCENT_SOFT);
        top->addWidget(glyph);
        auto* value = small_ltr(s.value, 16, UI::TEXT);
        value->setObjectName(QStringLiteral("value"));
        top->addWidget(value);
        top->addStretch();
        box_col->addLayout(top);
        auto* label = UI::label(text(QString::fromLatin1(s.key)), 11, UI::MUTED);
        // The cast relies on UI::label returning a WrapLabel. Whole words raise the content's
        // minimum width, which left_width_ then reads.
        static_cast<ui::WrapLabel*>(label)->set_whole_words(true); // the column widens instead
        box_col->addWidget(label);
        const int per_row = compact ? 3 : 2;
        // Fills row by row. The fifth figure (i = 4) stands in row 2, column 0 with two per row,
        // and in row 1, column 1 with three.
        grid->addWidget(box, i / per_row, i % per_row);
    }
    col->addLayout(grid);

    auto* edit = UI::icon_button(QStringLiteral("pen"), text(QStringLiteral("edit_profile")), QStringLiteral("ghost"), 16);
    edit->setObjectName(QStringLiteral("edit_profile"));
    QPointer<PlayerFile> self(this);
    connect(edit, &QPushButton::clicked, this, [self] {
        if (!self) return;
        // The search for the shell starts from this sheet, so it is done before the sheet closes.
        // After that the handler uses only the local pointer.
        ShellAccess* shell = ShellAccess::find(self);
        self->close_overlay();
        if (shell) shell->show_profile();
    });
    col->addWidget(edit);
    col->addStretch();
    return w;
}

// ---- the right column ----------------------------------------------------------------------------

QWidget* PlayerFile::tab_row_() {
    // Five tabs with their names: one row where they fit, else rows of three or two.
    QList<QWidget*> buttons;
    const QStringList glyphs = {QStringLiteral("rank"), QStringLiteral("medal"), QStringLiteral("frame"),
                                QStringLiteral("quill"), QStringLiteral("ballot")};
    for (int i = 0; i < TABS.size(); ++i) {
        const QString tab = TABS[i];
        auto* b = small_icon_button(glyphs[i], text(QStringLiteral("tab_") + tab), tab == tab_, 14);
        b->setObjectName(QStringLiteral("tab_") + tab);
        // set_tab rebuilds the tab row, and with it the very button whose click is being handled.
        // That works because redraw_ frees the old row later, not on the spot.
        connect(b, &QPushButton::clicked, this, [this, tab] { set_tab(tab); });
        buttons << b;
    }
    return new ui::FlowGrid(buttons, {5, 3, 2});
}

QWidget* PlayerFile::right_content_() {
    // The rank tab is the fallback for a name without a branch of its own. The tab is rebuilt on
    // each call, so nothing in it is remembered except what lives in the members.
    QWidget* content = tab_ == QLatin1String("achievements") ? achievements_tab_()
                       : tab_ == QLatin1String("frames")     ? frames_tab_()
                       : tab_ == QLatin1String("titles")     ? titles_tab_()
                       : tab_ == QLatin1String("games")      ? games_tab_()
                                                             : rank_tab_();
    // These are the widget's own margins. They add to the layout's, which column sets to 0, so the
    // five tabs share one inset.
    content->setContentsMargins(4, 4, 4, 8);
    return content;
}

QWidget* PlayerFile::rank_tab_() {
    const QJsonObject& p = Net::instance().progress();
    const int rank = int(Msg::integer(p, u"rank"));
    // If the record has no best rank, the present one stands in, so the ladder below is lit up to
    // where the player is.
    const int best = int(Msg::integer(p, u"best_rank", rank));
    QVBoxLayout* col = nullptr;
    QWidget* w = column(10, &col);

    auto* head = new RarityCard(rank >= Progression::LEGENDARY_RANK ? QStringLiteral("legendary") : QStringLiteral("common"),
                                true);
    head->setObjectName(QStringLiteral("rank_head"));
    auto* head_row = new QBoxLayout(QBoxLayout::LeftToRight, head);
    // In a narrow column the emblem stands above the facts, which keep the card's whole width.
    head->installEventFilter(new StackWhenNarrow(head_row, RANK_HEAD_SIDE_BY_SIDE, head));
    head_row->setContentsMargins(14, 12, 14, 12);
    head_row->setSpacing(12);
    head_row->addWidget(new ui::RankEmblem(rank, 70), 0, Qt::AlignTop);
    QVBoxLayout* facts = nullptr;
    QWidget* facts_w = column(4, &facts);
    facts->addWidget(UI::title_label(Progression::rank_name(rank), 22, rank_name_color(rank)));
    facts->addWidget(rank_bar(p, 10));
    auto* season = UI::label(text_n(QStringLiteral("season_n"), {season_of(p)}) + QStringLiteral("   ·   ") +
                                 text_n(QStringLiteral("best_rank"), {Progression::rank_name(best)}),
                             12, UI::MUTED);
    season->setObjectName(QStringLiteral("season_line"));
    facts->addWidget(season);
    auto* games = UI::label(text_n(QStringLiteral("season_games_n"), {Msg::integer(p, u"season_games"), 10}), 13);
    games->setObjectName(QStringLiteral("season_games"));
    facts->addWidget(games);
    facts->addWidget(UI::label(text(QStringLiteral("ranked_rules")), 11, UI::MUTED));
    head_row->addWidget(facts_w, 1);
    col->addWidget(head);

    // Each step of the ladder is as wide as the longest word of a rank's name, so no name is split.
    QList<QWidget*> steps;
    // The floor is 44 pixels. Each word's width is rounded up and given 4 more: a word of 51.3
    // becomes 52 + 4 = 56, and the widest word sets the width for all steps.
    int step_width = 44;
    for (int i = 0; i < Progression::RANK_COUNT; ++i) {
        QVBoxLayout* cell = nullptr;
        QWidget* cell_w = column(2, &cell);
        auto* emblem = new ui::RankEmblem(i, 34);
        // Ranks up to and including the best one stay lit. With a best rank of 3, steps 0 to 3 are
        // bright and 4 onward dim, even if the present rank is lower.
        emblem->set_dim(i > best);
        cell->addWidget(emblem, 0, Qt::AlignHCenter);
        auto* name = UI::label(Progression::rank_name(i), 11, i <= best ? UI::TEXT : UI::MUTED, true);
        cell->addWidget(name);
        for (const QString& word : name->text().split(QLatin1Char(' ')))
            step_width = std::max(step_width, int(std::ceil(QFontMetricsF(name->font()).horizontalAdvance(word))) + 4);
        // The start rating is read by rank index, so the RANKS table must have an entry for each
        // index below RANK_COUNT, in the same order.
        auto* from = small_ltr(QString::number(catalogue::RANKS[std::size_t(i)].start_rp), 10, UI::MUTED);
        from->setAlignment(Qt::AlignCenter);
        cell->addWidget(from);
        steps << cell_w;
    }
    col->addWidget(new ui::FlowGrid(steps, {6, 4, 3, 2}, step_width));

    col->addWidget(UI::title_label(text(QStringLiteral("leaderboard")), 18));
    QList<QWidget*> scopes;
    // Read by the same index as SCOPES, so the two lists must keep the same order and length.
    const QStringList glyphs = {QStringLiteral("globe"), QStringLiteral("clock"), QStringLiteral("flag"),
                                QStringLiteral("friends")};
    for (int i = 0; i < SCOPES.size(); ++i) {
        const QString scope = SCOPES[i];
        auto* b = small_icon_button(glyphs[i], text(QStringLiteral("board_") + scope), scope == scope_, 13);
        b->setObjectName(QStringLiteral("board_") + scope);
        connect(b, &QPushButton::clicked, this, [this, scope] { set_scope(scope); });
        scopes << b;
    }
    col->addWidget(new ui::FlowGrid(scopes, {4, 2}));
    col->addWidget(board_());
    col->addStretch();
    return w;
}

namespace {

// Serves both the list and the player's own line under it. own changes only the fill and the
// object name; the contents are built the same way for either.
QWidget* board_row(const QJsonObject& row, int place, bool own) {
    auto* card = new ui::DecoFrame(8, 0.4);
    card->set_fill(own ? QColor(0xf3, 0xe3, 0xb5) : UI::CARD);
    card->setObjectName(own ? QStringLiteral("board_own_row") : QStringLiteral("board_row"));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(10, 6, 10, 6);
    line->setSpacing(8);
    // Places 1 to 3 get the accent colour. The lower bound keeps a place of 0 or less out of it.
    auto* at = small_ltr(QStringLiteral("#%1").arg(place), 15, place >= 1 && place <= 3 ? UI::ACCENT : UI::SILVER);
    at->setObjectName(QStringLiteral("place"));
    at->setMinimumWidth(38);
    line->addWidget(at);
    ui::Avatar* avatar = UI::avatar(Msg::str(row, u"name"), false, Msg::str(row, u"gender"), Msg::str(row, u"id"));
    avatar->set_photo(Msg::str(row, u"id"), Msg::str(row, u"photo"));
    avatar->set_frame_id(Msg::str(row, u"frame"));
    avatar->set_level(0);
    avatar->setFixedSize(42, 42);
    line->addWidget(avatar);
    QVBoxLayout* who = nullptr;
    QWidget* who_w = column(1, &who);
    QLabel* name = UI::short_name(Msg::str(row, u"name"), 15, UI::TEXT, 160);
    name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    who->addWidget(name);
    // A player who wears no title gets no empty line here.
    if (const QString title = Msg::str(row, u"title"); !title.isEmpty())
        who->addWidget(UI::hand_label(Progression::title_name(title), 14));
    who->addWidget(small_ltr(board_facts(row), 11, UI::MUTED));
    line->addWidget(who_w, 1);
    line->addWidget(new ui::RankEmblem(int(Msg::integer(row, u"rank")), 28));
    auto* rp = small_ltr(QStringLiteral("%1 RP").arg(Msg::integer(row, u"rp")), 13, UI::TEXT);
    line->addWidget(rp);
    return card;
}

} // namespace

// Draws one of three states: no answer yet for this scope, an answer without rows, or the rows.
// BoardPlan decides what stands in the list and what stands under it for the player; this method
// only lays that out.
QWidget* PlayerFile::board_() {
    QVBoxLayout* col = nullptr;
    QWidget* w = column(6, &col);
    w->setObjectName(QStringLiteral("board"));
    if (!has_board(scope_)) {
        auto* loading = UI::label(text(QStringLiteral("loading")), 14, UI::MUTED);
        loading->setObjectName(QStringLiteral("board_loading"));
        col->addWidget(loading);
        return w;
    }
    const QString account = Net::instance().account();
    const BoardPlan plan = BoardPlan::of(board(scope_), account);
    if (plan.empty) {
        auto* empty = UI::label(text(QStringLiteral("board_empty")), 14, UI::MUTED);
        empty->setObjectName(QStringLiteral("board_empty"));
        col->addWidget(empty);
    }
    // The place shown is the position in the plan's list, counted from 1, and is not read from the
    // row. The plan's order therefore decides the numbers.
    int place = 0;
    for (const QJsonValue& v : plan.rows) {
        const QJsonObject row = v.toObject();
        col->addWidget(board_row(row, ++place, Msg::str(row, u"id") == account));
    }
    // An empty board does not return early above, so the note about playing ranked can still
    // follow the "empty" text when the plan asks for it.
    if (plan.own == BoardPlan::Own::nothing) return w;
    col->addWidget(new ui::Divider(170), 0, Qt::AlignHCenter);
    if (plan.own == BoardPlan::Own::row) {
        col->addWidget(board_row(plan.me, plan.own_place, true));
    } else {
        auto* play = UI::label(text(QStringLiteral("board_play_ranked")), 13, UI::MUTED);
        play->setObjectName(QStringLiteral("board_play_ranked"));
        col->addWidget(play);
    }
    return w;
}

// Walks the whole achievement table once per category, so cards follow the order of CATEGORIES
// and, within one, the order of ACHIEVEMENTS. An achievement whose category is not listed there
// does not appear.
QWidget* PlayerFile::achievements_tab_() {
    const QJsonObject& p = Net::instance().progress();
    QVBoxLayout* col = nullptr;
    QWidget* w = column(8, &col);
    for (std::string_view category : catalogue::CATEGORIES) {
        col->addWidget(UI::title_label(text(QStringLiteral("cat_") + from_std(category)), 17));
        QList<QWidget*> cards;
        for (const catalogue::Achievement& a : catalogue::ACHIEVEMENTS) {
            if (a.category != category) continue;
            const QString id = from_std(a.id);
            const AchievementCard facts = AchievementCard::of(a, p);
            auto* card = new RarityCard(from_std(a.rarity), facts.earned);
            card->setObjectName(QStringLiteral("ach_") + id);
            auto* row = new QHBoxLayout(card);
            row->setContentsMargins(10, 8, 10, 8);
            row->setSpacing(8);
            // A hidden achievement gets a null picture on purpose: Medal then draws the plain disc
            // with the glyph from facts, and the real art is not given away.
            const QPixmap art = facts.hidden ? QPixmap() : Progression::ach_art(id);
            // A picture gets a box of 57.5 by 50.6, which Medal rounds to 58 by 51; the drawn disc
            // of 46 takes 50 by 50. Dimming affects pictures only, so a drawn medal shows that it
            // is not earned through the grey look.
            auto* medal = new Medal(art, QSizeF(46 * 1.25, 46 * 1.1), facts.glyph, 46, Medal::file_look(facts.earned),
                                    !facts.earned);
            medal->setObjectName(QStringLiteral("medal"));
            row->addWidget(medal, 0, Qt::AlignTop);
            QVBoxLayout* texts = nullptr;
            QWidget* texts_w = column(2, &texts);
            auto* name = UI::label(facts.name, 14, facts.earned ? UI::TEXT : UI::SILVER);
            name->setObjectName(QStringLiteral("name"));
            texts->addWidget(name);
            auto* desc = UI::label(facts.description, 11, UI::MUTED);
            desc->setObjectName(QStringLiteral("desc"));
            texts->addWidget(desc);
            auto* foot = new QHBoxLayout;
            foot->addWidget(rarity_tag(from_std(a.rarity)));
            foot->addStretch();
            // The foot shows "earned", or the progress, or nothing more than the rarity when the
            // achievement is still hidden.
            if (facts.earned) {
                auto* earned = UI::label(text(QStringLiteral("earned")), 12, UI::TALKING);
                earned->setObjectName(QStringLiteral("earned"));
                foot->addWidget(earned);
            } else if (!facts.hidden) {
                auto* progress = small_ltr(facts.progress);
                progress->setObjectName(QStringLiteral("progress"));
                foot->addWidget(progress);
            }
            texts->addLayout(foot);
            row->addWidget(texts_w, 1);
            cards << card;
        }
        col->addWidget(new ui::FlowGrid(cards, {2, 1}, ACHIEVEMENT_CARD_WIDTH, 8));
    }
    return w;
}

QWidget* PlayerFile::frames_tab_() {
    const QJsonObject& p = Net::instance().progress();
    const QString worn = Wear::worn_frame(p);
    QVBoxLayout* col = nullptr;
    QWidget* w = column(8, &col);
    // Counts the frames in the record against the catalogue. The "none" card added below belongs
    // to neither number, so there is one more card than the total says.
    auto* count = UI::label(text_n(QStringLiteral("collection_n"),
                                   {Msg::strings(p, u"frames").size(), int(catalogue::FRAMES.size())}),
                            14, UI::SILVER);
    count->setObjectName(QStringLiteral("collection_count"));
    col->addWidget(count);
    QList<QWidget*> cards;
    int card_width = FRAME_CARD_WIDTH;
    // The list starts with an empty id, which stands for wearing no frame. It gets the key "none"
    // for texts and object names and shows no rarity tag, but otherwise goes through the same
    // loop.
    QStringList ids{QString()};
    for (const catalogue::Frame& f : catalogue::FRAMES)
        ids << from_std(f.id);
    for (int i = 0; i < ids.size(); ++i) {
        const QString id = ids[i];
        const QString key = id.isEmpty() ? QStringLiteral("none") : id;
        const bool owned = Wear::owns_frame(p, id);
        const QString rarity = id.isEmpty() ? QStringLiteral("common") : Progression::rarity_of(QStringLiteral("frame"), id);
        auto* card = new RarityCard(rarity, owned);
        card->setObjectName(QStringLiteral("frame_card_") + key);
        auto* cell = new QVBoxLayout(card);
        cell->setContentsMargins(8, 8, 8, 8);
        cell->setSpacing(4);
        auto* look = new QPushButton;
        look->setObjectName(QStringLiteral("frame_look_") + key);
        look->setFixedSize(84, 84);
        look->setFlat(true);
        look->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        ui::Avatar* avatar = UI::my_avatar();
        avatar->setParent(look);
        avatar->set_frame_id(id);
        avatar->set_level(0);
        // Leaves 6 pixels on each side: 6 + 72 + 6 = 84, the button's side. No layout holds the
        // avatar, so a change to one size needs a change to the other.
        avatar->setGeometry(6, 6, 72, 72);
        // The avatar covers most of the button, so it must let the mouse through for the button to
        // get its clicks.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (!owned) ui::TransformEffect::of(avatar)->set_opacity(0.45);
        // The preview opens for frames the player does not own as well; owning one only decides
        // between the wear button and the rule text. The id is captured by value, since the loop's
        // variable is gone when the click comes.
        connect(look, &QPushButton::clicked, this, [this, id] { FramePreview::open_over(id, this); });
        cell->addWidget(look, 0, Qt::AlignHCenter);
        auto* name = UI::label(text(QStringLiteral("frame_") + key), 13, UI::TEXT, true);
        name->setObjectName(QStringLiteral("frame_name"));
        cell->addWidget(name);
        if (!id.isEmpty()) cell->addWidget(rarity_tag(rarity), 0, Qt::AlignHCenter);
        if (owned) {
            auto* wear = wear_button(id == worn, QStringLiteral("wear_frame_") + key);
            // The click changes nothing on the page by itself. The buttons are drawn anew when a
            // "progress" message reaches on_message_.
            connect(wear, &QPushButton::clicked, this, [id] { Wear::wear_frame(id); });
            cell->addWidget(wear, 0, Qt::AlignHCenter);
        } else {
            auto* rule = UI::label(Progression::rule_text(Progression::frame(id)->rule), 11, UI::MUTED, true);
            rule->setObjectName(QStringLiteral("rule"));
            cell->addWidget(rule);
        }
        cell->addStretch();
        cards << card;
    }
    // A card is as wide as the longest word of a frame's name, so no name is split.
    for (const QWidget* card : cards)
        if (const auto* name = card->findChild<QLabel*>(QStringLiteral("frame_name")))
            for (const QString& word : name->text().split(QLatin1Char(' ')))
                card_width = std::max(card_width, int(std::ceil(QFontMetricsF(name->font()).horizontalAdvance(word))) + 32);
    col->addWidget(new ui::FlowGrid(cards, {3, 2}, card_width, 8));
    return w;
}

// Follows the frames tab, with an empty id first for "no title" and a count that leaves it out,
// but sets one card per line, since a title is only text and needs no preview.
QWidget* PlayerFile::titles_tab_() {
    const QJsonObject& p = Net::instance().progress();
    const QString worn = Wear::worn_title(p);
    QVBoxLayout* col = nullptr;
    QWidget* w = column(8, &col);
    auto* count = UI::label(text_n(QStringLiteral("collection_n"),
                                   {Msg::strings(p, u"titles").size(), int(catalogue::TITLES.size())}),
                            14, UI::SILVER);
    count->setObjectName(QStringLiteral("collection_count"));
    col->addWidget(count);
    QStringList ids{QString()};
    for (const catalogue::Title& t : catalogue::TITLES)
        ids << from_std(t.id);
    for (const QString& id : ids) {
        const QString key = id.isEmpty() ? QStringLiteral("none") : id;
        const bool owned = Wear::owns_title(p, id);
        const QString rarity = id.isEmpty() ? QStringLiteral("common") : Progression::rarity_of(QStringLiteral("title"), id);
        auto* card = new RarityCard(rarity, owned);
        card->setObjectName(QStringLiteral("title_card_") + key);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(10);
        QVBoxLayout* texts = nullptr;
        QWidget* texts_w = column(2, &texts);
        // An empty id has its own text, because title_name is asked here only for titles from the
        // catalogue.
        auto* name = UI::hand_label(id.isEmpty() ? text(QStringLiteral("title_none")) : Progression::title_name(id), 20,
                                    owned ? UI::HAND_INK : UI::MUTED);
        texts->addWidget(name);
        if (!id.isEmpty()) texts->addWidget(rarity_tag(rarity));
        if (!owned) {
            const catalogue::Title* t = catalogue::find_title(id.toStdString());
            auto* rule = UI::label(Progression::rule_text(t->rule), 11, UI::MUTED);
            rule->setObjectName(QStringLiteral("rule"));
            texts->addWidget(rule);
        }
        row->addWidget(texts_w, 1);
        if (owned) {
            auto* wear = wear_button(id == worn, QStringLiteral("wear_title_") + key);
            connect(wear, &QPushButton::clicked, this, [id] { Wear::wear_title(id); });
            row->addWidget(wear, 0, Qt::AlignVCenter);
        }
        col->addWidget(card);
    }
    return w;
}

QWidget* PlayerFile::games_tab_() {
    QVBoxLayout* col = nullptr;
    QWidget* w = column(8, &col);
    const QJsonArray& games = history_->games();
    if (games.isEmpty()) {
        // "No games" is said only when a request has been made and none is running. Before the
        // first request the list is empty too, and that counts as still loading.
        const bool waiting = history_->loading() || !history_->asked();
        auto* note = UI::label(text(waiting ? QStringLiteral("loading") : QStringLiteral("games_empty")), 14, UI::MUTED);
        note->setObjectName(waiting ? QStringLiteral("games_loading") : QStringLiteral("games_empty"));
        col->addWidget(note);
        return w;
    }
    for (const QJsonValue& game : games)
        col->addWidget(game_row_(game.toObject()));
    if (history_->more()) {
        auto* older = UI::button(text(history_->loading() ? QStringLiteral("loading") : QStringLiteral("games_older")),
                                 QStringLiteral("ghost"));
        older->setObjectName(QStringLiteral("games_older"));
        // While a request runs the button shows "loading" and cannot be pressed, so a second press
        // does not ask again. The redraw on GameHistory::changed brings it up to date.
        older->setEnabled(!history_->loading());
        connect(older, &QPushButton::clicked, history_, &GameHistory::ask_older);
        col->addWidget(older, 0, Qt::AlignHCenter);
    }
    return w;
}

// Draws one entry of the history. A watched game has no role or result of the player's own, so it
// shows a lens and the winning side; a played one shows the player's role and whether it was won.
QWidget* PlayerFile::game_row_(const QJsonObject& game) {
    const bool won = Msg::flag(game, u"won");
    const bool watched = Msg::flag(game, u"watched"); // followed from outside the table: no seat of one's own
    auto* card = new RarityCard(QStringLiteral("common"), true);
    card->setObjectName(QStringLiteral("game_row"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    const QString role = Msg::str(game, u"role", QStringLiteral("citizen"));
    auto* role_icon = new ui::Glyph(watched ? QStringLiteral("lens") : ui::Glyph::for_role(role), 34);
    role_icon->set_color(watched ? UI::SILVER : ui::RoleCard::color_of(role));
    role_icon->setObjectName(QStringLiteral("game_role"));
    row->addWidget(role_icon, 0, Qt::AlignTop);

    QVBoxLayout* texts = nullptr;
    QWidget* texts_w = column(3, &texts);
    // Any winner other than "town" is shown as a mafia win, including a missing value.
    const QString winner = text(Msg::str(game, u"winner") == QLatin1String("town") ? QStringLiteral("win_town")
                                                                                  : QStringLiteral("win_mafia"));
    auto* outcome = watched ? UI::label(text(QStringLiteral("game_watched")) + QStringLiteral("  ·  ") + winner, 15, UI::SILVER)
                            : UI::label(text(won ? QStringLiteral("game_won") : QStringLiteral("game_lost")) +
                                            QStringLiteral("  ·  ") + text(QStringLiteral("role_") + role),
                                        15, won ? UI::TALKING : UI::CRIMSON);
    outcome->setObjectName(QStringLiteral("game_outcome"));
    texts->addWidget(outcome);
    const QLocale locale(Loc::instance().lang());
    // The date is read as milliseconds since the epoch and shown in local time, written in the
    // style of the language chosen in the app and not that of the system.
    QString facts = locale.toString(QDateTime::fromMSecsSinceEpoch(Msg::integer(game, u"date")), QLocale::ShortFormat) +
                    QStringLiteral("  ·  ") + text_n(QStringLiteral("game_room_n"), {Msg::str(game, u"code")}) +
                    QStringLiteral("  ·  ") + text_n(QStringLiteral("game_players_n"), {Msg::integer(game, u"seats")});
    if (Msg::flag(game, u"bots")) facts += QStringLiteral("  ·  ") + text(QStringLiteral("game_practice"));
    auto* facts_label = UI::label(facts, 11, UI::MUTED);
    facts_label->setObjectName(QStringLiteral("game_facts"));
    texts->addWidget(facts_label);
    // The table's faces, as many as fit a row: the story shows them all.
    auto* faces = new QHBoxLayout;
    faces->setSpacing(2);
    const QJsonArray players = Msg::list(game, u"players");
    // Six faces when stacked, otherwise ten, with the rest as a number: twelve players side by
    // side give ten faces and "+2". Crossing the stacking limit rebuilds the tab, so the count
    // follows the layout.
    const int shown = std::min<int>(int(players.size()), stacked() ? 6 : 10);
    for (int i = 0; i < shown; ++i) {
        // toObject gives a copy, so the "alive" value added next does not change the stored
        // history. It carries the "survived" flag to the avatar under that other name.
        QJsonObject entry = players[i].toObject();
        entry.insert(QStringLiteral("alive"), Msg::flag(entry, u"survived"));
        ui::Avatar* face = UI::player_avatar(entry);
        face->setFixedSize(24, 24);
        faces->addWidget(face);
    }
    if (players.size() > shown) faces->addWidget(small_ltr(QStringLiteral("+%1").arg(players.size() - shown), 11));
    faces->addStretch();
    texts->addLayout(faces);
    row->addWidget(texts_w, 1);

    auto* open = UI::button(text(QStringLiteral("see_story")), QStringLiteral("ghost"));
    open->setObjectName(QStringLiteral("game_open"));
    // Read out before the handler is made, because game is a reference that need not outlive this
    // call, while the click can come much later.
    const qint64 id = Msg::integer(game, u"id");
    connect(open, &QPushButton::clicked, this, [this, id] { GameStorySheet::open_over(id, this); });
    row->addWidget(open, 0, Qt::AlignVCenter);
    return card;
}

} // namespace gt
