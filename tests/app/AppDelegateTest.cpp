#include <QCoreApplication>
#include <QJsonValue>
#include <QKeySequence>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/CompactMenuBarHeaderView.h"
#include "app/StatusItemController.h"
#include "support/FakeAppPresence.h"
#include "support/FakeStatusTray.h"
#include "support/IslandViewModelFixture.h"

namespace nuvora::testing {
namespace {

// Stands in for the onboarding view: the test presses its buttons.
struct FakeOnboarding {
    QPointer<QWidget> view;
    std::function<void()> onClose;
    std::function<void()> onFinish;
};

class AppDelegateTest : public ::testing::Test {
protected:
    AppDelegateTest() {
        // Two displays side by side; the second has a 30-point panel on top.
        fx.screens.list = {FakeScreens::screen(QStringLiteral("Left"), QRectF(0, 0, 1512, 982), 25),
                           FakeScreens::screen(QStringLiteral("Right"), QRectF(1512, 0, 1920, 1080), 30)};
        fx.screens.mainIndex = 0;
        fx.screens.pointer = QPointF(2000, 500);
    }

    ~AppDelegateTest() override {
        delegate.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AppDelegate& make() {
        AppDelegate::Dependencies deps{
            fx.settings,
            fx.scheduler,
            fx.screens,
            presence,
            tray,
            [this]() -> IslandViewModel& { return *fx.vm; },
            [this] { log.emplace_back("permissions"); },
            [this] { log.emplace_back("hotkeys"); },
            [this](bool showHUDIfNew, bool manual) {
                log.push_back(std::string("update(") + (showHUDIfNew ? "1" : "0") + "," + (manual ? "1" : "0") + ")");
            },
            [this] { log.emplace_back("island"); },
            [this] { log.emplace_back("interceptor"); },
            [this](std::function<void()> onClose, std::function<void()> onFinish) -> std::unique_ptr<QWidget> {
                auto view = std::make_unique<QWidget>();
                onboardingViews.push_back({view.get(), std::move(onClose), std::move(onFinish)});
                return view;
            },
            [this]() -> std::unique_ptr<QWidget> {
                auto view = std::make_unique<QWidget>();
                settingsViews.emplace_back(view.get());
                return view;
            },
            [this] { ++quitCount; },
        };
        delegate = std::make_unique<AppDelegate>(std::move(deps));
        return *delegate;
    }

    // What the onboarding's launch button does: marks it completed, then finishes.
    void finishOnboarding() {
        ASSERT_FALSE(onboardingViews.empty());
        fx.settings.setHasCompletedOnboarding(true);
        onboardingViews.back().onFinish();
    }

    int count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

    static QRect centredIn(const QRectF& area, const QSizeF& size) {
        const double x = std::round(area.center().x() - size.width() / 2);
        const double y = std::round(area.center().y() - size.height() / 2);
        return QRectF(x, y, size.width(), size.height()).toRect();
    }

    bool isGreeting(const IslandPresentationState& state) const {
        const HUDAlert* alert = state.alert();
        if (alert == nullptr) return false;
        const auto* notice = alert->as<HUDAlert::Notification>();
        return notice != nullptr && notice->title == QStringLiteral("Welcome to Nuvora Island Pro") &&
               notice->subtitle == QStringLiteral("Everything is ready on your Mac") &&
               notice->icon == QStringLiteral("sparkles") && notice->color == systemColor(SystemColor::cyan);
    }
    int greetingCount() const {
        return static_cast<int>(std::count_if(fx.changes.begin(), fx.changes.end(),
                                              [this](const auto& c) { return isGreeting(c.state); }));
    }

    IslandViewModelFixture fx;
    FakeAppPresence presence;
    FakeStatusTray tray;
    std::vector<std::string> log;
    std::vector<FakeOnboarding> onboardingViews;
    std::vector<QPointer<QWidget>> settingsViews;
    int quitCount = 0;
    std::unique_ptr<AppDelegate> delegate;
};

// Fails the test (by exception) instead of following a null pointer.
template <class T>
T& deref(T* pointer) {
    if (pointer == nullptr) throw std::runtime_error("unexpected null pointer");
    return *pointer;
}

void click(QWidget& widget, const QPointF& at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

// MARK: - Launch

TEST_F(AppDelegateTest, SharedIsEmptyUntilLaunchingHasFinished) {
    AppDelegate& d = make();
    EXPECT_EQ(AppDelegate::shared(), nullptr);
    d.applicationDidFinishLaunching();
    EXPECT_EQ(AppDelegate::shared(), &d);
    delegate.reset();
    EXPECT_EQ(AppDelegate::shared(), nullptr);
}

TEST_F(AppDelegateTest, FirstRunOpensTheOnboardingCentredUnderThePointerInsteadOfTheIsland) {
    make().applicationDidFinishLaunching();
    EXPECT_EQ(log, (std::vector<std::string>{"permissions", "hotkeys"}));
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);

    fx.advance(0.2);
    EXPECT_EQ(count("island"), 0);
    EXPECT_FALSE(delegate->isIslandShown());
    QWidget* window = delegate->onboardingWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), centredIn(fx.screens.list[1].availableFrame, QSizeF(780, 620)));
    EXPECT_EQ(window->geometry(), QRect(2082, 245, 780, 620));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Welcome to Nuvora Island Pro"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(presence.activationCount, 1);
    ASSERT_EQ(presence.windows.size(), 1u);
    EXPECT_EQ(presence.windows[0], window->windowHandle());

