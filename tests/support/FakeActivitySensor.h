#pragma once

#include <atomic>

#include "platform/ActivitySensor.h"

namespace nuvora::testing {

// In use exactly while the test says so.
struct FakeActivitySensor final : ActivitySensor {
    std::atomic<bool> inUse{false};
    bool isInUse() override { return inUse; }
};

}  // namespace nuvora::testing
