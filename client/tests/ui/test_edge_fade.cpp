// The edge fade of a scroll area whose bar is hidden: shown at an edge with more content beyond it,
// in the colour of the paper the area lies on, and never where the content ends or fits.
#include "ui/deco_frame.h"
#include "ui/edge_fade.h"
#include "ui/ui.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using gt::ui::DecoFrame;
using gt::ui::EdgeFade;
using gt::ui::UI;

namespace {

constexpr QColor CONTENT(20, 90, 40);

double distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Content of one flat colour, `rows` rows of 24 high.
class Rows : public QWidget {
public:
    explicit Rows(int rows) { setMinimumHeight(rows * 24); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), CONTENT); }
};

// A paper frame holding a list `rows` rows long, with its bar hidden as the shell hides it.
struct PaperList {
    DecoFrame frame{16, 0.0};
    QScrollArea* area = nullptr;
    EdgeFade* fade = nullptr;

    explicit PaperList(int rows) {
        frame.set_fill(UI::GLASS_LIGHT);
        area = UI::scroll(new Rows(rows));
        area->setFrameShape(QFrame::NoFrame);
        (new QVBoxLayout(&frame))->addWidget(area);
        fade = EdgeFade::attach(area);
        frame.resize(300, 240);
        frame.show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QScrollBar* bar() const { return area->verticalScrollBar(); }
    // Whether the edge looks more like the paper than like the content.
    bool fades_into_paper(bool top) const;
    // The colour drawn one pixel inside the area's top or bottom edge, in its middle.
    QColor edge(bool top) const {
        const QImage shot = area->grab().toImage();
        return shot.pixelColor(shot.width() / 2, top ? 1 : shot.height() - 2);
    }
};

bool PaperList::fades_into_paper(bool top) const {
    const QColor c = edge(top);
    return distance(c, frame.face_color()) < distance(c, CONTENT) / 4;
}

} // namespace

class EdgeFadeTest : public QObject {
    Q_OBJECT
private slots:
    void the_fade_shows_where_more_content_waits_in_the_papers_colour() {
        PaperList list(40);
        QVERIFY(list.bar()->maximum() > 100);
        QCOMPARE(EdgeFade::attach(list.area), list.fade);
        QCOMPARE(list.fade->surface(), list.frame.face_color());
        QCOMPARE(list.fade->geometry(), list.area->viewport()->geometry());
        // Only the edge strips are the fade's; the middle of the list is left uncovered.
        QVERIFY(list.fade->mask().contains(QPoint(5, 2)));
        QVERIFY(list.fade->mask().contains(QPoint(5, list.fade->height() - 2)));
        QVERIFY(!list.fade->mask().contains(list.fade->rect().center()));
        // At the start: only the lower edge fades, into the paper.
        QVERIFY(!list.fade->shows_top());
        QVERIFY(list.fade->shows_bottom());
        QVERIFY(list.fades_into_paper(false));
        QVERIFY(distance(list.edge(true), CONTENT) < 10);
        // In the middle both; at the end only the upper one.
        list.bar()->setValue(list.bar()->maximum() / 2);
        QVERIFY(list.fade->shows_top() && list.fade->shows_bottom());
        list.bar()->setValue(list.bar()->maximum());
        QVERIFY(list.fade->shows_top());
        QVERIFY(!list.fade->shows_bottom());
        QVERIFY(list.fades_into_paper(true));
        QVERIFY(distance(list.edge(false), CONTENT) < 10);
    }

    void content_that_fits_or_a_bar_on_show_gets_no_fade() {
        PaperList short_list(2);
        QCOMPARE(short_list.bar()->maximum(), 0);
        QVERIFY(!short_list.fade->shows_top() && !short_list.fade->shows_bottom());
        PaperList barred(40);
        barred.area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QCoreApplication::processEvents();
        QVERIFY(!barred.fade->shows_bottom());
    }

    void an_area_on_the_desk_fades_into_the_background() {
        QWidget desk;
        auto* area = UI::scroll(new QLabel(QStringLiteral("x")));
        (new QVBoxLayout(&desk))->addWidget(area);
        QCOMPARE(EdgeFade::attach(area)->surface(), UI::BG);
    }
};

QTEST_MAIN(EdgeFadeTest)
#include "test_edge_fade.moc"