    fx.advance(2.3);
    EXPECT_EQ(log, (std::vector<std::string>{"permissions", "hotkeys", "update(1,0)"}));
}

TEST_F(AppDelegateTest, FinishingTheFirstRunShowsTheIslandOnceAndGreetsTwice) {
    make().applicationDidFinishLaunching();
    fx.advance(0.2);
    QPointer<QWidget> window = delegate->onboardingWindow();

    finishOnboarding();
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(count("island"), 1);
    EXPECT_EQ(count("interceptor"), 1);
    EXPECT_TRUE(delegate->isIslandShown());
    EXPECT_EQ(fx.hapticCount(), 0);

    fx.advance(0.24);
    EXPECT_EQ(greetingCount(), 0);
    fx.advance(0.01);
    EXPECT_EQ(fx.hapticCount(), 2);
    EXPECT_TRUE(fx.vm->isSiriGlowActive.get());
    EXPECT_EQ(greetingCount(), 2);
    EXPECT_TRUE(isGreeting(fx.presentation()));

    // The second notice restarted the first one's 3 s.
    fx.advance(2.99);
    EXPECT_TRUE(isGreeting(fx.presentation()));
    fx.advance(0.02);
    EXPECT_FALSE(fx.presentation().isHud());

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(AppDelegateTest, LaterRunsShowTheIslandAt0_2sWithoutAGreetingAndCheckForUpdatesAt2_5s) {
    fx.settings.setHasCompletedOnboarding(true);
    make().applicationDidFinishLaunching();
    fx.advance(0.19);
    EXPECT_EQ(count("island"), 0);
    fx.advance(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"permissions", "hotkeys", "island", "interceptor"}));
    EXPECT_TRUE(delegate->isIslandShown());
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);

    fx.advance(2.29);
    EXPECT_EQ(count("update(1,0)"), 0);
    fx.advance(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"permissions", "hotkeys", "island", "interceptor", "update(1,0)"}));
    EXPECT_EQ(fx.hapticCount(), 0);
    EXPECT_EQ(greetingCount(), 0);
}

TEST_F(AppDelegateTest, TheIslandIsShownOnlyOncePerRun) {
    fx.settings.setHasCompletedOnboarding(true);
    make().applicationDidFinishLaunching();
    fx.advance(0.2);
    delegate->showPelorinIsland(false);
    delegate->showPelorinIsland(true);
    EXPECT_EQ(count("island"), 1);
    EXPECT_EQ(count("interceptor"), 1);
    fx.advance(0.25);
    EXPECT_EQ(greetingCount(), 1);
}

