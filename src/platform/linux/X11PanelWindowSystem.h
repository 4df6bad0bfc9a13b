#pragma once

#include <memory>

#include "platform/PanelWindowSystem.h"

namespace nuvora {

// The panel as an override-redirect X11 window: the window manager never sees
// it, so it is never focused, never framed or moved, on every desktop and in
// no taskbar or switcher. The price is that the window manager does not keep
// it on top either, so this class does: a connection of our own watches the
// stacking order, the active window and its full-screen state, and restacks
// the panel whenever a managed window comes above it (or, while it must not
// cover full-screen windows, puts it just below an active full-screen window
// over it). Requests on the panel itself go through Qt's own connection, so
// they are ordered after Qt's creation of the window. Translucency is blended
// only while a compositing manager owns the _NET_WM_CM_S<screen> selection.
//
// Needs Qt on its xcb platform plugin (XWayland counts); on a Wayland-only
// session or without a display it is unsupported and does nothing.
class X11PanelWindowSystem final : public PanelWindowSystem {
public:
    X11PanelWindowSystem();
    ~X11PanelWindowSystem() override;

    bool isSupported() const override;
    void applyPanelHints(QWindow& window) override;
    void setAboveFullscreen(QWindow& window, bool above) override;
    void setInputRegion(QWindow& window, const QRectF& rect) override;
    bool blendsTranslucentWindows() const override;
    void raise(QWindow& window) override;

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace nuvora
