#pragma once

#include "platform/WindowList.h"

namespace nuvora::testing {

// The windows the test sets; nothing while unavailable.
struct FakeWindowList final : WindowList {
    std::optional<std::vector<OwnedWindow>> list = std::vector<OwnedWindow>{};
    std::optional<std::vector<OwnedWindow>> windows() override { return list; }
};

}  // namespace nuvora::testing