TEST_F(AppDelegateTest, NothingRunsAfterTheDelegateIsGone) {
    make().applicationDidFinishLaunching();
    delegate.reset();
    fx.advance(3);
    EXPECT_EQ(log, (std::vector<std::string>{"permissions", "hotkeys"}));
    EXPECT_TRUE(onboardingViews.empty());
}

// MARK: - Onboarding window

TEST_F(AppDelegateTest, ClosingTheOnboardingBeforeFinishingShowsNothing) {
    make().applicationDidFinishLaunching();
    fx.advance(0.2);
    onboardingViews.back().onClose();
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);
    fx.advance(1);
    EXPECT_EQ(count("island"), 0);
    EXPECT_FALSE(fx.settings.hasCompletedOnboarding());
    EXPECT_EQ(greetingCount(), 0);
}

TEST_F(AppDelegateTest, ClosingTheOnboardingWindowItselfAfterCompletionShowsTheIsland) {
    make().applicationDidFinishLaunching();
    fx.advance(0.2);
    fx.settings.setHasCompletedOnboarding(true);
    deref(delegate->onboardingWindow()).close();  // the window closes without the view's launch button
    EXPECT_EQ(count("island"), 1);
    fx.advance(0.25);
    EXPECT_EQ(greetingCount(), 1);
}

TEST_F(AppDelegateTest, FinishingAnOnboardingReopenedWhileTheIslandShowsGreetsOnce) {
    fx.settings.setHasCompletedOnboarding(true);
    make().applicationDidFinishLaunching();
    fx.advance(0.2);
    delegate->openOnboardingWindow();  // "Open Welcome Guide"
    finishOnboarding();
    EXPECT_EQ(count("island"), 1);
    fx.advance(0.25);
    EXPECT_EQ(fx.hapticCount(), 1);
    EXPECT_EQ(greetingCount(), 1);
}

TEST_F(AppDelegateTest, ClosingAfterResetWelcomeWhileTheIslandShowsShowsNothing) {
    fx.settings.setHasCompletedOnboarding(true);
    make().applicationDidFinishLaunching();
    fx.advance(0.2);
    fx.settings.setHasCompletedOnboarding(false);  // "Reset Welcome"
    delegate->openOnboardingWindow();
    onboardingViews.back().onClose();
    fx.advance(1);
    EXPECT_EQ(count("island"), 1);
    EXPECT_EQ(greetingCount(), 0);
}

TEST_F(AppDelegateTest, AnOpenOnboardingWindowIsReusedAndRecentred) {
    make();
    delegate->openOnboardingWindow();
    QWidget* first = delegate->onboardingWindow();
    fx.screens.pointer = QPointF(100, 100);
    delegate->openOnboardingWindow();
    EXPECT_EQ(delegate->onboardingWindow(), first);
    EXPECT_EQ(onboardingViews.size(), 1u);
    EXPECT_EQ(first->geometry(), centredIn(fx.screens.list[0].availableFrame, QSizeF(780, 620)));
    EXPECT_EQ(presence.activationCount, 2);
    EXPECT_EQ(presence.windows.size(), 1u);
}

// MARK: - Settings window

