#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "support/FakeHostedView.h"
#include "support/ManualClock.h"
#include "support/SolidPixels.h"
#include "window/PassthroughHostingView.h"

namespace nuvora {
namespace {

using testing::FakeHostedView;
using testing::ManualClock;

class HostingViewTest : public ::testing::Test {
protected:
    HostingViewTest() { host.resize(780, 340); }

    void withIsland() {
        host.interactiveRectProvider = [this] { return island; };
    }
    void send(QEvent& e) { QCoreApplication::sendEvent(&host, &e); }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button) {
        QMouseEvent e(type, at, host.mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      Qt::NoModifier);
        send(e);
    }
    void move(QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, host.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        send(e);
    }
    bool wheel(QPointF at, QPoint pixel, QPoint angle, Qt::ScrollPhase phase = Qt::ScrollUpdate) {
        QWheelEvent e(at, host.mapToGlobal(at), pixel, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        send(e);
        return e.isAccepted();
    }

    FakeHostedView view;
    ManualClock clock;
    PassthroughHostingView host{view, clock};
    QRectF island{290, 8, 200, 50};
};

TEST_F(HostingViewTest, WithoutAProviderTheWholeViewTakesInput) {
    EXPECT_TRUE(host.hitTest({0, 0}));
    EXPECT_TRUE(host.hitTest({779.5, 339.5}));
    EXPECT_FALSE(host.hitTest({780, 10}));
}

TEST_F(HostingViewTest, AZeroRectangleTakesNothing) {
    host.interactiveRectProvider = [] { return QRectF(); };
    EXPECT_FALSE(host.hitTest({0, 0}));
    EXPECT_FALSE(host.hitTest({390, 20}));
}

TEST_F(HostingViewTest, MinimumEdgesAreInsideMaximumEdgesOutside) {
    withIsland();
    EXPECT_TRUE(host.hitTest({290, 8}));
    EXPECT_TRUE(host.hitTest({489.9, 57.9}));
    EXPECT_FALSE(host.hitTest({490, 20}));
    EXPECT_FALSE(host.hitTest({300, 58}));
    EXPECT_FALSE(host.hitTest({289.9, 20}));
    EXPECT_FALSE(host.hitTest({300, 7.9}));
}

TEST_F(HostingViewTest, PressesOutsideTheIslandNeverReachTheView) {
    withIsland();
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton);
    EXPECT_TRUE(view.presses.empty());
    EXPECT_TRUE(view.releases.empty());

