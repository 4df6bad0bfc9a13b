#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/GlobalHotkeyManager.h"
#include "support/FakeHotkeyBackend.h"
#include "support/IslandViewModelFixture.h"

namespace nuvora::testing {
namespace {

using S = IslandPresentationState;
using A = ActiveLiveActivity;
using Action = GlobalHotkeyManager::Action;

struct HotkeyFixture : IslandViewModelFixture {
    FakeHotkeyBackend backend;
    std::unique_ptr<GlobalHotkeyManager> manager;
    std::vector<std::optional<Animation>> styleChanges;
    Connection styleRecorder;

    HotkeyFixture() {
        manager = std::make_unique<GlobalHotkeyManager>(backend, *vm, settings, scheduler, [] {
            return static_cast<AppDelegate*>(nullptr);  // launching has not finished
        });
        styleRecorder = settings.changed.connect([this] { styleChanges.push_back(AnimationScope::current()); });
    }
};

TEST(GlobalHotkeyManagerTest, EachShortcutIsRegisteredUnderItsIdOnControlAlt) {
    HotkeyFixture f;
    f.manager->registerAll();
    const auto ca = HotkeyModifiers::control | HotkeyModifiers::alt;
    using R = FakeHotkeyBackend::Registration;
    EXPECT_EQ(f.backend.registered, (std::vector<R>{{1, HotkeyKey::s, ca},
                                                    {3, HotkeyKey::v, ca},
                                                    {4, HotkeyKey::d, ca},
                                                    {5, HotkeyKey::a, ca},
                                                    {6, HotkeyKey::g, ca},
                                                    {7, HotkeyKey::digit5, ca},
                                                    {8, HotkeyKey::t, ca},
                                                    {9, HotkeyKey::comma, ca}}));
    EXPECT_EQ(f.manager->registeredActions().size(), 8u);
    EXPECT_FALSE(GlobalHotkeyManager::actionFor(2));
    EXPECT_FALSE(GlobalHotkeyManager::actionFor(0));
    EXPECT_FALSE(GlobalHotkeyManager::actionFor(10));
    EXPECT_EQ(GlobalHotkeyManager::actionFor(7), Action::timer5);
}

// Each case starts from a fresh, registered island; a step presses one id,
// runs the next loop turn unless told not to, then checks.
TEST(GlobalHotkeyManagerTest, Dispatch) {
    struct Step {
        int id;
        std::function<void(HotkeyFixture&)> check;
        bool runTurn = true;
    };
    struct Case {
        const char* name;
        std::function<void(HotkeyFixture&)> setup;
        std::vector<Step> steps;
    };
    const auto expanded = [](A a) {
        return [a](HotkeyFixture& f) { EXPECT_EQ(f.presentation(), S::expanded(a)); };
    };
    const auto haptics = [](int n) { return [n](HotkeyFixture& f) { EXPECT_EQ(f.hapticCount(), n); }; };
    const auto all = [](std::vector<std::function<void(HotkeyFixture&)>> checks) {
        return [checks](HotkeyFixture& f) {
            for (const auto& c : checks) c(f);
        };
    };
    const auto untouched = [](HotkeyFixture& f) {
        EXPECT_EQ(f.presentation(), S::idle());
        EXPECT_FALSE(f.timer.isActive.get());
        EXPECT_EQ(f.settings.style(), IslandStyle::island);
        EXPECT_TRUE(f.styleChanges.empty());
    };
    const auto countdown = [](HotkeyFixture& f) {
        EXPECT_TRUE(f.timer.isActive.get());
        EXPECT_FALSE(f.timer.isStopwatch.get());
        EXPECT_EQ(f.timer.totalDuration.get(), 300);
        EXPECT_EQ(f.timer.remaining.get(), 300);
        EXPECT_EQ(f.timer.label.get(), QStringLiteral("Timer"));
    };
    const auto stopwatch = [](HotkeyFixture& f) {
        EXPECT_TRUE(f.timer.isActive.get());
        EXPECT_TRUE(f.timer.isStopwatch.get());
    };
    const auto stopped = [](HotkeyFixture& f) { EXPECT_FALSE(f.timer.isActive.get()); };
    const auto notExpanded = [](HotkeyFixture& f) { EXPECT_FALSE(f.presentation().isExpanded()); };
    const auto styledWithMorph = [](IslandStyle style, std::size_t changes) {
        return [style, changes](HotkeyFixture& f) {
            EXPECT_EQ(f.settings.style(), style);
            ASSERT_EQ(f.styleChanges.size(), changes);
            EXPECT_EQ(f.styleChanges.back(), Animation::withSpring(f.settings.morphSpring()));
        };
    };
    const auto nothing = [](HotkeyFixture&) {};

    const std::vector<Case> cases = {
        {"V twice opens the clipboard, then collapses", nothing,
         {{3, all({expanded(A::clipboard), haptics(1)})}, {3, all({notExpanded, haptics(2)})}}},
        {"V while the shelf is open switches to the clipboard",
         [](HotkeyFixture& f) { f.vm->expand(A::dropShelf); },
         {{3, all({expanded(A::clipboard), haptics(1)})}}},
        {"D, A and G open their panels, from one to the next", nothing,
         {{4, expanded(A::dropShelf)}, {5, expanded(A::appSwitcher)}, {6, all({expanded(A::glance), haptics(3)})}}},
        {"a panel key during a readout opens the panel",
         [](HotkeyFixture& f) { f.vm->showHUD(HUDAlert::volume(0.5f, false)); },
         {{6, expanded(A::glance)}}},
        {"5 when idle starts a 300 s countdown called Timer", nothing, {{7, all({countdown, haptics(1)})}}},
        {"5 during a stopwatch stops it; again starts the countdown",
         [](HotkeyFixture& f) { f.timer.startStopwatch(); },
         {{7, all({stopped, haptics(1)})}, {7, all({countdown, haptics(2)})}}},
        {"5 during a paused countdown stops it",
         [](HotkeyFixture& f) {
             f.timer.start(60, QStringLiteral("Tea"));
             f.timer.isPaused = true;
         },
         {{7, stopped}}},
        {"T when idle starts the stopwatch", nothing, {{8, all({stopwatch, haptics(1)})}}},
        {"T during a countdown stops it", [](HotkeyFixture& f) { f.runTimer(); }, {{8, all({stopped, haptics(1)})}}},
        {"S switches to the notch style and back, with the morph spring", nothing,
         {{1, all({styledWithMorph(IslandStyle::notch, 1), haptics(1)})},
          {1, all({styledWithMorph(IslandStyle::island, 2), haptics(2)})}}},
        {"comma before launching has finished gives the haptic only", nothing,
         {{9, all({untouched, haptics(1)})}}},
        {"ids 2, 10, 0 and -1 are ignored without a haptic", nothing,
         {{2, all({untouched, haptics(0)})},
          {10, all({untouched, haptics(0)})},
          {0, all({untouched, haptics(0)})},
          {-1, all({untouched, haptics(0)})}}},
        {"nothing happens before the next loop turn", nothing,
         {{3, all({untouched, haptics(0)}), false},
          {7, all({untouched, haptics(0)}), false},
          {1, all({untouched, haptics(0)}), false}}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HotkeyFixture f;
        f.manager->registerAll();
        c.setup(f);
        f.scheduler.runUntilIdle();
        f.styleChanges.clear();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "step " << i << ", id " << c.steps[i].id);
            f.backend.press(c.steps[i].id);
            if (c.steps[i].runTurn) f.scheduler.runUntilIdle();
            c.steps[i].check(f);
        }
    }
}

TEST(GlobalHotkeyManagerTest, DeferredPressesRunInOrderOnTheNextTurn) {
    HotkeyFixture f;
    f.manager->registerAll();
    f.scheduler.runUntilIdle();  // the view model's first deliveries
    const std::size_t queued = f.scheduler.pendingCount();
    f.backend.press(HotkeyKey::v);
    f.backend.press(HotkeyKey::d);
    EXPECT_EQ(f.hapticCount(), 0);
    EXPECT_EQ(f.scheduler.pendingCount(), queued + 2);
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.hapticCount(), 2);
    EXPECT_EQ(f.presentation(), S::expanded(A::dropShelf));
}

