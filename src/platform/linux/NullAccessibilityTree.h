#pragma once

#include "platform/AccessibilityTree.h"

namespace nuvora {

// Other applications' widget trees are not read on Linux: nothing is trusted,
// so the readers on top answer nothing.
class NullAccessibilityTree final : public AccessibilityTree {
public:
    bool isTrusted() const override { return false; }
    std::shared_ptr<AccessibilityElement> mainWindow(qint64) const override { return nullptr; }
    std::vector<std::shared_ptr<AccessibilityElement>> windows(qint64) const override { return {}; }
};

}  // namespace nuvora
