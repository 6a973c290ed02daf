// The reward reveal: what a progress change queues, how each item looks, the overlay catching every
// press and the back request, wearing from a card, the padded entrance, the queue joined later.
#include "shell_rig.h"

#include "app/progress_news.h"
#include "catalogue/progression.h"
#include "main/app_screens.h"
#include "progression/medal.h"
#include "progression/reveal_card.h"
#include "progression/reward_reveal.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using gt::app_screens;
using gt::RevealLook;
using gt::RewardReveal;

namespace {

// Copies just the two reveal entries out of the program's own screen set, so the rest of the set
// stays as the rig filled it. signed_in() hands this to ShellRig; the tests of pure rules build
// the rig without it.
void real_reveal(ScreenSet& set) {
    const ScreenSet app = app_screens();
    set.reveal = app.reveal;
    set.reveal_add = app.reveal_add;
}

QJsonObject item(const char* kind, const char* id) {
    return {{"kind", kind}, {"id", id}};
}

// A rank item carries a number under "rank" where the other kinds carry an "id". Queues and items
// are compared as whole JSON objects, so an extra or missing key fails a test just as a wrong
// value does.
QJsonObject rank_item(int rank) {
    return {{"kind", "rank"}, {"rank", rank}};
}

// Finds the peak of a curve by sampling it at 1001 even steps, both ends included. Curves that
// overshoot rise above 1 somewhere in the middle, so the value at the end would not show how large
// a scaled widget gets.
double max_of(QEasingCurve::Type type) {
    QEasingCurve curve(type);
    double top = 0;
    for (int i = 0; i <= 1000; ++i)
        top = std::max(top, curve.valueForProgress(i / 1000.0));
    return top;
}

// The rectangle `inner` (in `outer`'s coordinates) scaled by s about outer's centre.
QRectF scaled_about(const QRectF& inner, const QRectF& outer, double s) {
    // The centre is the fixed point: each corner moves along its line from it by the factor s.
    // With an outer square of 100 and an inner one from 20 to 80, s = 1.5 gives 50 - 45 = 5 to 50
    // + 45 = 95, still inside.
    const QPointF c = outer.center();
    return QRectF(c + (inner.topLeft() - c) * s, c + (inner.bottomRight() - c) * s);
}

} // namespace

// Tests of the reveal at two levels: the first two call the rules directly, and the others send
// server messages to a signed-in shell and look at the overlay that opens. The usual path is
// signed_in(), then open(), then clicks through button(), with time moving only when a test
// advances the rig.
class RevealTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellRig> rig_;

    // Dereferences rig_ unchecked, so a test has to build the rig, directly or through
    // signed_in(), before it uses any helper.
    ShellRig& rig() { return *rig_; }

    // A signed-in player on the home screen with a record wearing `frame` and `title`.
    void signed_in(const QString& frame = {}, const QString& title = QStringLiteral("beginner")) {
        rig_ = std::make_unique<ShellRig>(true, QStringLiteral("en"), real_reveal);
        rig().past_opening();
        rig().open();
        rig().say({{"t", "me"},
                   {"progress", QJsonObject{{"level", 2}, {"frame", frame}, {"title", title},
                                            {"frames", QJsonArray{"bronze"}}, {"titles", QJsonArray{"beginner"}}}}});
        rig().settle();
    }

    // Null when the shell has no reveal or holds a widget of another type. Tests also compare this
    // pointer with an earlier one to prove that the same reveal is still there and was not
    // replaced.
    RewardReveal* reveal() { return qobject_cast<RewardReveal*>(rig().shell->reveal()); }

    // Sends a progress message. Unless the caller gives its own "p", the record Net already holds
    // is sent back, so the message brings news without changing what the player wears.
    void progress(const QJsonObject& fields) {
        QJsonObject m = fields;
        m.insert("t", "progress");
        if (!m.contains("p")) m.insert("p", rig().net().progress());
        rig().say(m);
    }

    // Sends the news, moves the clock 1.6 s on and settles before looking for the reveal. The
    // result is null if nothing has opened by then.
    RewardReveal* open(const QJsonObject& fields) {
        progress(fields);
        rig().advance(1.6);
        rig().settle();
        return reveal();
    }

    // Looks the button up afresh on each call, so no test keeps a button pointer from one item to
    // the next. Null means no reveal or no such button, which is how a test checks that a card
    // does not offer wearing.
    QPushButton* button(const char* name) {
        return reveal() ? reveal()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    }

