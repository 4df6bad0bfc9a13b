#pragma once

#include <vector>

#include "platform/PowerSupplySource.h"

namespace nuvora::testing {

// Tests set the batteries the next reading finds.
struct FakePowerSupplySource final : PowerSupplySource {
    std::vector<PowerSource> list;
    int readCount = 0;

    std::vector<PowerSource> batteries() override {
        ++readCount;
        return list;
    }
};

}  // namespace nuvora::testing