TEST_F(AppDelegateTest, TheSettingsWindowIsOneWindowWithOneViewUntilItCloses) {
    make();
    delegate->openSettingsWindow();
    QPointer<QWidget> window = delegate->settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Nuvora Island Pro Settings"));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->minimumSize(), QSize(820, 620));
    EXPECT_EQ(window->maximumSize(), QSize(820, 620));
    EXPECT_EQ(window->geometry(), centredIn(fx.screens.list[1].availableFrame, QSizeF(820, 620)));

    delegate->openSettingsWindow();
    EXPECT_EQ(delegate->settingsWindow(), window.data());
    EXPECT_EQ(settingsViews.size(), 1u);

    window->close();
    EXPECT_EQ(delegate->settingsWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(settingsViews[0].isNull());

    delegate->openSettingsWindow();
    EXPECT_NE(delegate->settingsWindow(), nullptr);
    EXPECT_EQ(settingsViews.size(), 2u);
    EXPECT_EQ(presence.windows.size(), 2u);
}

TEST_F(AppDelegateTest, ClosingOtherWindowsOrNonWindowsChangesNothing) {
    make();
    delegate->openSettingsWindow();
    QWidget stranger;
    QObject notAWindow;
    delegate->windowWillClose(&stranger);
    delegate->windowWillClose(&notAWindow);
    delegate->windowWillClose(nullptr);
    EXPECT_NE(delegate->settingsWindow(), nullptr);
}

// MARK: - Centring

TEST_F(AppDelegateTest, APointerOutsideEveryScreenCentresOnTheMainScreen) {
    make();
    fx.screens.mainIndex = 1;
    fx.screens.pointer = QPointF(-50, 5000);
    delegate->openSettingsWindow();
    EXPECT_EQ(deref(delegate->settingsWindow()).geometry(),
              centredIn(fx.screens.list[1].availableFrame, QSizeF(820, 620)));

    fx.screens.mainIndex = std::nullopt;  // no main screen: the first one
    delegate->openSettingsWindow();
    EXPECT_EQ(deref(delegate->settingsWindow()).geometry(),
              centredIn(fx.screens.list[0].availableFrame, QSizeF(820, 620)));
}

TEST_F(AppDelegateTest, ThePointerOnTheSeamBelongsToTheScreenToTheRight) {
    fx.screens.pointer = QPointF(1512, 10);
    const auto frame = AppDelegate::centeredFrame(fx.screens, QSizeF(760, 610));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->toRect(), centredIn(fx.screens.list[1].availableFrame, QSizeF(760, 610)));
}

TEST_F(AppDelegateTest, AHalfPointCentreIsRoundedAwayFromZero) {
    fx.screens.list = {FakeScreens::screen(QStringLiteral("Odd"), QRectF(0, 0, 1001, 901)),
                       FakeScreens::screen(QStringLiteral("LeftOdd"), QRectF(-1001, -901, 1001, 901))};
    fx.screens.pointer = QPointF(10, 10);
    auto frame = AppDelegate::centeredFrame(fx.screens, QSizeF(760, 610));
    ASSERT_TRUE(frame);
    // 500.5 - 380 = 120.5 and 450.5 - 305 = 145.5
    EXPECT_EQ(frame->x(), 121);
    EXPECT_EQ(frame->y(), 146);
    EXPECT_EQ(frame->size(), QSizeF(760, 610));

    fx.screens.pointer = QPointF(-10, -10);
    frame = AppDelegate::centeredFrame(fx.screens, QSizeF(760, 610));
    ASSERT_TRUE(frame);
    // -500.5 - 380 = -880.5 and -450.5 - 305 = -755.5
    EXPECT_EQ(frame->x(), -881);
    EXPECT_EQ(frame->y(), -756);
}

TEST_F(AppDelegateTest, WithoutScreensTheWindowOnlyTakesItsSize) {
    fx.screens.list.clear();
    fx.screens.mainIndex = std::nullopt;
    EXPECT_FALSE(AppDelegate::centeredFrame(fx.screens, QSizeF(760, 610)));
    make();
    delegate->openSettingsWindow();
    EXPECT_EQ(deref(delegate->settingsWindow()).size(), QSize(820, 620));
}

// MARK: - Reopen

TEST_F(AppDelegateTest, ReopenBeforeOnboardingOpensOrRecentresTheOnboarding) {
    make().applicationDidFinishLaunching();
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    QWidget* window = delegate->onboardingWindow();
    ASSERT_NE(window, nullptr);
    fx.screens.pointer = QPointF(100, 100);
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(true));
    EXPECT_EQ(delegate->onboardingWindow(), window);
    EXPECT_EQ(window->geometry(), centredIn(fx.screens.list[0].availableFrame, QSizeF(780, 620)));
    EXPECT_EQ(delegate->settingsWindow(), nullptr);

    fx.advance(0.2);  // the launch's own opening reuses it too
    EXPECT_EQ(delegate->onboardingWindow(), window);
    EXPECT_EQ(onboardingViews.size(), 1u);
}

