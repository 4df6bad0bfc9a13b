#include "window/PassthroughHostingView.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "ui/HostedView.h"

namespace nuvora {

PassthroughHostingView::PassthroughHostingView(HostedView& rootView, const Clock& clock, QWidget* parent)
    : QWidget(parent), rootView_(rootView), clock_(clock) {
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    // The panel never becomes the active window, yet its help should show.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    needsDisplay_ = rootView_.needsDisplay.connect([this] { viewChanged(); });
}

PassthroughHostingView::~PassthroughHostingView() {
    if (menu_) menu_->deleteLater();
}

bool PassthroughHostingView::rectContains(const QRectF& rect, const QPointF& point) {
    const QRectF r = rect.normalized();
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

bool PassthroughHostingView::hitTest(const QPointF& point) const {
    if (!interactiveRectProvider) return rectContains(QRectF(rect()), point);
    return rectContains(interactiveRectProvider(), point);
}

namespace {
constexpr auto renderHints = QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
}  // namespace

// Each change is laid out at once, so the repaint can be limited to where
// the view was and where it now reaches; the paint then draws that layout.
void PassthroughHostingView::viewChanged() {
    if (layingOut_) {
        // Changed while being laid out: laid out again at the paint.
        changedWhileLayingOut_ = true;
        return;
    }
    const QRect before = painted_;
    const QRect reach = layOutView();
    update(before.united(reach));
}

QRect PassthroughHostingView::layOutView() {
    layingOut_ = true;
    // Antialiased edges may touch the pixel beyond.
    reach_ = rootView_.layOut(QSizeF(size())).toAlignedRect().adjusted(-1, -1, 1, 1) & rect();
    layingOut_ = false;
    laidOut_ = !std::exchange(changedWhileLayingOut_, false);
    if (!laidOut_) update();
    laidOutSize_ = size();
    updateClip();
    return reach_;
}

void PassthroughHostingView::paintEvent(QPaintEvent*) {
    if (!laidOut_ || laidOutSize_ != size()) {
        layOutView();
    } else {
        updateClip();  // the desktop may have started or stopped blending
    }
    laidOut_ = false;
    // The backing store already has the screen's device pixel ratio and is
    // cleared where it repaints; the view paints in points.
    QPainter painter(this);
    painter.setRenderHints(renderHints);
    rootView_.paint(painter, QSizeF(size()));
    painted_ = reach_;
}

// The mask follows the laid-out outlines and is worked out again only when
// they change: a breathing glow or a new text leaves it alone.
void PassthroughHostingView::updateClip() {
    if (!clipToPaintedArea || !clipToPaintedArea()) {
        if (clipped_) {
            clipped_ = false;
            outlines_.clear();
            window()->clearMask();
        }
        return;
    }
    std::vector<QPainterPath> outlines = rootView_.opaqueOutlines();
    const double ratio = devicePixelRatioF();
    if (clipped_ && ratio == outlinesRatio_ && outlines == outlines_) return;
    outlines_ = std::move(outlines);
    outlinesRatio_ = ratio;
    clipWindowTo(outlineRegion(outlines_, ratio) & rect());
}

namespace {

// Where a device-independent pixel is sampled along one axis: the centre of
// the device pixel under its centre.
double samplePoint(int pixel, double ratio) {
    return (std::floor((pixel + 0.5) * ratio) + 0.5) / ratio;
}

// Curves are flattened this many times finer than the device's pixels, so
// the polygons keep to the outline well within a pixel's sample.
constexpr double kFlattening = 4;

// The pixels of one row whose sample lies inside outline (polygons of it,
// scaled by scale), with the outline's fill rule, as runs [x, x + width).
void rowRuns(const QList<QPolygonF>& polygons, double scale, Qt::FillRule rule, int row, double ratio,
             std::vector<std::pair<double, int>>& crossings, std::vector<std::pair<int, int>>& runs) {
    const double y = samplePoint(row, ratio) * scale;
    crossings.clear();
    for (const QPolygonF& polygon : polygons) {
        const qsizetype n = polygon.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF& a = polygon[i];
            const QPointF& b = polygon[(i + 1) % n];
            if ((a.y() <= y) == (b.y() <= y)) continue;  // half-open, so a vertex counts once
            const double x = (a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y())) / scale;
            crossings.emplace_back(x, b.y() > a.y() ? 1 : -1);
        }
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].second;
        const bool inside = rule == Qt::WindingFill ? winding != 0 : (winding & 1) != 0;
        if (!inside) continue;
        const double from = crossings[i].first;
        const double to = crossings[i + 1].first;
        // The first and last pixel whose sample falls in [from, to).
        int first = static_cast<int>(std::floor(from)) - 1;
        while (samplePoint(first, ratio) < from) ++first;
        int last = static_cast<int>(std::ceil(to)) + 1;
        while (last >= first && samplePoint(last, ratio) >= to) --last;
        if (last < first) continue;
        if (!runs.empty() && runs.back().first + runs.back().second >= first) {
            runs.back().second = std::max(runs.back().second, last + 1 - runs.back().first);
        } else {
            runs.emplace_back(first, last + 1 - first);
        }
    }
}

