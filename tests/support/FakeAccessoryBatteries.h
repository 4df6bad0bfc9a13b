#pragma once

#include "platform/AccessoryBatteries.h"

namespace nuvora::testing {

// The connected accessories the test sets.
struct FakeAccessoryBatteries final : AccessoryBatteries {
    std::vector<AccessoryBattery> list;
    std::vector<AccessoryBattery> connected() override { return list; }
};

}  // namespace nuvora::testing
