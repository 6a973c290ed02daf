// The frame preview: what it says for each kind of frame and rule, wearing from it, closing it, its
// stacked layout on a narrow window; and animated avatars scrolled out of view asking for no repaint.
#include "shell_rig.h"

#include "progression/frame_preview.h"
#include "ui/avatar.h"
#include "ui/rank_emblem.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using gt::FramePreview;
using gt::PreviewFacts;

namespace {

// The expectations below are worked out from these values: "gold" is worn, "lightning" is owned
// but not worn, level 14 falls short of 25, and rank 3 reads as Gold. Changing one means changing
// the cases that quote it.
const QJsonObject RECORD{{"level", 14},
                         {"rank", 3},
                         {"frame", "gold"},
                         {"title", "informant"},
                         {"frames", QJsonArray{"bronze", "gold", "lightning"}}};

} // namespace

// One rig per test, built by signed_in() and dropped in cleanup(), so no preview or record carries
// over.
class PreviewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellRig> rig_;

    // open() passes only a frame id, so the preview has to find the player's record through the
    // shell. That is why the record is sent here, before any preview is opened.
    void signed_in(const QJsonObject& record = RECORD) {
        rig_ = std::make_unique<ShellRig>(true);
        rig_->past_opening();
        rig_->open();
        rig_->say({{"t", "me"}, {"progress", record}});
        rig_->settle();
    }

    // Returns a plain pointer. Once a preview starts closing, a later settle may delete it, so
    // callers read closing() before settling or keep a QPointer.
    FramePreview* open(const QString& id) {
        auto* preview = FramePreview::open_over(id, rig_->shell.get());
        rig_->settle();
        return preview;
    }

    QPushButton* wear_button(FramePreview* p) { return p->findChild<QPushButton*>(QStringLiteral("preview_wear")); }

