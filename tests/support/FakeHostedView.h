#pragma once

#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

#include "ui/HostedView.h"

namespace nuvora::testing {

// Records what its host delivered; the test sets its menu, its drop answer and
// its laid-out clickable rectangle.
class FakeHostedView final : public HostedView {
public:
    QRectF layOut(const QSizeF& size) override {
        ++layOuts;
        return reach.value_or(QRectF(QPointF(0, 0), size));
    }
    void paint(QPainter& painter, const QSizeF& size) override {
        ++paintCount;
        lastPaintSize = size;
        paintedAntialiased = painter.testRenderHint(QPainter::Antialiasing);
        const QPaintEngine* engine = painter.paintEngine();
        lastRepaintArea = engine != nullptr ? engine->systemClip().boundingRect() : QRect();
        painter.fillRect(paintArea.value_or(QRectF(QPointF(0, 0), size)), paintColor);
    }
    std::vector<QPainterPath> opaqueOutlines() const override { return outlines; }
    void pointerMoved(const QPointF& p) override { moves.push_back(p); }
    void pointerLeft() override { ++leaves; }
    void pointerPressed(const QPointF& p) override { presses.push_back(p); }
    void pointerReleased(const QPointF& p) override { releases.push_back(p); }
    std::vector<MenuItem> contextMenu(const QPointF& p) override {
        menuRequests.push_back(p);
        return menu;
    }
    bool acceptsDrop(const QMimeData& data, const QPointF&) override { return acceptDrops && data.hasUrls(); }
    void drop(const QMimeData& data, const QPointF& p) override {
        droppedUrls.push_back(data.urls());
        dropPositions.push_back(p);
    }
    bool scrolled(const QPointF& p, const QPointF& delta) override {
        if (!scrollArea.contains(p)) return false;
        scrolls.push_back(delta);
        return true;
    }
    DragPayload dragPayload(const QPointF& press) override {
        dragAsks.push_back(press);
        return {};
    }
    QRectF interactiveRect() const override { return laidOutRect; }
    QString toolTipAt(const QPointF& p) const override { return toolTipArea.contains(p) ? toolTip : QString(); }

    std::optional<QRectF> paintArea;  // all of it when unset
    std::optional<QRectF> reach;      // where the layout says it paints; all of it when unset
    std::vector<QPainterPath> outlines;
    int layOuts = 0;
    QRect lastRepaintArea;  // the paint's clip, in device pixels
    QColor paintColor = Qt::black;
    int paintCount = 0;
    QSizeF lastPaintSize;
    bool paintedAntialiased = false;
    std::vector<QPointF> moves;
    int leaves = 0;
    std::vector<QPointF> presses;
    std::vector<QPointF> releases;
    std::vector<QPointF> menuRequests;
    std::vector<MenuItem> menu;
    bool acceptDrops = true;
    std::vector<QList<QUrl>> droppedUrls;
    std::vector<QPointF> dropPositions;
    QRectF laidOutRect;
    QRectF scrollArea;  // where it scrolls a view of its own
    std::vector<QPointF> scrolls;
    std::vector<QPointF> dragAsks;  // the presses it was asked to drag from
    QRectF toolTipArea;
    QString toolTip;
};

}  // namespace nuvora::testing
