#pragma once

#include <optional>
#include <vector>

#include "platform/BacklightDevice.h"

namespace nuvora::testing {

// A display whose level tests set; with present false there is none.
struct FakeBacklightDevice final : BacklightDevice {
    bool present = false;
    std::optional<float> level;  // none: the read fails
    std::vector<float> written;

    bool find() override { return present && level.has_value(); }
    std::optional<float> read() override { return level; }
    std::optional<float> write(float value) override {
        written.push_back(value);
        level = value;
        return value;
    }
};

}  // namespace nuvora::testing