private slots:
    void cleanup() { rig_.reset(); }

    void it_explains_each_frame_for_the_record() {
        signed_in();
        // The rule stays empty for owned frames. The standing is filled only where the player's
        // own level or rank can be set against the rule.
        struct Case {
            const char* id;
            bool owned;
            const char* wear_key;
            const char* kind;
            QString rule;
            QString standing;
        };
        // The empty id stands for wearing no frame and counts as owned. For "noir" the record's
        // level 14 is below 25, so it is locked and the standing quotes 14. Rules and standings
        // are literal English here, so these cases depend on the rig's language as well as on the
        // record.
        const QList<Case> cases = {
            {"gold", true, "worn", "primary", {}, {}},
            {"lightning", true, "wear", "danger", {}, {}},
            {"", true, "wear", "danger", {}, {}},
            {"noir", false, "frame_locked", "primary", "Unlocks at level 25", "Your level: 14"},
            {"elite", false, "frame_locked", "primary", "Reach rank: Platinum", "Your rank: Gold"},
            {"season_star", false, "frame_locked", "primary", "Finish a season at: Diamond", {}},
            {"phantom_legend", false, "frame_locked", "primary", "Earn every secret achievement", {}},
            {"detective", false, "frame_locked", "primary", "Unlocks with: Master Detective", {}},
        };
        for (const Case& c : cases) {
            const PreviewFacts f = PreviewFacts::of(QString::fromLatin1(c.id), RECORD, QStringLiteral("gold"));
            QVERIFY2(f.owned == c.owned, c.id);
            QVERIFY2(f.wear_key == QLatin1String(c.wear_key), c.id);
            QVERIFY2(f.wear_kind == QLatin1String(c.kind), c.id);
            // Owning is not enough to enable the button: "gold" is owned, but its key is "worn",
            // so it stays off. "lightning" passes both conditions.
            QVERIFY2(f.wear_enabled == (f.owned && f.wear_key == QLatin1String("wear")), c.id);
            QVERIFY2(f.rule == c.rule, qPrintable(f.rule));
            QVERIFY2(f.standing == c.standing, qPrintable(f.standing));
        }
        // Level and rank default to 1 and rookie on a bare record; no frame has no rarity.
        const PreviewFacts bare = PreviewFacts::of(QStringLiteral("noir"), QJsonObject{}, QString());
        QCOMPARE(bare.standing, QStringLiteral("Your level: 1"));
        QCOMPARE(PreviewFacts::of(QStringLiteral("elite"), QJsonObject{}, QString()).standing,
                 QStringLiteral("Your rank: Rookie"));
        QVERIFY(PreviewFacts::of(QString(), QJsonObject{}, QString()).rarity.isEmpty());
        // With nothing worn, the empty id equals the empty worn id, so "no frame" itself counts as
        // the frame being worn.
        QVERIFY(PreviewFacts::of(QString(), QJsonObject{}, QString()).worn);
        // Animated: mythic frames.
        QVERIFY(PreviewFacts::of(QStringLiteral("hellfire"), RECORD, QString()).animated);
        QVERIFY(!PreviewFacts::of(QStringLiteral("gold"), RECORD, QString()).animated);
    }

    void wearing_sends_equip_raises_the_event_and_closes() {
        signed_in();
        FramePreview* p = open(QStringLiteral("lightning"));
        QVERIFY(p && p->isVisible());
        // The spy must be attached before the click, since it records only signals raised after it
        // exists.
        QSignalSpy sent(p, &FramePreview::equip_sent);
        QVERIFY(wear_button(p)->isEnabled());
        QTest::mouseClick(wear_button(p), Qt::LeftButton);
        // One equip message carries both frame and title, so the title already worn is sent along
        // unchanged.
        QCOMPARE(rig_->last_sent(), (QJsonObject{{"t", "equip"}, {"frame", "lightning"}, {"title", "informant"}}));
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().first().toString(), QStringLiteral("lightning"));
        // Read right after the click, before any settle, while the preview is still there to be
        // asked.
        QVERIFY(p->closing());
        // Nothing changes locally until the answer.
        QCOMPARE(rig_->net().progress().value("frame").toString(), QStringLiteral("gold"));
    }

    void wearing_no_frame_sends_an_empty_frame() {
        signed_in();
        // Taking the frame off uses the same equip message as putting one on, and the title again
        // goes with it.
        FramePreview* p = open(QString());
        QTest::mouseClick(wear_button(p), Qt::LeftButton);
        QCOMPARE(rig_->last_sent().value("frame").toString(), QString());
        QCOMPARE(rig_->last_sent().value("title").toString(), QStringLiteral("informant"));
    }

    void a_worn_or_locked_frame_cannot_be_worn_again() {
        signed_in();
        for (const char* id : {"gold", "noir"}) {
            FramePreview* p = open(QString::fromLatin1(id));
            QVERIFY(!wear_button(p)->isEnabled());
            // Counting the messages shows that nothing at all was sent; a disabled button ignores
            // click().
            const int before = int(rig_->sent_types().size());
            wear_button(p)->click();
            QCOMPARE(int(rig_->sent_types().size()), before);
            QVERIFY2(!p->closing(), id);
            // The first preview is removed and settled away so the second id starts with no other
            // preview over the shell.
            p->remove();
            rig_->settle();
        }
    }

    void the_dim_the_button_and_the_back_request_close_it() {
        signed_in();
        FramePreview* a = open(QStringLiteral("noir"));
        // The point lies near the corner of the dim, away from the card, so the press lands on the
        // dim itself.
        QTest::mouseClick(a->findChild<QWidget*>(QStringLiteral("preview_dim")), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(a->closing());
        rig_->settle();
        FramePreview* b = open(QStringLiteral("noir"));
        QTest::mouseClick(b->findChild<QPushButton*>(QStringLiteral("close_preview")), Qt::LeftButton);
        QVERIFY(b->closing());
        rig_->settle();
        // The back request goes to the shell, not to the preview, and the check comes after
        // settling. The guarded pointer turning null shows that the preview was really deleted,
        // not just marked as closing.
        QPointer<FramePreview> c = open(QStringLiteral("noir"));
        rig_->shell->back_request();
        rig_->settle();
        QVERIFY(!c);
        // A press on the card itself does not close it.
        FramePreview* d = open(QStringLiteral("noir"));
        // The point is in the card's own coordinates, just inside its corner.
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("preview_card")), Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(!d->closing());
    }

    void a_narrow_window_stacks_the_stage_above_the_facts() {
        signed_in();
        FramePreview* p = open(QStringLiteral("noir"));
        auto* stage = p->findChild<QWidget*>(QStringLiteral("preview_stage"));
        auto* name = p->findChild<QWidget*>(QStringLiteral("preview_name"));
        QVERIFY(!p->stacked());
        QCOMPARE(stage->mapTo(p, QPoint(0, 0)).y() < name->mapTo(p, QPoint(0, 0)).y() + 200, true);
        // Both widgets are mapped into the preview's coordinates, because their own positions are
        // relative to their parents. Side by side means that the stage's right edge does not pass
        // the name's left edge.
        QVERIFY(stage->mapTo(p, QPoint(stage->width(), 0)).x() <= name->mapTo(p, QPoint(0, 0)).x());
        // Resizing the preview itself is enough to switch the layout. At 560 wide it stacks, and
        // the stage's bottom edge must then lie at or above the name's top.
        p->resize(560, 540);
        rig_->settle();
        QVERIFY(p->stacked());
        QVERIFY(stage->mapTo(p, QPoint(0, stage->height())).y() <= name->mapTo(p, QPoint(0, 0)).y());
        // The card stays inside the window.
        auto* card = p->findChild<QWidget*>(QStringLiteral("preview_card"));
        QVERIFY(p->rect().contains(card->geometry()));
    }

    void animated_pictures_out_of_view_are_not_redrawn() {
        signed_in();
        QWidget* host = rig_->shell->current();
        auto* area = new QScrollArea(host);
        // The view is 200 high, while the first avatar's 80 and the gap of 900 alone put the
        // second pair beyond 980, well out of sight.
        area->setGeometry(0, 0, 300, 200);
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        auto* near = new gt::ui::Avatar(QStringLiteral("Near"));
        auto* far = new gt::ui::Avatar(QStringLiteral("Far"));
        for (auto* a : {near, far}) {
            // An animated frame is needed, or neither avatar would ask for repaints and the
            // comparison would show nothing.
            a->set_frame_id(QStringLiteral("hellfire"));
            a->setFixedSize(80, 80);
        }
        auto* near_emblem = new gt::ui::RankEmblem(11, 40);
        auto* far_emblem = new gt::ui::RankEmblem(11, 40);
        col->addWidget(near);
        col->addWidget(near_emblem);
        col->addSpacing(900);
        col->addWidget(far);
        col->addWidget(far_emblem);
        // The scroll area takes ownership of the content. The layout is filled before this call
        // because a widget whose layout is added afterwards would not be sized to show it.
        area->setWidget(content);
        area->show();
        rig_->settle();
        // The far pair counts as animating too: being out of view holds back the repaints, not the
        // animation.
        QVERIFY(near->animating() && far->animating());
        QVERIFY(near_emblem->animating() && far_emblem->animating());
        // Taken after settling, so the first paints are already in the baseline and only the
        // frames below add to it.
        const int before[4] = {near->redraws(), far->redraws(), near_emblem->redraws(), far_emblem->redraws()};
        for (int i = 0; i < 10; ++i)
            rig_->frame();
        // Visible pictures may be painted for other reasons as well, so ten frames mean at least
        // ten redraws. The hidden ones are held to exact equality, where a single extra repaint
        // fails.
        QVERIFY(near->redraws() >= before[0] + 10);
        QCOMPARE(far->redraws(), before[1]);
        QVERIFY(near_emblem->redraws() >= before[2] + 10);
        QCOMPARE(far_emblem->redraws(), before[3]);
        // Their clocks still run, so they are in step once scrolled into view.
        QVERIFY(far->clock() > 0.1);
        QVERIFY(far_emblem->clock() > 0.1);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        for (int i = 0; i < 3; ++i)
            rig_->frame();
        // The far counts had not moved from the baseline before the scroll, so three frames in
        // view must bring them to at least three above it.
        QVERIFY(far->redraws() >= before[1] + 3);
        QVERIFY(far_emblem->redraws() >= before[3] + 3);
    }
};

QTEST_MAIN(PreviewTest)
#include "progression_preview_test.moc"
