#pragma once

#include "platform/RunningApplications.h"

namespace nuvora::testing {

// The running applications the test sets, in start order.
struct FakeRunningApplications final : RunningApplications {
    QStringList ids;
    QStringList identifiers() override { return ids; }
};

}  // namespace nuvora::testing
