// The fit check on small windows that show each kind of fault, and the elisions it must accept.
#include "fit_check.h"

#include "loc/strings.h"
#include "ui/button.h"
#include "ui/elided_label.h"
#include "ui/ui.h"
#include "ui/wrap_label.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

using gt::ui::UI;

// The windows here are never put on the screen, yet show() lays them out and makes isVisible()
// true, which the check depends on.
class FitCheckTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Loc> loc_;

    // The reports for one control placed in a plain window at a given rectangle.
    QStringList reports_for(QWidget* control, const QRect& at) {
        // The control must come from new: setParent() hands it to this window, which deletes it at
        // the end of the function.
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(400, 200);
        control->setParent(&window);
        control->setGeometry(at);
        window.show();
        // Layout and resize events still waiting are delivered now; without them the check could
        // measure old sizes.
        QCoreApplication::sendPostedEvents();
        return FitCheck(QStringLiteral("en")).reports(window);
    }

private slots:
    void initTestCase() {
        loc_ = std::make_unique<Loc>();
        // The same language as the FitCheck objects; otherwise the settings title might not be
        // found in their table, and its elision would pass as that of a player's text.
        loc_->set_lang_silently(QStringLiteral("en"));
    }

    void each_kind_of_cut_is_reported_and_deliberate_elision_is_not() {
        struct Case {
            const char* what;
            // A function rather than a widget, so a control is created only when its own row is
            // tried.
            std::function<QWidget*()> make;
            QRect at;
            const char* report; // a part of the one report expected, or nullptr for none
        };
        const QList<Case> cases = {
            {"a button narrower than its label", [] { return UI::button(QStringLiteral("Add a friend")); },
             QRect(10, 10, 60, 46), "button label clipped"},
            {"a button that holds its label", [] { return UI::button(QStringLiteral("Add")); }, QRect(10, 10, 120, 46),
             nullptr},
            {"a word split by a narrow label", [] { return UI::label(QStringLiteral("Grandmaster"), 16); },
             QRect(10, 10, 40, 80), "word split"},
            {"a player's long name, elided on purpose",
             [] { return UI::short_name(QStringLiteral("A rather long player name"), 15, UI::TEXT, 40); },
             QRect(10, 10, 60, 24), nullptr},
            {"an interface text elided",
             [] { return UI::short_name(Loc::instance().t(QStringLiteral("settings_title")), 15, UI::TEXT, 20); },
             QRect(10, 10, 30, 24), "interface text elided"},
            {"a label that runs out of the window", [] { return UI::label(QStringLiteral("Room code"), 16); },
             QRect(350, 10, 120, 30), "outside its parent"},
            {"a label too low for its letters", [] { return UI::label(QStringLiteral("Rank"), 16); },
             QRect(10, 10, 100, 9), "letters cut"},
        };
        // A row without a report tolerates none at all. With one, only the first report is
        // compared, so a control may earn further ones; the size is tested first because first()
        // needs a list that is not empty.
        for (const Case& c : cases) {
            const QStringList found = reports_for(c.make(), c.at);
            if (!c.report) {
                QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(c.what, found.join(" | "))));
                continue;
            }
            QVERIFY2(found.size() >= 1 && found.first().contains(QLatin1String(c.report)),
                     qPrintable(QStringLiteral("%1: %2").arg(c.what, found.join(" | "))));
        }
    }

    void a_row_scrolled_out_of_a_list_is_not_a_cut_but_one_wider_than_the_list_is() {
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(300, 200);
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        // Thirty rows do not fit in a height of 200, so there is something to scroll.
        for (int i = 0; i < 30; ++i)
            col->addWidget(UI::label(QStringLiteral("Row %1").arg(i), 16));
        QScrollArea* area = UI::scroll(content);
        area->setParent(&window);
        area->setGeometry(0, 0, 300, 200);
        window.show();
        QCoreApplication::sendPostedEvents();
        area->verticalScrollBar()->setValue(37); // a row cut at the top and one at the bottom
        QCoreApplication::sendPostedEvents();
        const FitCheck check(QStringLiteral("en"));
        QVERIFY2(check.reports(window).isEmpty(), qPrintable(check.reports(window).join(" | ")));
        // The content is now 420 wide in an area of 300, so rows run past the viewport's right
        // side, which scrolling up or down cannot bring into view.
        content->setMinimumWidth(420);
        QCoreApplication::sendPostedEvents();
        QVERIFY(!check.reports(window).isEmpty());
        QVERIFY(check.reports(window).first().contains(QLatin1String("scroll area's width")));
    }
};

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(FitCheckTest)

#include "fit_check_test.moc"
