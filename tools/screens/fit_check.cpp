/*
 * Measures the texts of a window's visible controls and describes in one line each fault that
 * keeps a text from showing whole. reports() hands the controls to check_control(), which picks
 * the tests by widget type and then lets check_placement() climb the parents. The helpers lay the
 * text out again with the control's own font and read no painted pixels, so the window must be
 * shown and laid out first. The constructor loads one language's string table, by which
 * is_interface_text() tells the interface's own texts from those of players. The tables never
 * change afterwards, so one object serves several windows.
 */
#include "fit_check.h"

#include "app/toast.h"
#include "ui/elided_label.h"
#include "ui/text_block.h"
#include "ui/transform_effect.h"
#include "ui/wrap_label.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Less than a unit over is not visible; Qt's own size hints round to whole units.
constexpr double SLACK = 1.0;

QString quoted(const QString& text) {
    QString one_line = text;
    one_line.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    return QLatin1Char('"') + one_line + QLatin1Char('"');
}

// The control and its nearest ancestors of the client's own classes: enough to find the code.
QString where(const QWidget& w) {
    QString out = QString::fromLatin1(w.metaObject()->className());
    int own = 0;
    for (const QWidget* p = w.parentWidget(); p && own < 2; p = p->parentWidget()) {
        const QString name = QString::fromLatin1(p->metaObject()->className());
        // A leading Q marks Qt's own classes, which are passed over without counting. A namespaced
        // name such as gt::ui::WrapLabel starts with g and counts, and the control itself is named
        // whatever its class.
        if (name.startsWith(QLatin1Char('Q'))) continue;
        out += QStringLiteral(" < ") + name;
        ++own;
    }
    return out;
}

double widest_line(const QFont& font, const QString& text) {
    const QFontMetricsF fm(font);
    double w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// Where the letters of a one-line (or few-line) text reach, top and bottom, when it is drawn in
// `box` with that alignment, in the control's coordinates. Each line is as high as the fonts that
// draw it make it (a fallback face for another script may be taller than the control's own).
std::pair<double, double> ink_span(const QFont& font, const QString& text, const QRectF& box, Qt::Alignment align) {
    const QFontMetricsF fm(font);
    // QTextLayout ends a line at a line separator, not at '\n'. The exchange is one character for
    // one, so the positions it reports also hold in the original text.
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    layout.beginLayout();
    double block = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, block));
        block += line.height();
    }
    layout.endLayout();
    // Centred vertically unless the alignment says top or bottom. A block 20 high in a box from 0
    // to 30 starts at 5, with AlignTop at 0 and with AlignBottom at 10.
    double top = box.top() + (box.height() - block) / 2;
    if (align & Qt::AlignTop) top = box.top();
    if (align & Qt::AlignBottom) top = box.bottom() - block;
    // Extremes the wrong way round: if no line has ink they are returned unchanged, and the
    // callers' comparisons then find nothing cut.
    double ink_top = 1e9, ink_bottom = -1e9;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QString piece = text.mid(line.textStart(), line.textLength());
        if (piece.trimmed().isEmpty()) continue;
        const QRectF ink = fm.tightBoundingRect(piece);
        // tightBoundingRect() measures from the baseline, with negative values above it. With top
        // 5 and an ascent of 16 the baseline is 21, so ink from -12 to 4 reaches from 9 to 25.
        const double baseline = top + line.y() + line.ascent();
        ink_top = std::min(ink_top, baseline + ink.top());
        ink_bottom = std::max(ink_bottom, baseline + ink.bottom());
    }
    return {ink_top, ink_bottom};
}

void check_one_line_width(const QWidget& w, const QString& text, double room, const QString& problem, QStringList& out) {
    const double need = widest_line(w.font(), text);
    if (need > room + SLACK)
        out << QStringLiteral("%1 (%2 of %3 wide): %4 [%5]")
                   .arg(problem)
                   .arg(std::ceil(need))
                   .arg(room)
                   .arg(quoted(text), where(w));
}

void check_one_line(const QWidget& w, const QString& text, const QRectF& box, Qt::Alignment align,
                    const QString& wide_problem, QStringList& out) {
    check_one_line_width(w, text, box.width(), wide_problem, out);
    const auto [top, bottom] = ink_span(w.font(), text, box, align);
    // The ink is held against the full height of the control, not its contents box, so letters may
    // reach into the margins. Half a unit is allowed at either end; if both are cut the report
    // names the top.
    if (top < -SLACK / 2 || bottom > w.height() + SLACK / 2)
        out << QStringLiteral("letters cut at the %1 (ink %2 to %3 in %4 high): %5 [%6]")
                   .arg(top < -SLACK / 2 ? QStringLiteral("top") : QStringLiteral("bottom"))
                   .arg(top, 0, 'f', 1)
                   .arg(bottom, 0, 'f', 1)
                   .arg(w.height())
                   .arg(quoted(text), where(w));
}