TEST_F(AppDelegateTest, ReopenAfterOnboardingOpensTheSettings) {
    fx.settings.setHasCompletedOnboarding(true);
    make().applicationDidFinishLaunching();
    fx.advance(0.2);
    EXPECT_TRUE(delegate->applicationShouldHandleReopen());
    EXPECT_NE(delegate->settingsWindow(), nullptr);
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);
}

// MARK: - Taskbar and tray visibility

TEST_F(AppDelegateTest, BothStoredOffTurnsTheTrayItemBackOn) {
    fx.settings.setShowInDock(false);
    fx.settings.setShowInMenuBar(false);
    make().applicationDidFinishLaunching();
    EXPECT_EQ(fx.store.values.value(QStringLiteral("showInMenuBar")), QJsonValue(true));
    EXPECT_TRUE(fx.settings.showInMenuBar());
    EXPECT_EQ(presence.policy, ActivationPolicy::accessory);
    EXPECT_TRUE(presence.policyChanges.empty());
    EXPECT_EQ(presence.activationCount, 0);
    ASSERT_NE(tray.current(), nullptr);
    EXPECT_NE(delegate->statusItem(), nullptr);
}

TEST_F(AppDelegateTest, TheTaskbarFollowsShowInDockAndActivatesOnlyWhenTurnedOn) {
    make().applicationDidFinishLaunching();
    EXPECT_TRUE(presence.policyChanges.empty());

    fx.settings.setShowInDock(true);
    delegate->applyVisibilitySettings();
    EXPECT_EQ(presence.policy, ActivationPolicy::regular);
    EXPECT_EQ(presence.activationCount, 1);

    delegate->applyVisibilitySettings();  // already regular: no activation
    EXPECT_EQ(presence.activationCount, 1);
    EXPECT_EQ(presence.policyChanges.size(), 1u);

    fx.settings.setShowInDock(false);
    delegate->applyVisibilitySettings();
    EXPECT_EQ(presence.policy, ActivationPolicy::accessory);
    EXPECT_EQ(presence.activationCount, 1);
}

TEST_F(AppDelegateTest, TurningTheTrayOffWhileTheTaskbarIsOffTurnsItStraightBackOn) {
    make().applicationDidFinishLaunching();
    FakeStatusTray::Item* item = tray.current();
    fx.settings.setShowInMenuBar(false);
    delegate->applyVisibilitySettings();
    EXPECT_TRUE(fx.settings.showInMenuBar());
    EXPECT_EQ(tray.current(), item);
    EXPECT_EQ(tray.addedCount, 1);
}

TEST_F(AppDelegateTest, TheTrayItemIsRebuiltOnlyAfterBeingTurnedOff) {
    make().applicationDidFinishLaunching();
    EXPECT_EQ(tray.addedCount, 1);
    fx.settings.setStyle(IslandStyle::notch);
    fx.settings.setShowInDock(true);
    delegate->applyVisibilitySettings();
    delegate->applyVisibilitySettings();
    EXPECT_EQ(tray.addedCount, 1);

    fx.settings.setShowInMenuBar(false);
    delegate->applyVisibilitySettings();
    EXPECT_TRUE(tray.live.empty());
    EXPECT_EQ(delegate->statusItem(), nullptr);

    fx.settings.setShowInMenuBar(true);
    delegate->applyVisibilitySettings();
    EXPECT_EQ(tray.addedCount, 2);
    EXPECT_EQ(tray.live.size(), 1u);
}

// MARK: - Tray item, menu and header

TEST_F(AppDelegateTest, TheTrayItemHasTheCapsuleItsTooltipAndSettingsAndQuit) {
    make().applicationDidFinishLaunching();
    FakeStatusTray::Item* item = tray.current();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->setup.icon.isNull());
    EXPECT_EQ(item->setup.toolTip, QStringLiteral("Nuvora Island Pro"));
    ASSERT_EQ(item->setup.menu.size(), 2u);
    EXPECT_EQ(item->setup.menu[0].title, QStringLiteral("Settings"));
    EXPECT_EQ(item->setup.menu[0].shortcut, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Comma));
    EXPECT_EQ(item->setup.menu[1].title, QStringLiteral("Quit"));
    EXPECT_EQ(item->setup.menu[1].shortcut, QKeySequence(Qt::CTRL | Qt::Key_Q));

    EXPECT_TRUE(item->choose(QStringLiteral("Settings")));
    EXPECT_NE(delegate->settingsWindow(), nullptr);
    EXPECT_EQ(quitCount, 0);
    EXPECT_TRUE(item->choose(QStringLiteral("Quit")));
    EXPECT_EQ(quitCount, 1);
}

