#pragma once

#include <QRectF>

class QWindow;

namespace nuvora {

// How the island's panel window sits on the desktop: above ordinary windows,
// desktop panels and (when asked) full-screen windows, on every desktop, never
// focused, and taking pointer input only where the island is. Main thread only.
class PanelWindowSystem {
public:
    virtual ~PanelWindowSystem() = default;

    // False when the desktop offers none of this (no X display, or Qt not
    // running on X11, as in a Wayland-only session); every call is then a no-op.
    virtual bool isSupported() const = 0;

    // Once the native window exists and before it is first shown.
    virtual void applyPanelHints(QWindow& window) = 0;

    // Whether the window stays above a full-screen window that is active on the
    // same display; when false it goes below such a window until it is gone.
    virtual void setAboveFullscreen(QWindow& window, bool above) = 0;

    // The part of the window that receives pointer input, in window points
    // (origin top left). Outside it the pointer reaches the windows below. An
    // empty rectangle makes the whole window let the pointer through.
    virtual void setInputRegion(QWindow& window, const QRectF& rect) = 0;

    // Whether the desktop blends translucent windows with what is below (a
    // compositing manager runs). Without that a transparent pixel shows as
    // black, so the panel must clip itself to what it paints. True when
    // unsupported (Wayland compositors always blend).
    virtual bool blendsTranslucentWindows() const = 0;

    // To the top of the stacking order (as far as setAboveFullscreen allows),
    // without activating the window or the program.
    virtual void raise(QWindow& window) = 0;
};

}  // namespace nuvora