// A break inside a word: the text was split where no line may break.
QString split_word(const QString& text, const QStringList& lines) {
    // The lines must be consecutive pieces of the text with nothing dropped, because their lengths
    // are added up to positions in it. "Grandmaster" shown as "Grandm" and "aster" is tested at 6,
    // where no line may break, and gives "Grandm / aster". The last line is not tested, since it
    // ends with the text; an empty result means no split.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype at = 0;
    for (int i = 0; i + 1 < lines.size(); ++i) {
        at += lines[i].size();
        breaks.setPosition(at);
        if (!breaks.isAtBoundary()) return lines[i].section(QLatin1Char(' '), -1) + QStringLiteral(" / ") + lines[i + 1].section(QLatin1Char(' '), 0, 0);
    }
    return {};
}

} // namespace

void FitCheck::check_wrapped(const QLabel& l, QStringList& out) const {
    const QRect box = l.contentsRect();
    QStringList lines;
    if (auto* wrap = qobject_cast<const gt::ui::WrapLabel*>(&l)) {
        lines = wrap->lines_at(box.width());
        const QString split = split_word(l.text(), lines);
        const QString word = split.section(QStringLiteral(" / "), 0, 0) + split.section(QStringLiteral(" / "), 1);
        const bool longer_than_line = QFontMetricsF(l.font()).horizontalAdvance(word) > box.width();
        // An interface text may not be split at all. A player's word may, but only if it is too
        // long for a line: in a label 100 wide a split word of 130 passes and one of 80 is
        // reported.
        if (!split.isEmpty() && (is_interface_text(l.text()) || !longer_than_line))
            out << QStringLiteral("word split across lines (%1 wide) \"%2\": %3 [%4]")
                       .arg(box.width())
                       .arg(split, quoted(l.text()), where(l));
    } else {
        // A stock wrapping label breaks between words only: a longer word runs over the side.
        QTextLayout layout(l.text(), l.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            if (line.naturalTextWidth() > box.width() + SLACK)
                out << QStringLiteral("word wider than its label (%1 wide): %2 [%3]")
                           .arg(box.width())
                           .arg(quoted(l.text()), where(l));
            lines << l.text().mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    // The lines' own height, in the fonts that draw them (a fallback face may be taller).
    QTextLayout layout(QString(l.text()).replace(QLatin1Char('\n'), QChar::LineSeparator), l.font());
    QTextOption option;
    // Here a word too long for the line may break, so it is counted with the height of the lines
    // it would fill.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double need = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        need += line.height();
    }
    layout.endLayout();
    if (need > box.height() + SLACK)
        out << QStringLiteral("wrapped text taller than its label (%1 lines, %2 high): %3 [%4]")
                   .arg(lines.size())
                   .arg(box.height())
                   .arg(quoted(l.text()), where(l));
}

namespace {

// The width a line edit gives its text: its contents less the style's padding and Qt's own margin.
double field_room(const QLineEdit& f) {
    QStyleOptionFrame opt;
    opt.initFrom(&f);
    opt.rect = f.rect();
    opt.lineWidth = f.hasFrame() ? f.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &f) : 0;
    QRect r = f.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &f);
    r = r.marginsRemoved(f.textMargins());
    return r.width() - 2 * 2;
}

// A widget at opacity 0 still counts as visible for Qt, so the effects on it and on its ancestors
// are looked at too. Each is judged alone; one below 0.05 is enough.
bool faded_out(const QWidget& w) {
    for (const QWidget* p = &w; p; p = p->parentWidget())
        if (auto* e = qobject_cast<gt::ui::TransformEffect*>(p->graphicsEffect()); e && e->opacity() < 0.05) return true;
    return false;
}

} // namespace

FitCheck::FitCheck(const QString& lang) {
    QFile f(QStringLiteral(":/loc/strings/%1.json").arg(lang));
    // Without the table both collections stay empty, and no text then counts as an interface text.
    if (!f.open(QIODevice::ReadOnly)) return;
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    const QJsonObject table = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QString text = it.value().toString();
        if (!text.contains(placeholder)) {
            interface_texts_.insert(text);
            continue;
        }
        QStringList pieces;
        for (const QString& piece : text.split(placeholder))
            pieces << QRegularExpression::escape(piece);
        // The pattern covers the whole text and wants at least one character for each placeholder:
        // "Round %d" would match "Round 2" but not "Next Round 2". The pieces are escaped, because
        // a full stop or bracket in a text would otherwise act as a pattern.
        filled_texts_ << QRegularExpression(QStringLiteral("\\A") + pieces.join(QStringLiteral(".+")) + QStringLiteral("\\z"));
    }
}

bool FitCheck::is_interface_text(const QString& text) const {
    if (interface_texts_.contains(text)) return true;
    return std::any_of(filled_texts_.begin(), filled_texts_.end(),
                       [&](const QRegularExpression& re) { return re.match(text).hasMatch(); });
}

QStringList FitCheck::reports(QWidget& window) const {
    QStringList out;
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    for (QWidget* w : all)
        if (w->isVisible() && !faded_out(*w)) check_control(*w, out);
    return out;
}

