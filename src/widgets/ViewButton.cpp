#include "widgets/ViewButton.h"

#include <QPainter>

#include <cmath>

#include "ui/Layout.h"
#include "ui/Render.h"

namespace nuvora {

namespace {

QSize fitting(const ui::View& view, std::optional<double> width = std::nullopt) {
    const QSizeF s = ui::sizeThatFits(view, ui::ProposedSize{width, std::nullopt});
    return QSize(static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height())));
}

void paintView(QWidget& widget, const ui::View& view) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ui::render(painter, ui::layout(view, QSizeF(widget.size())));
}

}  // namespace

ViewBox::ViewBox(Body body, QWidget* parent) : QWidget(parent), body_(std::move(body)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void ViewBox::setBody(Body body) {
    body_ = std::move(body);
    updateGeometry();
    update();
}

QSize ViewBox::sizeHint() const { return fitting(view()); }

int ViewBox::heightForWidth(int width) const { return fitting(view(), width).height(); }

void ViewBox::paintEvent(QPaintEvent* /*event*/) { paintView(*this, view()); }

ViewButton::ViewButton(ViewBox::Body body, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), body_(std::move(body)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void ViewButton::setBody(ViewBox::Body body) {
    body_ = std::move(body);
    updateGeometry();
    update();
}

QSize ViewButton::sizeHint() const { return fitting(view()); }

void ViewButton::paintEvent(QPaintEvent* /*event*/) { paintView(*this, view()); }

}  // namespace nuvora
