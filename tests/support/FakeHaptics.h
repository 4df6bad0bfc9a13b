#pragma once

#include "platform/Haptics.h"

namespace nuvora::testing {

// Counts the feedback asked for.
class FakeHaptics final : public Haptics {
public:
    void performAlignmentFeedback() override { ++alignmentFeedbackCount; }

    int alignmentFeedbackCount = 0;
};

}  // namespace nuvora::testing
