#pragma once

#include <QPointF>

#include "base/Signal.h"

namespace nuvora {

// Presses of the left or right mouse button anywhere on the desktop that go to
// other programs' windows (or to the desktop), including presses that pass
// through transparent parts of our own windows. Presses on our own windows are
// not reported. Delivered on the main thread.
class GlobalClickMonitor {
public:
    virtual ~GlobalClickMonitor() = default;

    // False when the desktop cannot report such presses; nothing fires then.
    virtual bool isSupported() const = 0;

    // Where the pointer was when the press was handled (normally within a
    // millisecond of it), in desktop points.
    Signal<QPointF> pressed;
};

}  // namespace nuvora
