// Override-redirect (Qt::X11BypassWindowManagerHint) rather than a managed
// dock/notification window: tried under Xvfb with openbox and xfwm4, a managed
// window went below full-screen windows (openbox) and, worse, lost its input
// shape to the window manager's frame, which then ate every click meant for the
// windows below (both). The override-redirect window kept its input shape,
// never took focus, stayed where placed and stayed above full-screen windows;
// PanelWindowSystem re-raises it when a managed window comes above it.
#include "window/IslandPanel.h"

#include <QResizeEvent>
#include <QWindow>

#include "platform/PanelWindowSystem.h"

namespace nuvora {

IslandPanel::IslandPanel(PanelWindowSystem& windows, const QRect& contentRect) : windows_(windows) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Nuvora Island"));
    setGeometry(contentRect);

    winId();  // the native window, so the desktop hints go on before it is shown
    if (QWindow* w = windowHandle()) {
        windows_.applyPanelHints(*w);
        windows_.setAboveFullscreen(*w, aboveFullscreen_);
        windows_.setInputRegion(*w, inputRegion_);
    }
}

IslandPanel::~IslandPanel() = default;

void IslandPanel::setContentView(QWidget* view) {
    if (content_ == view) return;
    delete content_;
    content_ = view;
    if (content_ == nullptr) return;
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
}

void IslandPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_ != nullptr) content_->setGeometry(rect());
}

void IslandPanel::setInputRegion(const QRectF& rect) {
    inputRegion_ = rect.isEmpty() ? QRectF() : rect;
    if (QWindow* w = windowHandle()) windows_.setInputRegion(*w, inputRegion_);
}

void IslandPanel::setShowsAboveFullscreen(bool above) {
    aboveFullscreen_ = above;
    if (QWindow* w = windowHandle()) windows_.setAboveFullscreen(*w, above);
}

void IslandPanel::setFrame(const QRectF& frame) { setGeometry(frame.toRect()); }

void IslandPanel::orderFrontRegardless() {
    if (!isVisible()) show();
    if (QWindow* w = windowHandle()) windows_.raise(*w);
}

}  // namespace nuvora
