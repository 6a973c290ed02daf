// Sentences of a right-to-left interface must read right: the kit lays each paragraph out in the
// interface's direction (not the one its first letter suggests), and the string table sets filled-in
// values as isolates, so numerals, Latin names and marks stay where the sentence puts them. Each case
// is a text as a screen shows it, and the order its pieces must come out on screen, left to right.
#include <QApplication>
#include <QtTest>

#include "loc/strings.h"
#include "ui/text_block.h"
#include "ui/wrap_label.h"

using gt::ui::TextBlock;
using gt::ui::WrapLabel;

namespace {

struct Case {
    const char* what;
    QString text;
    Qt::LayoutDirection direction;
    QStringList left_to_right; // pieces of the text, each found from the start
    int width = 2000;          // the label's width: narrow ones wrap
};

// The pieces' drawn rectangles; a piece found nowhere fails the case.
QList<QRectF> drawn(const TextBlock& block, const QString& text, const QStringList& pieces, QString* missing) {
    QList<QRectF> out;
    for (const QString& piece : pieces) {
        const qsizetype at = text.indexOf(piece);
        if (at < 0) {
            *missing = piece;
            return {};
        }
        out << block.piece_rect(int(at), int(piece.size()));
    }
    return out;
}

} // namespace

class TextDirectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Loc> loc_;

private slots:
    void initTestCase() {
        loc_ = std::make_unique<Loc>();
        loc_->set_lang_silently(QStringLiteral("ar"));
    }

    void mixed_sentences_come_out_in_reading_order() {
        const Loc& loc = *loc_;
        const QString numbered = QStringLiteral("I.\u200e ") + loc.t(QStringLiteral("public_rooms"));
        const QList<Case> cases = {
            {"a tile's numeral stands first, at the right", numbered, Qt::RightToLeft,
             {QStringLiteral("العامة"), QStringLiteral("الغرف"), QStringLiteral("I"), QStringLiteral(".")}},
            {"the number of players stays at the start of its sentence", loc.t(QStringLiteral("how_setup")), Qt::RightToLeft,
             {QStringLiteral("يختار"), QStringLiteral("لاعبين"), QStringLiteral("4")}},
            {"the dots of the deleting line come at its end, the left", loc.t(QStringLiteral("deleting")), Qt::RightToLeft,
             {QStringLiteral("..."), QStringLiteral("الحساب"), QStringLiteral("جارٍ")}},
            {"a Latin name keeps its mark on its own side",
             loc.t(QStringLiteral("invites_you"), {QStringLiteral("Sara!")}), Qt::RightToLeft,
             {QStringLiteral("اللعب"), QStringLiteral("Sara"), QStringLiteral("!"), QStringLiteral("يدعوك")}},
            {"a filled-in number reads as one number before its word",
             loc.t(QStringLiteral("round"), {12}), Qt::RightToLeft, {QStringLiteral("12"), QStringLiteral("الجولة")}},
            {"a row set left to right keeps its order in an Arabic interface", QStringLiteral("ID  #4821"),
             Qt::LeftToRight, {QStringLiteral("ID"), QStringLiteral("#4821")}},
        };
        for (const Case& c : cases) {
            WrapLabel label(c.text);
            label.setLayoutDirection(c.direction);
            label.setWordWrap(false);
            label.resize(c.width, 60);
            const TextBlock& block = label.shown_block();
            QString missing;
            const QList<QRectF> rects = drawn(block, c.text, c.left_to_right, &missing);
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1: no \"%2\" in \"%3\"").arg(c.what, missing, c.text)));
            for (int i = 0; i + 1 < rects.size(); ++i)
                QVERIFY2(rects[i].center().x() < rects[i + 1].center().x(),
                         qPrintable(QStringLiteral("%1: \"%2\" should be left of \"%3\" in \"%4\"")
                                        .arg(c.what, c.left_to_right[i], c.left_to_right[i + 1], c.text)));
        }
    }

    void a_wrapped_caption_keeps_its_numeral_on_the_first_line_at_the_start() {
        const QString caption = QStringLiteral("III.\u200e ") + loc_->t(QStringLiteral("create_new_room"));
        WrapLabel label(caption);
        label.setLayoutDirection(Qt::RightToLeft);
        label.resize(90, 120);
        const TextBlock& block = label.shown_block();
        QVERIFY2(block.lines().size() >= 2, "the caption wraps at this width");
        const QRectF numeral = block.piece_rect(0, 4);
        const QRectF rest = block.piece_rect(5, int(caption.size()) - 5);
        QVERIFY2(numeral.top() <= rest.top() + 1, "the numeral is on the first line");
        QVERIFY2(numeral.right() >= rest.right() - 1, "the numeral is at the right, where the line starts");
    }

    void values_are_isolated_where_they_need_it() {
        Loc& loc = *loc_;
        QCOMPARE(loc.t(QStringLiteral("round"), {3}), QStringLiteral("الجولة \u20683\u2069"));
        loc.set_lang_silently(QStringLiteral("en"));
        QCOMPARE(loc.t(QStringLiteral("round"), {3}), QStringLiteral("Round 3"));
        QCOMPARE(loc.t(QStringLiteral("invites_you"), {QStringLiteral("سارة")}),
                 QStringLiteral("\u2068سارة\u2069 invites you to play"));
        loc.set_lang_silently(QStringLiteral("ar"));
    }
};

QTEST_MAIN(TextDirectionTest)

#include "test_text_direction.moc"
