#pragma once

#include <QPointF>

#include "platform/GlobalClickMonitor.h"

namespace nuvora::testing {

// A press into another program happens when the test says so.
class FakeGlobalClickMonitor final : public GlobalClickMonitor {
public:
    bool isSupported() const override { return supported; }
    void press(QPointF at = {}) { pressed.notify(at); }

    bool supported = true;
};

}  // namespace nuvora::testing
