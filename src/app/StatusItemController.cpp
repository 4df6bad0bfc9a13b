#include "app/StatusItemController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QKeySequence>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <utility>

#include "app/CompactMenuBarHeaderView.h"
#include "platform/Screens.h"
#include "platform/StatusTray.h"
#include "ui/Symbols.h"

namespace nuvora {

namespace {

bool containsPoint(const QRectF& r, const QPointF& p) {
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

// Calls back when the application's palette changes (a new desktop theme).
class PaletteWatcher final : public QObject {
public:
    explicit PaletteWatcher(std::function<void()> changed) : changed_(std::move(changed)) {
        if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

}  // namespace

StatusItemController::StatusItemController(StatusTray& tray, Screens& screens, Actions actions)
    : header_(std::make_unique<CompactMenuBarHeaderView>(std::move(actions.onMusic), std::move(actions.onClipboard),
                                                         std::move(actions.onDropShelf),
                                                         std::move(actions.onTimer))),
      tray_(tray),
      screens_(screens),
      iconColour_(iconColour(tray)) {
    StatusItemSetup setup;
    setup.icon = icon(iconColour_);
    setup.toolTip = QString::fromLatin1(kToolTip);
    setup.menu = {
        {QStringLiteral("Settings"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Comma), std::move(actions.openSettings)},
        {QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), std::move(actions.quit)},
    };
    setup.onTrigger = [this] { showHeader(); };
    item_ = tray.addItem(std::move(setup));
    trayColors_ = tray.colorsChanged.connect([this] { refreshIcon(); });
    paletteWatcher_ = std::make_unique<PaletteWatcher>([this] { refreshIcon(); });
}

void StatusItemController::refreshIcon() {
    const QColor colour = iconColour(tray_);
    if (colour == iconColour_) return;
    iconColour_ = colour;
    item_->setIcon(icon(colour));
}

QColor StatusItemController::iconColour(const StatusTray& tray) {
    return tray.symbolicColor().value_or(QGuiApplication::palette().color(QPalette::WindowText));
}

StatusItemController::~StatusItemController() {
    paletteWatcher_.reset();
    trayColors_.reset();
    item_.reset();
    header_.reset();
}

void StatusItemController::showHeader() {
    header_->move(headerOrigin(screens_, QSizeF(CompactMenuBarHeaderView::kSize)).toPoint());
    header_->show();
    header_->raise();
}

void StatusItemController::closeMenu() { header_->hide(); }

QIcon StatusItemController::icon(const QColor& colour) {
    QIcon result;
    for (const int side : {16, 22, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // A symbol of size s is drawn about 1.2 s pixels high.
        symbols::draw(painter, QString::fromLatin1(kSymbol), QRectF(0, 0, side, side), side / 1.2, colour);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

QPointF StatusItemController::headerOrigin(const Screens& screens, const QSizeF& size) {
    const QPointF pointer = screens.pointerLocation();
    std::optional<ScreenInfo> screen;
    for (const ScreenInfo& s : screens.screens()) {
        if (containsPoint(s.frame, pointer)) {
            screen = s;
            break;
        }
    }
    if (!screen) screen = screens.mainScreen();
    if (!screen) return pointer;
    // The tray sits in a panel outside the usable area, so the header lands
    // just beside that panel, wherever the panel is.
    const QRectF area = screen->availableFrame;
    const double x = std::clamp(pointer.x(), area.left(), std::max(area.left(), area.right() - size.width()));
    const double y = std::clamp(pointer.y(), area.top(), std::max(area.top(), area.bottom() - size.height()));
    return {x, y};
}

}  // namespace nuvora