QRegion regionOf(const QPainterPath& outline, double ratio) {
    const double scale = kFlattening * ratio;
    const QList<QPolygonF> polygons = outline.toSubpathPolygons(QTransform::fromScale(scale, scale));
    const QRectF box = outline.boundingRect();
    if (polygons.isEmpty() || box.isEmpty() || !box.isValid()) return {};
    // Rows with the same runs share one band, as QRegion wants them.
    std::vector<QRect> rects;
    std::vector<std::pair<double, int>> crossings;
    std::vector<std::pair<int, int>> runs;
    std::vector<std::pair<int, int>> previous;
    std::size_t bandStart = 0;
    const int top = static_cast<int>(std::floor(box.top())) - 1;
    const int bottom = static_cast<int>(std::ceil(box.bottom())) + 1;
    for (int y = top; y <= bottom; ++y) {
        runs.clear();
        rowRuns(polygons, scale, outline.fillRule(), y, ratio, crossings, runs);
        if (!runs.empty() && runs == previous && !rects.empty() && rects.back().bottom() == y - 1) {
            for (std::size_t i = bandStart; i < rects.size(); ++i) rects[i].setHeight(rects[i].height() + 1);
            continue;
        }
        bandStart = rects.size();
        for (const auto& [x, w] : runs) rects.emplace_back(x, y, w, 1);
        previous = runs;
    }
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

}  // namespace

QRegion PassthroughHostingView::outlineRegion(const std::vector<QPainterPath>& outlines, double devicePixelRatio) {
    const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
    QRegion region;
    for (const QPainterPath& outline : outlines) region += regionOf(outline, ratio);
    return region;
}

void PassthroughHostingView::clipWindowTo(const QRegion& painted) {
    QWidget* top = window();
    // An empty mask would mean no mask at all: keep one pixel instead.
    const QRegion region = (painted.isEmpty() ? QRegion(0, 0, 1, 1) : painted).translated(mapTo(top, QPoint(0, 0)));
    const QRegion old = top->mask();
    clipped_ = true;
    if (region == old) return;
    top->setMask(region);
    // Repaints stay inside the old clip; the part it did not cover is new.
    const QRegion added = region - old;
    if (!added.isEmpty()) update(added.translated(-mapTo(top, QPoint(0, 0))));
}

bool PassthroughHostingView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QPointF at = help->pos();
    const QString tip = hitTest(at) ? rootView_.toolTipAt(at) : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
}

void PassthroughHostingView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (dragOut(at, event->buttons())) return;
    if (hitTest(at) || pressDelivered_) {
        pointerInside_ = true;
        rootView_.pointerMoved(at);
    } else {
        pointerOutside();
    }
}

// The pointer can arrive without moving: the panel starts taking input under
// a resting pointer. The view still learns where it is.
void PassthroughHostingView::enterEvent(QEnterEvent* event) {
    if (!hitTest(event->position())) return;
    pointerInside_ = true;
    rootView_.pointerMoved(event->position());
}

void PassthroughHostingView::leaveEvent(QEvent*) { pointerOutside(); }

void PassthroughHostingView::pointerOutside() {
    if (!pointerInside_) return;
    pointerInside_ = false;
    rootView_.pointerLeft();
}

void PassthroughHostingView::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (!hitTest(at)) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        pressDelivered_ = true;
        pressAt_ = at;
        dragAsked_ = false;
        rootView_.pointerPressed(at);
    } else if (event->button() == Qt::RightButton) {
        showContextMenu(at, event->globalPosition().toPoint());
    }
    event->accept();
}

