#pragma once

#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "base/Signal.h"

namespace nuvora {

// One entry of a context menu a view offers; the host shows it as a real menu.
struct MenuItem {
    QString title;
    std::function<void()> action;
    bool isSeparator = false;
    bool isChecked = false;  // drawn with a check mark when checkable
    bool isCheckable = false;
};

// A view tree hosted by a window widget: the widget forwards size, painting
// and pointer input, and repaints when the view asks. Coordinates are the
// host's, in points, origin top left.
class HostedView {
public:
    virtual ~HostedView() = default;

    // Lays the view out in size for the paint that follows and answers where
    // that paint can reach, so the host repaints only there and where the
    // previous paint reached. The default: all of size.
    virtual QRectF layOut(const QSizeF& size) { return QRectF(QPointF(0, 0), size); }
    // Paints the view as last laid out (a view that keeps no layout may lay
    // out again).
    virtual void paint(QPainter& painter, const QSizeF& size) = 0;
    // The outlines the view fills opaque, as last laid out: where the desktop
    // does not blend translucent windows the window is cut to their union, so
    // its clear pixels do not show black. Empty: nothing is opaque.
    virtual std::vector<QPainterPath> opaqueOutlines() const { return {}; }

    // Pointer input over the host. pressed/released carry the left button;
    // secondary clicks arrive as contextMenu().
    virtual void pointerMoved(const QPointF& /*position*/) {}
    virtual void pointerLeft() {}
    virtual void pointerPressed(const QPointF& /*position*/) {}
    virtual void pointerReleased(const QPointF& /*position*/) {}
    virtual std::vector<MenuItem> contextMenu(const QPointF& /*position*/) { return {}; }
    // A scroll over the host, delta in points (positive y: content moves
    // down). True when a view under the point took it, so it is no gesture.
    virtual bool scrolled(const QPointF& /*position*/, const QPointF& /*delta*/) { return false; }

    // Drag and drop of files and other data.
    virtual bool acceptsDrop(const QMimeData& /*data*/, const QPointF& /*position*/) { return false; }
    virtual void drop(const QMimeData& /*data*/, const QPointF& /*position*/) {}

    // What a drag out of the view carries, and its picture under the pointer.
    struct DragPayload {
        std::unique_ptr<QMimeData> data;  // none: no drag
        QImage image;                     // empty: the desktop's own drag cursor
    };
    // A press that moved past the drag distance, asked once per press: what
    // it drags out. With data the press becomes that drag, and the view gets
    // no release for it; without, it stays a press.
    virtual DragPayload dragPayload(const QPointF& /*pressPosition*/) { return {}; }

    // Where the view takes clicks, in host coordinates, from its laid-out
    // frames with their margins; empty when the view does not say, and the
    // host then works it out itself.
    virtual QRectF interactiveRect() const { return {}; }

    // The hover help for the point; empty for none.
    virtual QString toolTipAt(const QPointF& /*position*/) const { return {}; }

    // The view's drawing changed; the host repaints.
    Signal<> needsDisplay;
};

}  // namespace nuvora
