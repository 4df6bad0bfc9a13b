#pragma once

#include "platform/LoginItem.h"

namespace nuvora::testing {

// A login item whose state and failures the test sets.
class FakeLoginItem final : public LoginItem {
public:
    Status status() const override { return state; }
    std::optional<QString> registerItem() override {
        ++registerCalls;
        if (registerError) return registerError;
        state = stateAfterRegister;
        return std::nullopt;
    }
    std::optional<QString> unregisterItem() override {
        ++unregisterCalls;
        if (unregisterError) return unregisterError;
        state = Status::notRegistered;
        return std::nullopt;
    }

    Status state = Status::notRegistered;
    // What a successful registration leads to (a desktop may hold it back).
    Status stateAfterRegister = Status::enabled;
    std::optional<QString> registerError;
    std::optional<QString> unregisterError;
    int registerCalls = 0;
    int unregisterCalls = 0;
};

}  // namespace nuvora::testing
