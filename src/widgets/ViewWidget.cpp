#include "widgets/ViewWidget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "ui/Render.h"

namespace nuvora {

ViewWidget::ViewWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

const ui::LayoutResult& ViewWidget::laidOut() {
    if (!layout_) {
        layout_ = ui::layout(body(), QSizeF(size()));
        didLayout(*layout_);
    }
    return *layout_;
}

std::optional<QString> ViewWidget::actionAt(const QPointF& point) { return laidOut().hitTest(point); }

QStringList ViewWidget::hoverIdsAt(const QPointF& point) {
    QStringList ids;
    for (const ui::LaidOutNode* node : laidOut().root.findAll([&](const ui::LaidOutNode& n) {
             return n.id.startsWith(kHoverPrefix) && !n.hidden && n.frame.contains(point);
         })) {
        ids.push_back(node->id);
    }
    return ids;
}

void ViewWidget::invalidate() {
    layout_.reset();
    update();
}

bool ViewWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<QString> action = actionAt(help->pos());
        const QString tip = action ? toolTipFor(*action) : QString();
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void ViewWidget::paintEvent(QPaintEvent* /*event*/) {
    const ui::LayoutResult& layout = laidOut();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    ui::render(painter, layout);
}

void ViewWidget::resizeEvent(QResizeEvent* event) {
    layout_.reset();
    QWidget::resizeEvent(event);
}

void ViewWidget::updateHover(const std::optional<QPointF>& point) {
    QStringList ids = point ? hoverIdsAt(*point) : QStringList();
    if (ids == hovered_) return;
    hovered_ = std::move(ids);
    hoverChanged(hovered_);
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event) {
    updateHover(event->position());
    QWidget::mouseMoveEvent(event);
}

void ViewWidget::leaveEvent(QEvent* event) {
    updateHover(std::nullopt);
    QWidget::leaveEvent(event);
}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
    if (pressed_.press(*event, actionAt(event->position()))) {
        event->accept();
        return;
    }
    event->ignore();  // the window drags from the background
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    const std::optional<QString> fired = pressed_.release(*event, actionAt(event->position()));
    if (!fired) {
        event->ignore();
        return;
    }
    event->accept();
    perform(*fired);
}

}  // namespace nuvora
