#include <gtest/gtest.h>

#include "support/FakePermissionProbe.h"
#include "support/FakeRelauncher.h"
#include "support/FakeRunningApplications.h"
#include "support/FakeScriptRunner.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"
#include "system/SystemPermissionsService.h"

namespace nuvora::testing {
namespace {

struct Service {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    FakePermissionProbe probe;
    FakeScriptRunner scripts;
    FakeRunningApplications applications;
    FakeRelauncher relauncher;
    bool capturing = false;
    int interceptionStarts = 0;
    int quits = 0;
    std::unique_ptr<SystemPermissionsService> service;

    void build() {
        service = std::make_unique<SystemPermissionsService>(SystemPermissionsService::Dependencies{
            probe, scripts, applications, relauncher, scheduler, executor, [this] { return capturing; },
            [this] { ++interceptionStarts; }, [this] { ++quits; }});
    }
    void finishProbes() {
        executor.runAll();
        scheduler.runUntilIdle();
    }
};

TEST(SystemPermissionsServiceTest, ConstructionRefreshesAndAProbeRunsOneAtATime) {
    Service s;
    s.probe.trusted = true;
    s.probe.hasDisplay = true;
    s.build();
    EXPECT_TRUE(s.service->isAccessibilityGranted.get());
    EXPECT_EQ(s.interceptionStarts, 1);
    EXPECT_TRUE(s.service->isCheckingAsync());
    s.service->refreshStatuses();
    EXPECT_EQ(s.interceptionStarts, 2);  // every trusted refresh
    EXPECT_EQ(s.executor.pendingCount(), 1u);
    s.finishProbes();
    EXPECT_FALSE(s.service->isCheckingAsync());
    EXPECT_TRUE(s.service->isScreenRecordingGranted.get());
    EXPECT_EQ(s.service->grantedCount(), 2);
    EXPECT_FALSE(s.service->allRequiredPermissionsGranted());
}

TEST(SystemPermissionsServiceTest, ScreenCaptureAndAutomationAreSticky) {
    Service s;
    s.capturing = true;  // a running capture proves it before any probe
    s.probe.automationAllowed[QStringLiteral("com.apple.finder")] = true;
    s.build();
    EXPECT_TRUE(s.service->isScreenRecordingGranted.get());
    s.finishProbes();
    EXPECT_TRUE(s.service->isAutomationGranted.get());
    EXPECT_EQ(s.probe.automationAsked,
              (QStringList{QStringLiteral("com.apple.systemevents"), QStringLiteral("com.apple.finder")}));

    s.capturing = false;
    s.probe.automationAllowed.clear();
    s.probe.automationAsked.clear();
    s.service->refreshStatuses();
    s.finishProbes();
    EXPECT_TRUE(s.service->isScreenRecordingGranted.get());
    EXPECT_TRUE(s.service->isAutomationGranted.get());
    EXPECT_TRUE(s.probe.automationAsked.isEmpty());
    EXPECT_EQ(s.probe.shareableContentChecks, 0);
}

TEST(SystemPermissionsServiceTest, OnlyRunningApplicationsAreProbed) {
    Service s;
    s.applications.ids = {QStringLiteral("com.spotify.client")};
    s.build();
    s.finishProbes();
    EXPECT_EQ(s.probe.automationAsked,
              (QStringList{QStringLiteral("com.apple.systemevents"), QStringLiteral("com.apple.finder"),
                           QStringLiteral("com.spotify.client")}));
    EXPECT_FALSE(s.service->isAutomationGranted.get());
}

TEST(SystemPermissionsServiceTest, AutomationRequestOpensThePaneOnlyWhenRefused) {
    const QUrl pane(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Automation"));
    for (bool consent : {false, true}) {
        Service s;
        s.build();
        s.finishProbes();
        s.applications.ids = {QStringLiteral("com.apple.Music"), QStringLiteral("com.microsoft.edgemac")};
        s.probe.automationAllowed[QStringLiteral("com.apple.Music")] = consent;
        s.probe.automationAsked.clear();
        s.service->requestAutomationTrigger();
        EXPECT_EQ(s.executor.nextPriority(), TaskPriority::userInitiated);
        s.executor.runNext();
        EXPECT_EQ(s.probe.automationAsked.first(), QStringLiteral("com.apple.Music?"));
        EXPECT_FALSE(s.probe.automationAsked.contains(QStringLiteral("com.microsoft.edgemac?")));
        s.scheduler.advanceSeconds(0.4);
        s.finishProbes();
        EXPECT_TRUE(s.probe.openedPanes.empty());
        s.scheduler.advanceSeconds(0.1);
        EXPECT_EQ(s.service->isAutomationGranted.get(), consent);
        EXPECT_EQ(s.probe.openedPanes, consent ? std::vector<QUrl>{} : std::vector<QUrl>{pane});
    }
}

TEST(SystemPermissionsServiceTest, PanesRequestsAndLiveRefresh) {
    Service s;
    s.build();
    EXPECT_EQ(SystemPermissionsService::settingsPaneAddress(QStringLiteral("Privacy_Accessibility")),
              QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
    s.service->requestAccessibilityPrompt();
    s.service->requestScreenRecordingAccess();
    EXPECT_EQ(s.probe.accessibilityPrompts, 1);
    EXPECT_EQ(s.probe.screenCaptureRequests, 1);
    ASSERT_EQ(s.probe.openedPanes.size(), 2u);
    EXPECT_EQ(s.probe.openedPanes[1].toString(),
              QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));
    s.finishProbes();

    s.service->startLiveRefresh();
    s.finishProbes();
    s.probe.trusted = true;
    s.scheduler.advanceSeconds(1.4);
    EXPECT_TRUE(s.service->isAccessibilityGranted.get());
    s.service->stopLiveRefresh();
    s.probe.trusted = false;
    s.finishProbes();
    s.scheduler.advanceSeconds(3);
    EXPECT_TRUE(s.service->isAccessibilityGranted.get());
    s.service->applicationDidBecomeActive();
    s.scheduler.runUntilIdle();
    EXPECT_FALSE(s.service->isAccessibilityGranted.get());
}

// Mended: a relaunch that did not start leaves this instance running.
TEST(SystemPermissionsServiceTest, RelaunchQuitsOnlyOnceTheNewInstanceStarted) {
    for (bool starts : {false, true}) {
        Service s;
        s.build();
        s.finishProbes();
        s.relauncher.starts = starts;
        s.service->relaunchApp();
        EXPECT_EQ(s.quits, 0);
        s.finishProbes();
        EXPECT_EQ(s.relauncher.attempts, 1);
        EXPECT_EQ(s.quits, starts ? 1 : 0);
    }
}


TEST(SystemPermissionsServiceTest, TheLiveRefreshRunsWhileEitherWindowHoldsIt) {
    Service s;
    s.build();
    s.service->startLiveRefresh();  // the onboarding window
    s.service->startLiveRefresh();  // the settings window
    s.service->stopLiveRefresh();   // one closes
    EXPECT_TRUE(s.service->isLiveRefreshing());
    s.finishProbes();
    s.probe.trusted = true;
    s.scheduler.advanceSeconds(1.4);
    EXPECT_TRUE(s.service->isAccessibilityGranted.get());
    s.service->stopLiveRefresh();   // the other closes
    EXPECT_FALSE(s.service->isLiveRefreshing());
    s.service->stopLiveRefresh();   // an extra stop changes nothing
    s.service->startLiveRefresh();
    EXPECT_TRUE(s.service->isLiveRefreshing());
}

}  // namespace
}  // namespace nuvora::testing
