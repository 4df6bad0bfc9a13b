#pragma once

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

#include "base/Signal.h"

namespace nuvora {

// The colour the desktop's tray asks one-colour (symbolic) icons to be drawn
// in: the foreground of the tray manager's _NET_SYSTEM_TRAY_COLORS, followed
// while the manager changes it, goes away or another manager takes over. On a
// connection of our own to the X display; nothing without a display or a tray
// that says.
class X11SystemTrayColors final {
public:
    // displayName: the X display, empty for $DISPLAY.
    explicit X11SystemTrayColors(const QString& displayName = {});
    ~X11SystemTrayColors();
    X11SystemTrayColors(const X11SystemTrayColors&) = delete;
    X11SystemTrayColors& operator=(const X11SystemTrayColors&) = delete;

    std::optional<QColor> foreground() const;

    // The foreground changed (also to or from nothing), on the main loop.
    Signal<> changed;

private:
    class XDisplay;
    std::unique_ptr<XDisplay> x_;
};

}  // namespace nuvora
