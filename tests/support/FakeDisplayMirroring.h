#pragma once

#include "platform/DisplayMirroring.h"

namespace nuvora::testing {

struct FakeDisplayMirroring final : DisplayMirroring {
    bool mirrored = false;
    bool isMainDisplayMirrored() override { return mirrored; }
};

}  // namespace nuvora::testing
