#pragma once

#include "base/Signal.h"

namespace nuvora {

// The session's screen locker: fires when the screen is locked and when it is
// unlocked again, on the main thread.
class ScreenLockEvents {
public:
    virtual ~ScreenLockEvents() = default;
    Signal<> screenLocked;
    Signal<> screenUnlocked;
};

}  // namespace nuvora
