#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

#include "base/Signal.h"

namespace nuvora {

// One display as the island needs it. Rectangles are in desktop points with the
// origin at the top left of the virtual desktop.
struct ScreenInfo {
    QString name;          // the name the settings window lists and the display choice stores; stable across restarts
    QRectF frame;          // the whole display
    QRectF availableFrame; // without panels and docks
    double topSafeInset = 0;  // height of a camera housing at the top edge, 0 when none
    // Widths of the usable strips left and right of a camera housing, when there is one.
    std::optional<double> auxiliaryTopLeftWidth;
    std::optional<double> auxiliaryTopRightWidth;
    double devicePixelRatio = 1;

    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;
};

// The displays and their changes, and the pointer.
class Screens {
public:
    virtual ~Screens() = default;
    // All displays. The real one lists the primary display first; callers that
    // mean the main display ask mainScreen().
    virtual std::vector<ScreenInfo> screens() const = 0;
    // The main display (the primary screen); nothing when there is no display.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
    // Where the pointer is, in desktop points.
    virtual QPointF pointerLocation() const = 0;
    // Fires when a display is added or removed, the primary display changes, or
    // a display's frame, usable frame or scale changes.
    Signal<> screensChanged;
};

}  // namespace nuvora
