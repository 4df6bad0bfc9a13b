#pragma once

#include <QPointer>
#include <QWindow>

#include <vector>

#include "platform/AppPresence.h"

namespace nuvora::testing {

// Records the policy changes, activations and windows handed over.
class FakeAppPresence final : public AppPresence {
public:
    ActivationPolicy activationPolicy() const override { return policy; }
    void setActivationPolicy(ActivationPolicy p) override {
        policy = p;
        policyChanges.push_back(p);
    }
    void activate() override { ++activationCount; }
    void addWindow(QWindow* window) override { windows.emplace_back(window); }

    ActivationPolicy policy = ActivationPolicy::accessory;
    std::vector<ActivationPolicy> policyChanges;
    int activationCount = 0;
    std::vector<QPointer<QWindow>> windows;
};

}  // namespace nuvora::testing
