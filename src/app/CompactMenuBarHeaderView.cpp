/*
 * Paints a small popup with a title above a row of four quick-action icons and turns clicks on
 * them into callbacks. The constructor computes the geometry once, and painting, tooltips and
 * mouse handling all read those same rectangles, so what is drawn is also what can be hit. A press
 * records the icon under it, and the matching release decides which action runs.
 */
#include "app/CompactMenuBarHeaderView.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <utility>

#include "ui/Fonts.h"
#include "ui/Symbols.h"

namespace nuvora {

namespace {

constexpr double kSpacing = 8;          // between the title and the icon row
constexpr double kVerticalPadding = 6;
constexpr double kHorizontalPadding = 14;
constexpr double kIconSpacing = 18;
constexpr double kTitleSize = 12;
constexpr double kIconSymbolSize = 14;
// Secondary text as a menu shows it: the primary colour, dimmed.
constexpr double kSecondaryOpacity = 0.55;

// Shared by measuring and painting; the title rectangle fits only while both use the same font.
QFont titleFont() { return fonts::system(kTitleSize, FontWeight::semibold); }

}  // namespace

// The order of the icons here is their order on screen from left to right, and each callback is
// tied to its icon by position.
CompactMenuBarHeaderView::CompactMenuBarHeaderView(std::function<void()> onMusic, std::function<void()> onClipboard,
                                                   std::function<void()> onDropShelf, std::function<void()> onTimer,
                                                   QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint),
      icons_{quickIcon(QStringLiteral("music.note"), QStringLiteral("Music"), std::move(onMusic)),
             quickIcon(QStringLiteral("doc.on.clipboard"), QStringLiteral("Clipboard"), std::move(onClipboard)),
             quickIcon(QStringLiteral("folder"), QStringLiteral("Drop Shelf"), std::move(onDropShelf)),
             quickIcon(QStringLiteral("timer"), QStringLiteral("Timer"), std::move(onTimer))} {
    // Fonts come before layOut, which measures the title font. The size is fixed, so the layout is
    // never recomputed.
    fonts::ensureLoaded();
    setFixedSize(kSize);
    setMouseTracking(true);
    layOut();
}

CompactMenuBarHeaderView::QuickIcon CompactMenuBarHeaderView::quickIcon(const QString& symbol, const QString& help,
                                                                         std::function<void()> action) {
    return QuickIcon{symbol, help, std::move(action), QRectF()};
}

// A column (title, then the icon row) with 6 points above and below, centred
// in the 64-point height and aligned to the leading edge.
void CompactMenuBarHeaderView::layOut() {
    const QFontMetricsF metrics(titleFont());
    const double titleHeight = metrics.height();
    const double contentHeight = kVerticalPadding + titleHeight + kSpacing + kIconHeight + kVerticalPadding;
    // The equal paddings cancel out: top is half of what the title, the gap of 8 and the icons
    // leave of the height. At height 64 that is (56 - title height - icon height) / 2.
    const double top = (kSize.height() - contentHeight) / 2 + kVerticalPadding;
    titleRect_ = QRectF(kHorizontalPadding, top, kSize.width() - 2 * kHorizontalPadding, titleHeight);
    const double rowTop = titleRect_.bottom() + kSpacing;
    for (std::size_t i = 0; i < icons_.size(); ++i) {
        // Each step is one icon width plus 18, so the third icon starts at 14 + 2 * 18 = 50 plus
        // two icon widths.
        const double x = kHorizontalPadding + static_cast<double>(i) * (kIconWidth + kIconSpacing);
        icons_[i].frame = QRectF(x, rowTop, kIconWidth, kIconHeight);
    }
}

std::optional<std::size_t> CompactMenuBarHeaderView::iconAt(const QPointF& point) const {
    for (std::size_t i = 0; i < icons_.size(); ++i) {
        // The frames lie 18 apart and cannot overlap, so the first match is the only one; a point
        // in a gap gives no icon.
        if (icons_[i].frame.contains(point)) return i;
    }
    return std::nullopt;
}

bool CompactMenuBarHeaderView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto index = iconAt(help->pos())) {
            // Passing the icon's frame makes Qt hide the tip once the pointer leaves that icon,
            // not just the popup. The frame is widened to whole pixels for this.
            QToolTip::showText(help->globalPos(), icons_[*index].help, this, icons_[*index].frame.toAlignedRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void CompactMenuBarHeaderView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Window));
    painter.setPen(pal.color(QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the one-pixel outline on pixel centres, so it stays sharp under
    // antialiasing and its right and bottom sides are not cut off.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    const QColor primary = pal.color(QPalette::WindowText);
    QColor secondary = primary;
    // Only the copy is dimmed; the icons below are drawn in the full primary colour.
    secondary.setAlphaF(static_cast<float>(kSecondaryOpacity));
    painter.setFont(titleFont());
    painter.setPen(secondary);
    painter.drawText(titleRect_, Qt::AlignLeft | Qt::AlignVCenter, titleText());

    for (const QuickIcon& icon : icons_) symbols::draw(painter, icon.symbol, icon.frame, kIconSymbolSize, primary);
}

void CompactMenuBarHeaderView::mousePressEvent(QMouseEvent* event) {
    // A popup also receives presses made outside it, hence the bounds test. A press in a gap
    // between icons is still recorded, with no icon.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        pressed_.press(*event, iconAt(event->position()));
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);  // a press outside closes the popup
}

void CompactMenuBarHeaderView::mouseReleaseEvent(QMouseEvent* event) {
    const auto fired = pressed_.release(*event, iconAt(event->position()));
    if (!fired) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Runs last, with the event already accepted, because an action may close this popup. An empty
    // callback makes the click do nothing.
    if (const auto& action = icons_[*fired].action) action();
}

}  // namespace nuvora