void PassthroughHostingView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressDelivered_) {
        event->ignore();
        return;
    }
    // A press the view saw always gets its release, wherever it ends.
    pressDelivered_ = false;
    rootView_.pointerReleased(event->position());
    if (!hitTest(event->position())) pointerOutside();
    event->accept();
}

// The drag copies: what it carries stays where it is. Qt runs the drag to
// its end here, release included.
bool PassthroughHostingView::dragOut(const QPointF& position, Qt::MouseButtons buttons) {
    if (!pressDelivered_ || dragAsked_ || !(buttons & Qt::LeftButton)) return false;
    if ((position - pressAt_).manhattanLength() < QGuiApplication::styleHints()->startDragDistance()) return false;
    dragAsked_ = true;
    HostedView::DragPayload payload = rootView_.dragPayload(pressAt_);
    if (!payload.data) return false;
    pressDelivered_ = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(payload.data.release());
    if (!payload.image.isNull()) {
        const QPixmap picture = QPixmap::fromImage(payload.image);
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(picture.width(), picture.height()) / (2 * picture.devicePixelRatio()));
    }
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    // The pointer ends wherever the drop was; the next move tells the view.
    pointerOutside();
    return true;
}

// Qt turns a quick second press into a double click; the view counts taps itself.
void PassthroughHostingView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void PassthroughHostingView::showContextMenu(const QPointF& position, const QPoint& globalPosition) {
    std::vector<MenuItem> items = rootView_.contextMenu(position);
    if (items.empty()) return;
    if (menu_) menu_->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (MenuItem& item : items) {
        if (item.isSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.title);
        action->setCheckable(item.isCheckable);
        action->setChecked(item.isChecked);
        QObject::connect(action, &QAction::triggered, menu, [fn = std::move(item.action)] {
            if (fn) fn();
        });
    }
    menu_ = menu;
    menu->popup(globalPosition);
}

void PassthroughHostingView::wheelEvent(QWheelEvent* event) {
    if (!hitTest(event->position())) {
        event->ignore();
        return;
    }
    scroll(event->position(), event->phase(), event->pixelDelta(), event->angleDelta());
    event->accept();
}

void PassthroughHostingView::scroll(const QPointF& position, Qt::ScrollPhase phase, const QPoint& pixelDelta,
                                    const QPoint& angleDelta) {
    if (!hitTest(position)) return;
    // The hosted view sees the scroll first; one that scrolls a view of its
    // own takes it from the swipes.
    if (rootView_.scrolled(position, scrollDeltaOf(pixelDelta, angleDelta))) return;
    const auto swipe = swipes_.feed(SwipeRecognizer::inputOf(phase, pixelDelta, angleDelta, clock_.monotonic()));
    if (!swipe) return;
    if (swipe->kind == SwipeRecognizer::Swipe::Kind::horizontal) {
        if (onSwipeHorizontal) onSwipeHorizontal(swipe->negative);
    } else if (onSwipeUp) {
        onSwipeUp();
    }
}

QPointF PassthroughHostingView::scrollDeltaOf(const QPoint& pixelDelta, const QPoint& angleDelta) {
    if (!pixelDelta.isNull()) return QPointF(pixelDelta);
    return QPointF(angleDelta) * (kWheelNotchPoints / 120.0);
}

void PassthroughHostingView::dragEnterEvent(QDragEnterEvent* event) {
    const QPointF at = event->position();
    if (event->mimeData() != nullptr && hitTest(at) && rootView_.acceptsDrop(*event->mimeData(), at)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PassthroughHostingView::dragMoveEvent(QDragMoveEvent* event) {
    const QPointF at = event->position();
    if (event->mimeData() != nullptr && hitTest(at) && rootView_.acceptsDrop(*event->mimeData(), at)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PassthroughHostingView::dropEvent(QDropEvent* event) {
    const QPointF at = event->position();
    if (event->mimeData() == nullptr || !hitTest(at) || !rootView_.acceptsDrop(*event->mimeData(), at)) {
        event->ignore();
        return;
    }
    rootView_.drop(*event->mimeData(), at);
    event->acceptProposedAction();
}

}  // namespace nuvora