    mouse(QEvent::MouseButtonPress, {300, 20}, Qt::LeftButton);
    // The release of a delivered press arrives even outside.
    mouse(QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton);
    ASSERT_EQ(view.presses.size(), 1u);
    EXPECT_EQ(view.presses[0], QPointF(300, 20));
    ASSERT_EQ(view.releases.size(), 1u);
    EXPECT_EQ(view.releases[0], QPointF(100, 100));
}

// Only a press held past the drag distance asks the view for a drag, once;
// one the view does not drag stays a press with its release.
TEST_F(HostingViewTest, APressHeldPastTheDragDistanceAsksTheViewOnceForADrag) {
    withIsland();
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    const QPointF press(300, 20);
    auto drag = [this](QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, at, host.mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        send(e);
    };
    drag(press + QPointF(distance + 5, 0), Qt::NoButton);
    EXPECT_TRUE(view.dragAsks.empty()) << "no press yet";
    mouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
    drag(press + QPointF(distance - 1, 0), Qt::LeftButton);
    EXPECT_TRUE(view.dragAsks.empty()) << "still within the drag distance";
    drag(press + QPointF(distance, 1), Qt::LeftButton);
    drag(press + QPointF(distance + 20, 1), Qt::LeftButton);
    ASSERT_EQ(view.dragAsks.size(), 1u);
    EXPECT_EQ(view.dragAsks[0], press);
    mouse(QEvent::MouseButtonRelease, press + QPointF(distance + 20, 1), Qt::LeftButton);
    EXPECT_EQ(view.releases.size(), 1u);

    // The next press is asked anew.
    mouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
    drag(press + QPointF(0, distance + 3), Qt::LeftButton);
    EXPECT_EQ(view.dragAsks.size(), 2u);
}

TEST_F(HostingViewTest, HoverHelpShowsTheViewsTextOnlyInsideTheIsland) {
    withIsland();
    view.toolTip = QStringLiteral("Open Music");
    view.toolTipArea = QRectF(0, 0, 780, 340);
    const auto help = [this](QPointF at) {
        QHelpEvent e(QEvent::ToolTip, at.toPoint(), host.mapToGlobal(at.toPoint()));
        send(e);
        return e.isAccepted();
    };
    EXPECT_TRUE(help({300, 20}));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Open Music"));
    EXPECT_FALSE(help({100, 100})) << "outside the island: no help";
    view.toolTipArea = QRectF();
    EXPECT_FALSE(help({300, 20}));
}

TEST_F(HostingViewTest, MovesInsideReachTheViewAndLeavingTellsItOnce) {
    withIsland();
    move({100, 100});
    EXPECT_TRUE(view.moves.empty());
    EXPECT_EQ(view.leaves, 0);
    move({300, 20});
    move({310, 21});
    EXPECT_EQ(view.moves.size(), 2u);
    move({100, 100});
    move({110, 100});
    EXPECT_EQ(view.leaves, 1);
    QEvent leave(QEvent::Leave);
    send(leave);
    EXPECT_EQ(view.leaves, 1);
}

TEST_F(HostingViewTest, EnteringOverTheIslandTellsTheViewWhereThePointerIs) {
    withIsland();
    QEnterEvent outside(QPointF(100, 100), QPointF(100, 100), host.mapToGlobal(QPointF(100, 100)));
    send(outside);
    EXPECT_TRUE(view.moves.empty());
    QEnterEvent inside(QPointF(300, 20), QPointF(300, 20), host.mapToGlobal(QPointF(300, 20)));
    send(inside);
    EXPECT_EQ(view.moves, std::vector<QPointF>{QPointF(300, 20)});
    QEvent leave(QEvent::Leave);
    send(leave);
    EXPECT_EQ(view.leaves, 1);
}

TEST_F(HostingViewTest, RightClickShowsTheViewsMenuAndRunsTheChosenEntry) {
    withIsland();
    int chosen = 0;
    view.menu = {MenuItem{QStringLiteral("Style"), [&] { ++chosen; }},
                 MenuItem{QString(), nullptr, true},
                 MenuItem{QStringLiteral("Hover"), [] {}, false, true, true}};

    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton);
    EXPECT_TRUE(view.menuRequests.empty());
    EXPECT_EQ(host.openContextMenu(), nullptr);

    mouse(QEvent::MouseButtonPress, {300, 20}, Qt::RightButton);
    ASSERT_EQ(view.menuRequests.size(), 1u);
    QMenu* menu = host.openContextMenu();
    ASSERT_NE(menu, nullptr);
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Style"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[2]->isCheckable());
    EXPECT_TRUE(actions[2]->isChecked());
    actions[0]->trigger();
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(view.presses.empty());
    menu->close();
}

TEST_F(HostingViewTest, AnEmptyMenuShowsNothing) {
    withIsland();
    mouse(QEvent::MouseButtonPress, {300, 20}, Qt::RightButton);
    EXPECT_EQ(view.menuRequests.size(), 1u);
    EXPECT_EQ(host.openContextMenu(), nullptr);
}

TEST_F(HostingViewTest, WheelOverTheIslandBecomesSwipes) {
    withIsland();
    std::vector<bool> horizontal;
    int ups = 0;
    host.onSwipeHorizontal = [&](bool negative) { horizontal.push_back(negative); };
    host.onSwipeUp = [&] { ++ups; };

    EXPECT_FALSE(wheel({100, 100}, QPoint(-90, 0), QPoint(-720, 0)));
    EXPECT_TRUE(horizontal.empty());

    EXPECT_TRUE(wheel({300, 20}, QPoint(-90, 0), QPoint(-720, 0)));
    EXPECT_EQ(horizontal, std::vector<bool>{true});

    clock.advance(seconds(0.5));
    EXPECT_TRUE(wheel({300, 20}, QPoint(0, 60), QPoint(0, 480)));
    EXPECT_EQ(ups, 0);  // inside the cooldown
    clock.advance(seconds(0.1));
    EXPECT_TRUE(wheel({300, 20}, QPoint(0, 60), QPoint(0, 480)));
    EXPECT_EQ(ups, 1);
}

