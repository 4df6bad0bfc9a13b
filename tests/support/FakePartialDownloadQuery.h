#pragma once

#include "platform/PartialDownloadQuery.h"

namespace nuvora::testing {

// Hits the test sets; `update()` announces them as the index would.
struct FakePartialDownloadQuery final : PartialDownloadQuery {
    std::vector<Hit> hits;
    bool started = false;
    bool updatesEnabled = true;
    mutable int disabledWalks = 0;  // results() read while updates were off

    void start() override { started = true; }
    std::vector<Hit> results() const override {
        if (!updatesEnabled) ++disabledWalks;
        return hits;
    }
    void setUpdatesEnabled(bool enabled) override { updatesEnabled = enabled; }
    void update() { updated.notify(); }
};

}  // namespace nuvora::testing