// The first type that matches decides, so the two kinds that are allowed to elide are asked for
// before the plain QLabel. An early return also skips the placement check; that goes for empty
// labels, buttons and fields, for rich text and for widgets of other kinds.
void FitCheck::check_control(QWidget& w, QStringList& out) const {
    QString text;
    if (auto* toast = qobject_cast<Toast*>(&w)) {
        text = toast->text();
        // The width the window can give is its own less the edge on both sides: with an edge of 16
        // in a window 400 wide, a toast from 367 up counts as spanning it and may elide.
        const bool spans_window = toast->width() >= toast->parentWidget()->width() - 2 * Toast::EDGE - SLACK;
        if (toast->shown_text() != text && !spans_window)
            out << QStringLiteral("toast elided with room to spare (%1 of %2 wide): %3")
                       .arg(toast->width())
                       .arg(toast->parentWidget()->width())
                       .arg(quoted(text));
    } else if (auto* elided = qobject_cast<gt::ui::ElidedLabel*>(&w)) {
        text = elided->text();
        if (elided->shown_text() != text && is_interface_text(text))
            out << QStringLiteral("interface text elided (%1 wide): %2 [%3]")
                       .arg(elided->contentsRect().width())
                       .arg(quoted(text), where(w));
        const auto [top, bottom] = ink_span(w.font(), elided->shown_text(), elided->contentsRect(), elided->alignment());
        if (top < -SLACK / 2 || bottom > w.height() + SLACK / 2)
            out << QStringLiteral("letters cut (ink %1 to %2 in %3 high): %4 [%5]")
                       .arg(top, 0, 'f', 1)
                       .arg(bottom, 0, 'f', 1)
                       .arg(w.height())
                       .arg(quoted(text), where(w));
    } else if (auto* label = qobject_cast<QLabel*>(&w)) {
        text = label->text();
        if (text.isEmpty()) return;
        // Markup would be measured as if its tags were letters. AutoText is decided by the same
        // test QLabel uses.
        if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        auto* kit = qobject_cast<gt::ui::WrapLabel*>(label);
        if (kit) {
            // The kit's label draws its block where its letters fit: it needs the block's height.
            const double need = kit->shown_block().height();
            if (need > kit->contentsRect().height() + SLACK)
                out << QStringLiteral("letters cut (%1 high for %2): %3 [%4]")
                           .arg(kit->contentsRect().height())
                           .arg(need)
                           .arg(quoted(text), where(w));
        }
        // The kit's label has had its height tested above, so an unwrapped one needs only the
        // width; a stock label needs the ink test as well.
        if (label->wordWrap())
            check_wrapped(*label, out);
        else if (kit)
            check_one_line_width(w, text, label->contentsRect().width(), QStringLiteral("text wider than its label"), out);
        else
            check_one_line(w, text, label->contentsRect(), label->alignment(), QStringLiteral("text wider than its label"), out);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&w)) {
        text = button->text();
        if (text.isEmpty()) return;
        check_one_line(w, text, button->contentsRect(), Qt::AlignCenter, QStringLiteral("button label clipped"), out);
    } else if (auto* field = qobject_cast<QLineEdit*>(&w)) {
        if (field->echoMode() != QLineEdit::Normal) return;
        text = field->text().isEmpty() ? field->placeholderText() : field->text();
        if (text.isEmpty()) return;
        const double room = field_room(*field);
        const double need = widest_line(field->font(), text);
        if (need > room + SLACK)
            out << QStringLiteral("%1 wider than its field (%2 of %3 wide): %4 [%5]")
                       .arg(field->text().isEmpty() ? QStringLiteral("placeholder") : QStringLiteral("text"))
                       .arg(std::ceil(need))
                       .arg(room)
                       .arg(quoted(text), where(w));
    } else {
        return;
    }
    check_placement(w, text, out);
}

// The rectangle starts as the control's own and is moved by the child's position at each step, so
// it is in the coordinates of the current parent. A label at 350 and 120 wide ends at 470, outside
// a window 400 wide. Only the first parent it sticks out of is reported.
void FitCheck::check_placement(QWidget& w, const QString& text, QStringList& out) const {
    QRectF r(QPointF(0, 0), QSizeF(w.size()));
    const QWidget* child = &w;
    for (const QWidget* parent = w.parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        r.translate(child->pos());
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        const bool viewport = area && area->viewport() == parent;
        const QRectF room = QRectF(parent->rect()).adjusted(-SLACK, -SLACK, SLACK, SLACK);
        const bool inside = viewport ? (r.left() >= room.left() && r.right() <= room.right()) : room.contains(r);
        if (!inside) {
            out << QStringLiteral("outside its %1 (%2,%3 %4x%5 in %6x%7): %8 [%9]")
                       .arg(viewport ? QStringLiteral("scroll area's width") : QStringLiteral("parent"))
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(parent->width())
                       .arg(parent->height())
                       .arg(quoted(text), where(w));
            return;
        }
        // What a scroll area hides above or below is only scrolled away.
        r = r.intersected(QRectF(parent->rect()));
        // Nothing of the control is left in view, so the parents further up have nothing to judge.
        // Otherwise just the visible part is carried on.
        if (r.isEmpty()) return;
    }
}