TEST_F(HostingViewTest, ClassicWheelNotchesCountSmall) {
    withIsland();
    int swipes = 0;
    host.onSwipeHorizontal = [&](bool) { ++swipes; };
    host.onSwipeUp = [&] { ++swipes; };
    for (int i = 0; i < 4; ++i) {
        wheel({300, 20}, QPoint(), QPoint(0, 120), Qt::NoScrollPhase);
        wheel({300, 20}, QPoint(), QPoint(120, 0), Qt::NoScrollPhase);
        clock.advance(seconds(0.02));
    }
    EXPECT_EQ(swipes, 0);
    EXPECT_EQ(host.swipeRecognizer().accumulatorX(), 60);
}

TEST_F(HostingViewTest, AScrollOverAScrollingViewReachesItAndIsNoSwipe) {
    withIsland();
    view.scrollArea = QRectF(300, 10, 100, 40);
    int swipes = 0;
    host.onSwipeHorizontal = [&](bool) { ++swipes; };
    host.onSwipeUp = [&] { ++swipes; };

    EXPECT_TRUE(wheel({320, 20}, QPoint(-90, 0), QPoint(-720, 0)));
    EXPECT_TRUE(wheel({320, 20}, QPoint(), QPoint(0, -120), Qt::NoScrollPhase));
    EXPECT_EQ(swipes, 0);
    EXPECT_EQ(host.swipeRecognizer().accumulatorX(), 0);
    EXPECT_EQ(view.scrolls, (std::vector<QPointF>{{-90, 0}, {0, -48}}));

    // Elsewhere on the island the same scroll still swipes.
    EXPECT_TRUE(wheel({460, 20}, QPoint(-90, 0), QPoint(-720, 0)));
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(view.scrolls.size(), 2u);
}