class AppDelegateHeaderTest : public AppDelegateTest {
protected:
    CompactMenuBarHeaderView& openHeader() {
        make().applicationDidFinishLaunching();
        deref(tray.current()).click();
        CompactMenuBarHeaderView& header = delegate->statusItem()->header();
        EXPECT_TRUE(header.isVisible());
        return header;
    }
    void press(CompactMenuBarHeaderView& header, std::size_t index) {
        click(header, header.icons()[index].frame.center());
    }
};

TEST_F(AppDelegateHeaderTest, ClickingTheTrayIconOpensTheHeaderUnderThePointer) {
    CompactMenuBarHeaderView& header = openHeader();
    EXPECT_EQ(header.size(), QSize(210, 64));
    EXPECT_EQ(header.pos(), QPoint(2000, 500));
    EXPECT_TRUE(header.windowFlags().testFlag(Qt::Popup));
}

TEST_F(AppDelegateHeaderTest, MusicClipboardAndShelfCloseTheHeaderThenExpand) {
    CompactMenuBarHeaderView& header = openHeader();
    press(header, 0);
    EXPECT_FALSE(header.isVisible());
    EXPECT_EQ(fx.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::media));

    deref(tray.current()).click();
    press(header, 1);
    EXPECT_FALSE(header.isVisible());
    EXPECT_EQ(fx.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::clipboard));

    deref(tray.current()).click();
    press(header, 2);
    EXPECT_EQ(fx.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::dropShelf));
    EXPECT_EQ(fx.hapticCount(), 0);
}

TEST_F(AppDelegateHeaderTest, TheTimerStartsFiveMinutesFirstAndExpandsWhileItRuns) {
    CompactMenuBarHeaderView& header = openHeader();
    press(header, 3);
    EXPECT_FALSE(header.isVisible());
    EXPECT_TRUE(fx.timer.isActive.get());
    EXPECT_EQ(fx.timer.label.get(), QStringLiteral("Timer"));
    EXPECT_EQ(fx.timer.totalDuration.get(), 300);
    EXPECT_FALSE(fx.presentation().isExpanded());

    deref(tray.current()).click();
    press(header, 3);
    EXPECT_EQ(fx.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::timer));
    EXPECT_EQ(fx.hapticCount(), 0);
}

TEST_F(AppDelegateHeaderTest, APressThatLeavesTheIconDoesNothing) {
    CompactMenuBarHeaderView& header = openHeader();
    const QPointF on = header.icons()[0].frame.center();
    const QPointF off = header.icons()[1].frame.center();
    QMouseEvent pressEvent(QEvent::MouseButtonPress, on, header.mapToGlobal(on), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
    QCoreApplication::sendEvent(&header, &pressEvent);
    QMouseEvent release(QEvent::MouseButtonRelease, off, header.mapToGlobal(off), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&header, &release);
    EXPECT_TRUE(header.isVisible());
    EXPECT_FALSE(fx.presentation().isExpanded());
}

TEST_F(AppDelegateHeaderTest, ANewTrayItemHasANewHeader) {
    openHeader();
    fx.settings.setShowInMenuBar(false);
    fx.settings.setShowInDock(true);
    delegate->applyVisibilitySettings();
    fx.settings.setShowInMenuBar(true);
    delegate->applyVisibilitySettings();
    ASSERT_NE(delegate->statusItem(), nullptr);
    deref(tray.current()).click();
    CompactMenuBarHeaderView& fresh = delegate->statusItem()->header();
    EXPECT_TRUE(fresh.isVisible());
    press(fresh, 1);
    EXPECT_EQ(fx.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::clipboard));
}

}  // namespace
}  // namespace nuvora::testing
