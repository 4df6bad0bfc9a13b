#pragma once

#include "platform/Relauncher.h"

namespace nuvora::testing {

struct FakeRelauncher final : Relauncher {
    bool starts = true;
    int attempts = 0;
    bool startNewInstance() override {
        ++attempts;
        return starts;
    }
};

}  // namespace nuvora::testing