TEST_F(HostingViewTest, FileDropsInsideReachTheView) {
    withIsland();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    QMimeData text;
    text.setText(QStringLiteral("hello"));

    QDragEnterEvent outside(QPoint(100, 100), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    send(outside);
    EXPECT_FALSE(outside.isAccepted());

    QDragEnterEvent plain(QPoint(300, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    send(plain);
    EXPECT_FALSE(plain.isAccepted());

    QDragEnterEvent inside(QPoint(300, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    send(inside);
    EXPECT_TRUE(inside.isAccepted());

    QDropEvent dropped(QPointF(300, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    send(dropped);
    EXPECT_TRUE(dropped.isAccepted());
    ASSERT_EQ(view.droppedUrls.size(), 1u);
    EXPECT_EQ(view.droppedUrls[0], files.urls());

    view.acceptDrops = false;
    QDropEvent refused(QPointF(300, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    send(refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(view.droppedUrls.size(), 1u);
}

TEST_F(HostingViewTest, PaintsTheViewAntialiasedAtItsSize) {
    const QPixmap shot = host.grab();
    EXPECT_EQ(view.paintCount, 1);
    EXPECT_EQ(view.lastPaintSize, QSizeF(780, 340));
    EXPECT_TRUE(view.paintedAntialiased);
    EXPECT_EQ(shot.toImage().pixelColor(10, 10), QColor(Qt::black));
}

TEST_F(HostingViewTest, WithoutBlendingTheWindowIsCutToTheOpaqueOutlines) {
    bool clip = true;
    host.clipToPaintedArea = [&] { return clip; };
    QPainterPath body;
    body.addRect(QRectF(290, 8, 200, 50));
    QPainterPath pill;
    pill.addRect(QRectF(500, 20, 30, 10));
    view.outlines = {body, pill};
    host.grab();
    EXPECT_EQ(host.mask(), QRegion(290, 8, 200, 50) + QRegion(500, 20, 30, 10));

    // What is painted does not decide it: faint paint around stays out, and
    // an outline moves the mask even before anything is painted there.
    view.paintColor = QColor(0, 0, 0, 80);
    view.outlines = {body};
    view.needsDisplay.notify();
    EXPECT_EQ(host.mask(), QRegion(290, 8, 200, 50));

    // Nothing opaque: one pixel, since an empty mask would mean none at all.
    view.outlines.clear();
    view.needsDisplay.notify();
    EXPECT_EQ(host.mask(), QRegion(0, 0, 1, 1));

    // Blending again: no clip.
    clip = false;
    host.grab();
    EXPECT_TRUE(host.mask().isEmpty());
}

// The mask from the outlines is the one a scan of the painted frame gives
// (at least half opaque, sampled at device pixel centres), at any ratio.
TEST(HostingViewOutlineRegion, MatchesThePaintedPixelsAtEachRatio) {
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(20.3, 4.6, 90.4, 33.2), 16.6, 16.6);
    QPainterPath circle;
    circle.addEllipse(QRectF(120.25, 6.5, 21.5, 21.5));
    QPainterPath beside;  // overlapping the first, drawn the other way round
    beside.moveTo(100, 10);
    beside.lineTo(100, 30);
    beside.lineTo(125, 30);
    beside.lineTo(125, 10);
    beside.closeSubpath();
    const std::vector<QPainterPath> outlines{rounded, circle, beside};
    for (double ratio : {1.0, 1.5, 2.0}) {
        QImage image(QSize(160, 48) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            for (const QPainterPath& outline : outlines) p.fillPath(outline, Qt::black);
        }
        const QRegion painted = testing::solidPixels(image);
        const QRegion outlined = PassthroughHostingView::outlineRegion(outlines, ratio);
        // The rasteriser rounds coverage: a pixel whose sample lies on the
        // edge (within a quarter of a device pixel) may go either way.
        EXPECT_TRUE(testing::differingAwayFromEdges(painted, outlined, outlines, ratio, 0.25).isEmpty())
            << "ratio " << ratio;
        EXPECT_GE(outlined.boundingRect().width(), 120) << "ratio " << ratio;
    }
    EXPECT_TRUE(PassthroughHostingView::outlineRegion({}, 2).isEmpty());
    EXPECT_TRUE(PassthroughHostingView::outlineRegion({QPainterPath()}, 1).isEmpty());
}

// A change repaints where the view was and where it now reaches, laid out
// once; nothing repaints while nothing changes.
TEST_F(HostingViewTest, RepaintsOnlyWhereTheViewWasAndNowReaches) {
    view.reach = QRectF(300, 10, 100, 40);
    host.show();
    for (int i = 0; i < 20 && view.paintCount == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_GT(view.paintCount, 0);
    EXPECT_EQ(host.paintedArea(), QRect(299, 9, 102, 42));

    const int before = view.paintCount;
    const int layOuts = view.layOuts;
    view.reach = QRectF(320.5, 10, 100, 60);
    view.needsDisplay.notify();
    EXPECT_EQ(view.layOuts, layOuts + 1) << "laid out when told, not again at the paint";
    for (int i = 0; i < 20 && view.paintCount == before; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(view.paintCount, before + 1);
    EXPECT_EQ(view.layOuts, layOuts + 1);
    EXPECT_EQ(view.lastRepaintArea, QRect(299, 9, 123, 62));
    EXPECT_EQ(host.paintedArea(), QRect(319, 9, 103, 62));

    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(view.paintCount, before + 1);
    host.hide();
}

TEST_F(HostingViewTest, RepaintsWhenTheViewAsks) {
    host.show();
    for (int i = 0; i < 20 && view.paintCount == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const int before = view.paintCount;
    ASSERT_GT(before, 0);
    view.needsDisplay.notify();
    for (int i = 0; i < 20 && view.paintCount == before; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GT(view.paintCount, before);
    host.hide();
}

}  // namespace
}  // namespace nuvora
