#pragma once

#include "platform/DoNotDisturb.h"

namespace nuvora::testing {

struct FakeDoNotDisturb final : DoNotDisturb {
    bool on = false;
    bool isOn() override { return on; }
};

}  // namespace nuvora::testing
