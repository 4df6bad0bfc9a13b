#include "window/PassthroughHostingView.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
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
    needsDisplay_ = rootView_.needsDisplay.connect([this] { update(); });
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

void PassthroughHostingView::paintEvent(QPaintEvent*) {
    if (!clipToPaintedArea || !clipToPaintedArea()) {
        if (clipped_) {
            clipped_ = false;
            window()->clearMask();
        }
        // The backing store already has the screen's device pixel ratio; the
        // view paints in points.
        QPainter painter(this);
        painter.setRenderHints(renderHints);
        rootView_.paint(painter, QSizeF(size()));
        return;
    }
    // Painted aside first, so the clip can follow what was painted.
    const qreal dpr = devicePixelRatioF();
    QImage image(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter aside(&image);
        aside.setRenderHints(renderHints);
        rootView_.paint(aside, QSizeF(size()));
    }
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), image);
    }
    clipWindowTo(solidRegion(image));
}

QRegion PassthroughHostingView::solidRegion(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double dpr = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1;
    const int width = static_cast<int>(image.width() / dpr);
    const int height = static_cast<int>(image.height() / dpr);
    auto device = [dpr](int logical, int limit) { return std::min(limit - 1, static_cast<int>((logical + 0.5) * dpr)); };

    // Rows with the same runs share one band, as QRegion wants them.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> previous;
    std::size_t bandStart = 0;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(device(y, image.height())));
        std::vector<std::pair<int, int>> runs;
        int start = -1;
        for (int x = 0; x <= width; ++x) {
            const bool solid = x < width && qAlpha(line[device(x, image.width())]) >= 128;
            if (solid && start < 0) start = x;
            if (!solid && start >= 0) {
                runs.emplace_back(start, x - start);
                start = -1;
            }
        }
        if (!runs.empty() && runs == previous) {
            for (std::size_t i = bandStart; i < rects.size(); ++i) rects[i].setHeight(rects[i].height() + 1);
            continue;
        }
        bandStart = rects.size();
        for (const auto& [x, w] : runs) rects.emplace_back(x, y, w, 1);
        previous = std::move(runs);
    }
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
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
    const auto swipe = swipes_.feed(SwipeRecognizer::inputOf(phase, pixelDelta, angleDelta, clock_.monotonic()));
    if (!swipe) return;
    if (swipe->kind == SwipeRecognizer::Swipe::Kind::horizontal) {
        if (onSwipeHorizontal) onSwipeHorizontal(swipe->negative);
    } else if (onSwipeUp) {
        onSwipeUp();
    }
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