TEST(GlobalHotkeyManagerTest, ATakenKeyIsSkippedAndTheOthersStillWork) {
    HotkeyFixture f;
    f.backend.taken = {HotkeyKey::t};
    f.manager->registerAll();
    EXPECT_EQ(f.backend.registerCalls, 8) << "a failure does not stop the rest";
    EXPECT_EQ(f.manager->registeredActions(),
              (std::vector<Action>{Action::switchStyle, Action::clipboard, Action::dropShelf, Action::appSwitcher,
                                   Action::glance, Action::timer5, Action::settings}));
    EXPECT_FALSE(f.backend.press(HotkeyKey::t));
    EXPECT_TRUE(f.backend.press(HotkeyKey::digit5));
    f.scheduler.runUntilIdle();
    EXPECT_TRUE(f.timer.isActive.get());
    EXPECT_FALSE(f.timer.isStopwatch.get());
}

TEST(GlobalHotkeyManagerTest, RegisteringAgainReplacesTheEarlierRegistration) {
    HotkeyFixture f;
    f.manager->registerAll();
    f.backend.taken = {HotkeyKey::d, HotkeyKey::a};
    f.manager->registerAll();
    EXPECT_EQ(f.backend.unregisterAllCalls, 2) << "both calls start by unregistering";
    EXPECT_EQ(f.backend.registered.size(), 6u);
    EXPECT_EQ(f.manager->registeredActions().size(), 6u);
    f.backend.press(HotkeyKey::v);
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.hapticCount(), 1) << "one handler, not two";
}

TEST(GlobalHotkeyManagerTest, AfterUnregisteringPressesDoNothing) {
    HotkeyFixture f;
    f.manager->registerAll();
    f.manager->unregisterAll();
    EXPECT_TRUE(f.backend.registered.empty());
    EXPECT_TRUE(f.manager->registeredActions().empty());
    f.backend.press(3);
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.hapticCount(), 0);
    EXPECT_EQ(f.presentation(), S::idle());
}

TEST(GlobalHotkeyManagerTest, APressQueuedForAManagerThatIsGoneIsDropped) {
    HotkeyFixture f;
    f.manager->registerAll();
    f.backend.press(3);
    f.manager.reset();
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.hapticCount(), 0);
    EXPECT_EQ(f.presentation(), S::idle());
}

}  // namespace
}  // namespace nuvora::testing
