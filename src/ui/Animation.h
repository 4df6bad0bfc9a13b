#pragma once

#include <optional>
#include <utility>

#include "ui/Spring.h"
#include "ui/TimingCurve.h"

namespace nuvora {

// How a change of state should be animated by the views that show it.
struct Animation {
    enum class Kind { spring, timed };

    Kind kind = Kind::spring;
    Spring spring{};
    TimingCurve curve = TimingCurve::linear();
    double duration = 0;  // seconds, for timed animations

    static Animation withSpring(const Spring& s) { return Animation{Kind::spring, s, TimingCurve::linear(), 0}; }
    static Animation springOf(double response, double dampingFraction) {
        return withSpring(Spring{response, dampingFraction, 0});
    }
    static Animation timed(TimingCurve c, double seconds) { return Animation{Kind::timed, Spring{}, c, seconds}; }
    static Animation easeInOut(double seconds) { return timed(TimingCurve::easeInOut(), seconds); }
    static Animation easeOut(double seconds) { return timed(TimingCurve::easeOut(), seconds); }

    friend bool operator==(const Animation&, const Animation&) = default;
};

// The animation of the change being made right now, like a transaction: state
// written inside withAnimation() tells its synchronous observers how to animate
// the change. Main thread only; scopes nest, the innermost wins.
class AnimationScope {
public:
    explicit AnimationScope(std::optional<Animation> animation);
    ~AnimationScope();
    AnimationScope(const AnimationScope&) = delete;
    AnimationScope& operator=(const AnimationScope&) = delete;

    // Nothing outside any scope: the change is not animated.
    static std::optional<Animation> current();

private:
    std::optional<Animation> previous_;
};

template <class F>
void withAnimation(const Animation& animation, F&& fn) {
    AnimationScope scope(animation);
    std::forward<F>(fn)();
}

}  // namespace nuvora
