#pragma once

#include <QMenu>
#include <QPointer>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "base/Signal.h"
#include "window/SwipeRecognizer.h"

namespace nuvora {

class Clock;
class HostedView;

// The island panel's content: paints a hosted view, only where it changed
// (where the last paint reached and where the new layout reaches), and hands
// it the pointer, the context menu and file drops, but only inside the
// island's clickable rectangle; scrolling reaches the hosted view, and
// two-finger scrolling that it does not take becomes swipe callbacks.
// (Outside the rectangle the desktop does not even deliver the pointer to the
// panel; the test here keeps the view consistent while it does.)
class PassthroughHostingView final : public QWidget {
public:
    PassthroughHostingView(HostedView& rootView, const Clock& clock, QWidget* parent = nullptr);
    ~PassthroughHostingView() override;

    // The island's clickable rectangle in this widget's coordinates (points,
    // origin top left). Unset: the whole widget takes input.
    std::function<QRectF()> interactiveRectProvider;
    // A horizontal swipe; true when the accumulated delta was negative.
    std::function<void(bool)> onSwipeHorizontal;
    std::function<void()> onSwipeUp;
    // Asked at every layout: when true (the desktop does not blend translucent
    // windows) the window is cut to the outlines the view fills opaque, since
    // its transparent pixels would show black.
    std::function<bool()> clipToPaintedArea;

    // Whether input at point reaches the hosted view.
    bool hitTest(const QPointF& point) const;
    // Half-open containment: the left and top edges are inside, the right and
    // bottom edges outside.
    static bool rectContains(const QRectF& rect, const QPointF& point);
    // The device-independent pixels inside the outlines (their union), each
    // sampled at the centre of the device pixel under its centre, the way an
    // antialiased fill covers a pixel at least half.
    static QRegion outlineRegion(const std::vector<QPainterPath>& outlines, double devicePixelRatio);
    // Where the last paint reached and where the layout waiting for the next
    // paint reaches (the view's answers, in whole pixels).
    QRect paintedArea() const { return painted_; }
    QRect laidOutArea() const { return reach_; }

    HostedView& rootView() const { return rootView_; }
    const SwipeRecognizer& swipeRecognizer() const { return swipes_; }
    // The context menu while it is open.
    QMenu* openContextMenu() const { return menu_.data(); }

    // How far a scroll moves a scrolling view, in points: the touchpad's
    // pixels, or for a wheel three lines a notch (a notch is 120 units).
    static QPointF scrollDeltaOf(const QPoint& pixelDelta, const QPoint& angleDelta);
    static constexpr double kWheelNotchPoints = 48;

    // One wheel event's worth of input, as wheelEvent() feeds it: the hosted
    // view first, then the swipe recogniser unless the view took it.
    void scroll(const QPointF& position, Qt::ScrollPhase phase, const QPoint& pixelDelta, const QPoint& angleDelta);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showContextMenu(const QPointF& position, const QPoint& globalPosition);
    // Past the drag distance from its press, a press may become a drag out.
    bool dragOut(const QPointF& position, Qt::MouseButtons buttons);
    void pointerOutside();
    void clipWindowTo(const QRegion& region);
    // The view changed: lay it out and repaint where it was and where it goes.
    void viewChanged();
    QRect layOutView();
    void updateClip();

    HostedView& rootView_;
    const Clock& clock_;
    SwipeRecognizer swipes_;
    QPointer<QMenu> menu_;
    bool pointerInside_ = false;
    bool pressDelivered_ = false;
    QPointF pressAt_;
    bool dragAsked_ = false;  // the view was asked whether this press drags
    bool clipped_ = false;
    std::vector<QPainterPath> outlines_;  // the mask's, while clipped
    double outlinesRatio_ = 0;
    bool laidOut_ = false;                // a layout waits for the next paint
    bool layingOut_ = false;
    bool changedWhileLayingOut_ = false;
    QSize laidOutSize_;
    QRect reach_;                         // where that layout paints
    QRect painted_;
    Connection needsDisplay_;
};

}  // namespace nuvora
