#pragma once

#include "platform/ScreenLockEvents.h"

namespace nuvora::testing {

// Tests fire screenLocked / screenUnlocked themselves.
struct FakeScreenLockEvents final : ScreenLockEvents {};

}  // namespace nuvora::testing
