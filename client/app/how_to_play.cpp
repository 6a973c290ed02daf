/*
 * Lays out the rules as a fixed title, a scrolling body and a closing button. The body is put
 * together by small helpers: headings with a diamond mark, plain paragraphs, and entries that pair
 * a glyph with a name and a text. Role and phase entries derive their string keys from one short
 * word, so adding one to a list also needs its strings and its glyph.
 */
#include "app/how_to_play.h"

#include "loc/strings.h"
#include "loc/text.h"
#include "ui/button.h"
#include "ui/deco.h"
#include "ui/glyph.h"
#include "ui/ui.h"
#include "ui/wrap_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using gt::text;
using gt::ui::UI;

namespace {

// The small accent diamond before a heading.
class HeadingMark : public QWidget {
public:
    HeadingMark() {
        setFixedSize(12, 12);
        // The mark is decoration only and lets presses through to the row behind it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        gt::ui::Deco::diamond(p, QPointF(6, 6), 5, UI::ACCENT);
    }
};

QLabel* paragraph(const QString& body, const QColor& color = UI::SILVER) {
    return UI::label(body, 15, color);
}

QWidget* heading(const QString& key) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    row->addWidget(new HeadingMark, 0, Qt::AlignVCenter);
    QLabel* l = UI::label(text(key), 16, UI::ACCENT);
    row->addWidget(l, 1, Qt::AlignVCenter);
    return w;
}

// One row with the glyph at the top left and the name over its text at the right. A null
// glyph_color leaves the glyph the colour it was made with. The object name comes from the text
// key, so "how_mafia" gives "entry_how_mafia".
QWidget* entry(const QString& glyph, const QColor* glyph_color, const QString& name_key,
               const QString& text_key) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("entry_") + text_key);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* g = new gt::ui::Glyph(glyph, 36);
    g->setFixedSize(36, 36);
    if (glyph_color) g->set_color(*glyph_color);
    row->addWidget(g, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(UI::label(text(name_key), 15, UI::ACCENT_SOFT));
    col->addWidget(paragraph(text(text_key)));
    row->addLayout(col, 1);
    return w;
}

QWidget* rules_body() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 4, 0);
    col->setSpacing(10);
    col->addWidget(heading(QStringLiteral("how_goal_t")));
    col->addWidget(paragraph(text(QStringLiteral("how_goal"))));
    col->addWidget(paragraph(text(QStringLiteral("how_setup")), UI::MUTED));

    col->addWidget(heading(QStringLiteral("how_roles_t")));
    // Each word feeds three lookups: "doctor" picks the glyph through for_role, the name from
    // "role_doctor" and the text from "how_doctor".
    for (const char* role : {"mafia", "detective", "doctor", "citizen"}) {
        const QString r = QString::fromLatin1(role);
        // Points at a static constant, so the address stays valid; the other roles pass null and
        // keep the glyph's default colour.
        const QColor* color = r == QLatin1String("mafia") ? &HowToPlay::MAFIA_GLYPH : nullptr;
        col->addWidget(entry(gt::ui::Glyph::for_role(r), color, QStringLiteral("role_") + r,
                             QStringLiteral("how_") + r));
    }

    col->addWidget(heading(QStringLiteral("how_phases_t")));
    // Phases follow the same pattern with the "phase_" prefix: "night" reads "phase_night" and
    // "how_night".
    for (const char* phase : {"night", "day", "vote"}) {
        const QString ph = QString::fromLatin1(phase);
        col->addWidget(entry(gt::ui::Glyph::for_phase(ph), nullptr, QStringLiteral("phase_") + ph,
                             QStringLiteral("how_") + ph));
    }

    col->addWidget(heading(QStringLiteral("how_win_t")));
    col->addWidget(paragraph(text(QStringLiteral("how_win"))));
    col->addWidget(heading(QStringLiteral("how_voice_t")));
    col->addWidget(paragraph(text(QStringLiteral("how_voice"))));
    // Takes up spare height at the bottom, so on a tall screen the sections stay packed at the top
    // instead of spreading apart.
    col->addStretch(1);
    return body;
}

} // namespace

HowToPlay::HowToPlay(QWidget* parent)
    : PopupDialog(18, QMargins(16, 36, 16, 36), false, parent) {
    setObjectName(QStringLiteral("how_to_play"));
    col()->setSpacing(12);
    col()->addWidget(UI::ornament_title(text(QStringLiteral("how_title")), 24));
    body_ = UI::scroll(rules_body());
    body_->setObjectName(QStringLiteral("how_body"));
    // The stretch of 1 gives the body the height left over by the title and the button, which
    // therefore stay in view while the rules scroll.
    col()->addWidget(body_, 1);
    gt::ui::KitButton* got_it = UI::button(text(QStringLiteral("got_it")), QStringLiteral("primary"));
    got_it->setObjectName(QStringLiteral("got_it"));
    connect(got_it, &QPushButton::clicked, this, [this] { remove(); });
    col()->addWidget(got_it);
}

// Makes the dialog without a parent, lets open_in place it over the screen, and returns it so that
// the caller can reach its body.
HowToPlay* HowToPlay::open_over(QWidget* screen) {
    auto* how = new HowToPlay;
    PopupDialog::open_in(screen, how);
    return how;
}
