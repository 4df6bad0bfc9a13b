#pragma once

#include "platform/Haptics.h"

namespace nuvora {

// Linux desktops have no trackpad feedback to give.
class NullHaptics final : public Haptics {
public:
    void performAlignmentFeedback() override {}
};

}  // namespace nuvora