private slots:
    // Qt Test runs this after each test function, a failed one too, so no shell, clock or record
    // is carried into the next test.
    void cleanup() { rig_.reset(); }

    void a_progress_change_queues_what_it_brought() {
        rig_ = std::make_unique<ShellRig>();
        struct Case {
            const char* name;
            QJsonObject message;
            QJsonArray queue;
        };
        // Only a rise in rank counts, and it queues the rank reached: 2 to 3 gives rank 3, while 3
        // to 2 and 3 to 3 give nothing. In the last case the queue runs rank, achievement, frame,
        // title. QJsonObject keeps its keys sorted, which puts "rank" last, so that order has to
        // come from the rule and not from the message.
        const QList<Case> cases = {
            {"promotion", {{"rank", QJsonObject{{"before", 2}, {"after", 3}}}}, {rank_item(3)}},
            {"demotion", {{"rank", QJsonObject{{"before", 3}, {"after", 2}}}}, {}},
            {"same rank", {{"rank", QJsonObject{{"before", 3}, {"after", 3}, {"ranked", true}, {"delta", 12}}}}, {}},
            {"small achievements", {{"new", QJsonArray{"first_win", "wins_10", "wins_50"}}}, {}},
            {"notable achievements",
             {{"new", QJsonArray{"first_win", "master_deceiver", "perfect_crime", "final_verdict"}}},
             {item("ach", "master_deceiver"), item("ach", "perfect_crime"), item("ach", "final_verdict")}},
            {"in order",
             {{"new_titles", QJsonArray{"informant"}},
              {"new_frames", QJsonArray{"bronze"}},
              {"new", QJsonArray{"the_shadow"}},
              {"rank", QJsonObject{{"before", 7}, {"after", 8}}}},
             {rank_item(8), item("ach", "the_shadow"), item("frame", "bronze"), item("title", "informant")}},
        };
        for (const Case& c : cases)
            QVERIFY2(ProgressNews::of(c.message).reveal == c.queue, c.name);
    }

    void each_item_has_its_rarity_sparks_and_edge() {
        rig_ = std::make_unique<ShellRig>();
        struct Case {
            QJsonObject item;
            const char* rarity;
            int sparks;
            QColor color;
        };
        const QColor mythic = gt::Progression::rarity_color(QStringLiteral("mythic"));
        // Sparks do not follow rarity alone: rank 3 and the gold frame are both rare, yet the rank
        // gets 40 and the frame none. Legendary and mythic items get 90 here, whether rank or
        // frame, and only the mythic ones use their rarity colour instead of gold.
        const QList<Case> cases = {
            {rank_item(11), "mythic", 90, mythic},
            {rank_item(8), "legendary", 90, RewardReveal::SPARK_GOLD},
            {rank_item(3), "rare", 40, RewardReveal::SPARK_GOLD},
            {item("ach", "master_deceiver"), "epic", 0, {}},
            {item("frame", "gold"), "rare", 0, {}},
            {item("title", "informant"), "uncommon", 0, {}},
            {item("frame", "bronze"), "common", 0, {}},
            {item("frame", "golden_empire"), "legendary", 90, RewardReveal::SPARK_GOLD},
            {item("frame", "hellfire"), "mythic", 90, mythic},
        };
        for (const Case& c : cases) {
            const RevealLook look = RevealLook::of(c.item);
            const QByteArray what = QJsonDocument(c.item).toJson(QJsonDocument::Compact);
            QVERIFY2(look.rarity == QLatin1String(c.rarity), what);
            QVERIFY2(look.sparks == c.sparks, what);
            // The colour is compared only where there are sparks to paint; the other rows leave it
            // invalid. The next check ties the grand look to exactly 90 sparks, so a burst of 40
            // must not count as grand.
            if (c.sparks) QVERIFY2(look.spark_color == c.color, what);
            QVERIFY2(look.grand == (look.sparks == 90), what);
        }
        // The edge: steady for an ordinary item, pulsing between 0.5 and 1 for a grand one.
        QCOMPARE(RewardReveal::glow_at(false, 0.0), 0.9);
        QCOMPARE(RewardReveal::glow_at(false, 1.3), 0.9);
        // The pulse starts halfway, at 0.75, and has reached its top after pi/6 seconds. Both
        // values fit 0.75 + 0.25 * sin(3t), since 3 * pi/6 is pi/2, where the sine is 1.
        QCOMPARE(RewardReveal::glow_at(true, 0.0), 0.75);
        QVERIFY(qFuzzyCompare(RewardReveal::glow_at(true, M_PI / 6), 1.0));
    }

    void the_shell_opens_it_over_everything_and_it_catches_every_press() {
        signed_in();
        // Rank 11 is mythic, so this one promotion brings the spark burst and the pulsing edge
        // that are checked further down.
        RewardReveal* r = open({{"rank", QJsonObject{{"before", 10}, {"after", 11}}}});
        QVERIFY(r);
        QCOMPARE(r->geometry(), rig().shell->rect());
        QVERIFY(r->hasFocus() || r->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!gt::ui::Overlay::is_closing(r));
        // What lies under any point of the window is the reveal or one of its own controls.
        for (const QPoint at : {QPoint(5, 5), QPoint(480, 270), QPoint(950, 530)}) {
            // childAt gives the deepest visible child at the point, so a label or button of the
            // reveal is as good a hit as the reveal itself. A widget of the screen below would
            // fail.
            QWidget* hit = rig().shell->childAt(at);
            QVERIFY(hit == r || r->isAncestorOf(hit));
        }
        // The back request reaches it and leaves it open.
        rig().shell->back_request();
        rig().settle();
        QCOMPARE(reveal(), r);
        QVERIFY(r->isVisible());
        // A mythic promotion: a pulsing edge and a burst of 90 sparks in the mythic colour.
        QVERIFY(r->sparks());
        QCOMPARE(r->sparks()->params().amount, 90);
        QCOMPARE(r->sparks()->params().end_color, gt::Progression::rarity_color(QStringLiteral("mythic")));
        rig().advance(0.5);
        QVERIFY(r->sparks()->alive() > 0);
        // The card must show the glow the reveal works out. The next line rules out 0.9, the value
        // of a steady edge, so the two cannot agree merely because neither is pulsing.
        QVERIFY(qFuzzyCompare(r->card()->glow(), r->glow()));
        QVERIFY(r->card()->glow() != 0.9);
    }

    void an_ordinary_card_has_no_sparks_and_a_steady_edge() {
        signed_in();
        RewardReveal* r = open({{"new", QJsonArray{"master_deceiver"}}});
        QVERIFY(r);
        QVERIFY(!r->sparks());
        QVERIFY(!r->animating());
        QCOMPARE(r->card()->glow(), 0.9);
        // An achievement cannot be worn, so its card offers only the way on.
        QVERIFY(!button("equip_now"));
        QVERIFY(button("continue"));
    }

    void the_entrance_is_never_cut_at_an_edge() {
        signed_in();
        RewardReveal* r = open({{"new_frames", QJsonArray{"bronze"}}});
        QVERIFY(r);
        auto* piece = r->findChild<QWidget*>(QStringLiteral("reveal_piece"));
        auto* piece_pad = r->findChild<QWidget*>(QStringLiteral("reveal_piece_pad"));
        auto* card_pad = r->findChild<QWidget*>(QStringLiteral("reveal_card_pad"));
        QVERIFY(piece && piece_pad && card_pad);
        // The piece springs from 0.2 to 1 on an elastic curve, the card from 0.85 on a back curve;
        // at their largest both stay inside the holders the scale effect paints in.
        const double piece_top = 0.2 + 0.8 * max_of(QEasingCurve::OutElastic);
        const double card_top = 0.85 + 0.15 * max_of(QEasingCurve::OutBack);
        // Guards the test itself: if the sampled peak did not pass the final size clearly, the
        // containment checks below would prove little. The elastic curve tops out near 1.37, which
        // makes piece_top about 1.3; the back curve peaks near 1.1, which makes card_top about
        // 1.015.
        QVERIFY(piece_top > 1.1);
        const QRectF pad_rect(QPointF(0, 0), QSizeF(piece_pad->size()));
        // geometry() is relative to the parent, so these checks rely on the piece and the card
        // being direct children of their pads.
        const QRectF in_pad(piece->geometry());
        QVERIFY(pad_rect.contains(scaled_about(in_pad, pad_rect, piece_top)));
        const QRectF card_rect(QPointF(0, 0), QSizeF(card_pad->size()));
        QVERIFY(card_rect.contains(scaled_about(QRectF(r->card()->geometry()), card_rect, card_top)));
        // The piece's holder lies over the card's stage.
        auto* stage = r->findChild<QWidget*>(QStringLiteral("reveal_stage"));
        // The stage is nested deeper, so it is mapped into the reveal's coordinates first. The
        // holder's geometry() is in the same coordinates only while the holder is a direct child
        // of the reveal.
        const QRect stage_in_reveal(stage->mapTo(r, QPoint(0, 0)), stage->size());
        QVERIFY(piece_pad->geometry().contains(stage_in_reveal));
    }

    void wearing_a_new_frame_sends_equip_and_waits_for_the_answer() {
        signed_in(QString(), QStringLiteral("beginner"));
        // The reveal frees itself once its queue is done: the test must not outlive it.
        QPointer<RewardReveal> r = open({{"new_frames", QJsonArray{"bronze"}}, {"new_titles", QJsonArray{"informant"}}});
        QVERIFY(r);
        QCOMPARE(r->item().value("kind").toString(), QStringLiteral("frame"));
        QVERIFY(button("equip_now"));
        QTest::mouseClick(button("equip_now"), Qt::LeftButton);
        rig().settle();
        // An equip request names both slots, so choosing the frame also sends the title worn now,
        // "beginner".
        QCOMPARE(rig().last_sent(), (QJsonObject{{"t", "equip"}, {"frame", "bronze"}, {"title", "beginner"}}));
        // Nothing is worn until the server says so.
        QCOMPARE(rig().net().progress().value("frame").toString(), QString());
        // The click alone moves the queue on; it does not wait for the server's answer.
        QCOMPARE(r->item().value("kind").toString(), QStringLiteral("title"));
        // The title card names the title once, in the piece.
        QVERIFY(!r->findChild<QLabel*>(QStringLiteral("reveal_name")));
        auto* piece = r->findChild<QLabel*>(QStringLiteral("reveal_piece"));
        QVERIFY(piece);
        QCOMPARE(piece->text(), gt::Progression::title_name(QStringLiteral("informant")));
        // The server's answer to the frame arrives before the title is chosen: the title request
        // carries the frame now worn.
        QJsonObject p = rig().net().progress();
        p.insert("frame", "bronze");
        rig().say({{"t", "progress"}, {"p", p}});
        QCOMPARE(rig().net().progress().value("frame").toString(), QStringLiteral("bronze"));
        // No time passes between this click and the finishing() check, so the fade is caught while
        // the reveal still exists.
        QTest::mouseClick(button("equip_now"), Qt::LeftButton);
        QCOMPARE(rig().last_sent(), (QJsonObject{{"t", "equip"}, {"frame", "bronze"}, {"title", "informant"}}));
        // The queue is done: the reveal fades out and is gone.
        QVERIFY(r && r->finishing());
        rig().advance(0.4);
        rig().settle();
        QVERIFY(!r);
        QVERIFY(!rig().shell->reveal());
    }

    void an_achievement_without_a_picture_shows_the_drawn_medal() {
        signed_in();
        RewardReveal* r = open({{"new", QJsonArray{"the_shadow"}}});
        QVERIFY(r);
        // The piece has the same object name for each kind of item; the type asked for here tells
        // a medal from the label a title uses.
        auto* medal = r->findChild<gt::Medal*>(QStringLiteral("reveal_piece"));
        QVERIFY(medal);
        QVERIFY(medal->drawn());
        QCOMPARE(medal->glyph(), QStringLiteral("people"));
        // An id without a glyph of its own falls back to the crown.
        QCOMPARE(gt::Medal::glyph_of(QStringLiteral("no_such")), QStringLiteral("crown"));
        auto* desc = r->findChild<QLabel*>(QStringLiteral("reveal_desc"));
        QVERIFY(desc && !desc->text().isEmpty());
    }

    void a_second_progress_joins_the_open_reveal() {
        signed_in();
        RewardReveal* r = open({{"new_frames", QJsonArray{"bronze"}}});
        QVERIFY(r);
        // queue() holds only what is still waiting: the frame on show has already been taken out.
        QCOMPARE(r->queue().size(), 0);
        progress({{"new_titles", QJsonArray{"informant"}}, {"rank", QJsonObject{{"before", 1}, {"after", 2}}}});
        rig().advance(1.6);
        rig().settle();
        QCOMPARE(reveal(), r);
        // The later news is put in the usual order, rank before title, and the frame on show is
        // not interrupted.
        QCOMPARE(r->queue(), (QJsonArray{rank_item(2), item("title", "informant")}));
        QTest::mouseClick(button("continue"), Qt::LeftButton);
        rig().settle();
        QCOMPARE(r->item(), rank_item(2));
        // Continue sends nothing.
        QCOMPARE(rig().sent_types().count(QStringLiteral("equip")), 0);
    }

    void a_progress_during_the_fade_out_brings_the_reveal_back() {
        signed_in();
        RewardReveal* r = open({{"new_frames", QJsonArray{"bronze"}}});
        QTest::mouseClick(button("continue"), Qt::LeftButton);
        QVERIFY(r->finishing());
        // Calls add() directly rather than sending a message, so the item arrives while the fade
        // is still running.
        r->add({item("title", "informant")});
        // Longer than the 0.4 s after which a finished reveal is gone in the wearing test, so
        // still being there means the fade was really called off.
        rig().advance(0.5);
        rig().settle();
        // Compares the pointers before touching r: had the reveal been freed, the test would stop
        // here instead of reading a dead object.
        QCOMPARE(reveal(), r);
        QVERIFY(!r->finishing());
        QCOMPARE(r->item(), item("title", "informant"));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(RevealTest)
#include "progression_reveal_test.moc"
