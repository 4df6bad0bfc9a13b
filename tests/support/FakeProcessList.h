#pragma once

#include "platform/ProcessList.h"

namespace nuvora::testing {

// The command names the test sets.
struct FakeProcessList final : ProcessList {
    QStringList names;
    int readCount = 0;
    QStringList commandNames() override {
        ++readCount;
        return names;
    }
};

}  // namespace nuvora::testing
