#pragma once

namespace nuvora {

// Trackpad feedback. Linux desktops have none, so the real one does nothing.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void performAlignmentFeedback() = 0;
};

}  // namespace nuvora
