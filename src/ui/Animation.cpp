#include "ui/Animation.h"

namespace nuvora {

namespace {
std::optional<Animation>& currentSlot() {
    static std::optional<Animation> current;
    return current;
}
}  // namespace

AnimationScope::AnimationScope(std::optional<Animation> animation) : previous_(currentSlot()) {
    currentSlot() = std::move(animation);
}

AnimationScope::~AnimationScope() { currentSlot() = std::move(previous_); }

std::optional<Animation> AnimationScope::current() { return currentSlot(); }

}  // namespace nuvora
