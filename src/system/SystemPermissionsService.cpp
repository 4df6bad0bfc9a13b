/*
 * Tracks whether accessibility, automation and screen recording are granted, and carries out the
 * requests for them. A refresh takes the quick answers directly, then hands the remaining probes
 * to the executor, whose completion publishes the results. The constructor, activation, the live
 * timer and the request completions all lead into that refresh, and one flag keeps its background
 * checks from overlapping. Background work holds pointers to the dependencies, never to the
 * service, so the dependencies must outlive a running task.
 */
#include "system/SystemPermissionsService.h"

#include <QSet>
#include <QUrl>

#include <array>
#include <utility>

#include "base/Executor.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "platform/PermissionProbe.h"
#include "platform/Relauncher.h"
#include "platform/RunningApplications.h"
#include "platform/ScriptRunner.h"

namespace nuvora {

namespace {

// The flags serve different passes: a refresh looks at always, the automation request at
// requested. An entry with both false is probed by a refreshing pass while it runs and is skipped
// by the request.
struct AutomationTarget {
    const char* id;
    bool always;     // probed by a refresh even when not running
    bool requested;  // asked by the automation request when running
};
constexpr std::array<AutomationTarget, 9> kAutomationTargets{{
    {"com.apple.systemevents", true, false},
    {"com.apple.finder", true, false},
    {"com.apple.Music", false, true},
    {"com.spotify.client", false, true},
    {"com.brave.Browser", false, true},
    {"com.google.Chrome", false, true},
    {"com.apple.Safari", false, true},
    {"company.thebrowser.Browser", false, true},
    {"com.microsoft.edgemac", false, false},
}};

// Read once per pass, so an application that starts midway is not seen until the next one.
QSet<QString> runningSet(RunningApplications& applications) {
    const QStringList ids = applications.identifiers();
    return {ids.begin(), ids.end()};
}

}  // namespace

SystemPermissionsService& SystemPermissionsService::shared() { return Shared<SystemPermissionsService>::get(); }

SystemPermissionsService::SystemPermissionsService(Dependencies deps) : deps_(std::move(deps)) { refreshStatuses(); }

// Each flag counts as 0 or 1: accessibility and screen recording without automation give 2.
int SystemPermissionsService::grantedCount() const {
    return int(isAccessibilityGranted.get()) + int(isAutomationGranted.get()) + int(isScreenRecordingGranted.get());
}

void SystemPermissionsService::refreshStatuses() {
    PermissionProbe& probe = deps_.probe;
    const bool trusted = probe.isAccessibilityTrusted();
    assignIfChanged(isAccessibilityGranted, trusted);
    // On every refresh that finds trust, so the keys are taken at the first
    // refresh after access is granted.
    if (trusted && deps_.startKeyInterception) deps_.startKeyInterception();

    // A quick "no" never takes the grant back.
    const bool capturing = deps_.isAudioCapturing && deps_.isAudioCapturing();
    // Audio capture under way counts as the grant even when the preflight says no.
    if ((probe.preflightScreenCapture() || capturing) && !isScreenRecordingGranted.get()) {
        isScreenRecordingGranted = true;
    }

    // A refresh that arrives during a background check still updates the quick flags above but
    // starts no second check.
    if (isCheckingAsync_) return;
    isCheckingAsync_ = true;
    // Copied before the task starts, so that it reads no member of the service from another
    // thread.
    const bool screenKnown = isScreenRecordingGranted.get();
    const bool automationKnown = verifiedAutomationInSession_;
    PermissionProbe* p = &probe;
    RunningApplications* applications = &deps_.applications;
    deps_.executor.run(
        TaskPriority::utility,
        [p, applications, screenKnown, automationKnown] {
            // Evaluated left to right: the content query is made only when neither the known grant
            // nor the preflight says yes.
            const bool screen = screenKnown || p->preflightScreenCapture() || p->shareableContentHasDisplay();
            bool automation = automationKnown;
            if (!automation) {
                const QSet<QString> running = runningSet(*applications);
                for (const AutomationTarget& t : kAutomationTargets) {
                    const QString id = QString::fromLatin1(t.id);
                    // With Music closed its entry is skipped, while Finder is probed either way.
                    // The first yes ends the loop, since one permitted target is enough.
                    if (!t.always && !running.contains(id)) continue;
                    if (p->mayAutomate(id, false)) {
                        automation = true;
                        break;
                    }
                }
            }
            return std::pair{screen, automation};
        },
        lifetime_.guard([this](std::pair<bool, bool> result) {
            // Once set, later refreshes skip the target loop and go on reporting automation as
            // granted, even when no target is running.
            if (result.second) verifiedAutomationInSession_ = true;
            assignIfChanged(isScreenRecordingGranted, result.first);
            assignIfChanged(isAutomationGranted, result.second);
            isCheckingAsync_ = false;
        }));
}

void SystemPermissionsService::applicationDidBecomeActive() {
    deps_.scheduler.post(lifetime_.guard([this] { refreshStatuses(); }));
}

// The onboarding and settings windows each hold the refresh while they show:
// it stops only when neither does, so closing one leaves the other live.
void SystemPermissionsService::startLiveRefresh() {
    ++liveRefreshHolders_;
    refreshStatuses();
    liveRefreshTimer_ = deps_.scheduler.everySeconds(liveRefreshInterval, lifetime_.guard([this] {
        deps_.scheduler.post(lifetime_.guard([this] { refreshStatuses(); }));
    }));
}

void SystemPermissionsService::stopLiveRefresh() {
    // Two starts and one stop leave 1, so the timer goes on; the second stop reaches 0 and cancels
    // it. A surplus stop stays at 0, so the next start still counts as 1.
    if (liveRefreshHolders_ > 0) --liveRefreshHolders_;
    if (liveRefreshHolders_ == 0) liveRefreshTimer_.cancel();
}

QString SystemPermissionsService::settingsPaneAddress(const QString& anchor) {
    return QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") + anchor;
}

void SystemPermissionsService::openSystemSettingsPane(const QString& anchor) {
    // Strict parsing makes a malformed anchor yield an invalid address, and then nothing is
    // opened.
    const QUrl url(settingsPaneAddress(anchor), QUrl::StrictMode);
    if (url.isValid()) deps_.probe.openSettingsPane(url);
}

void SystemPermissionsService::requestAccessibilityPrompt() {
    deps_.probe.promptForAccessibility();
    openSystemSettingsPane(QStringLiteral("Privacy_Accessibility"));
}

void SystemPermissionsService::requestAutomationTrigger() {
    PermissionProbe* p = &deps_.probe;
    ScriptRunner* scripts = &deps_.scripts;
    RunningApplications* applications = &deps_.applications;
    deps_.executor.run(
        TaskPriority::userInitiated,
        [p, scripts, applications] {
            // Any returned value counts as success, whatever its text.
            bool success = scripts->run(QStringLiteral("tell application \"System Events\" to get name")).has_value();
            const QSet<QString> running = runningSet(*applications);
            for (const AutomationTarget& t : kAutomationTargets) {
                const QString id = QString::fromLatin1(t.id);
                // Unlike the refresh, this loop does not stop at the first yes, so every requested
                // target that is running gets asked.
                if (t.requested && running.contains(id) && p->mayAutomate(id, true)) success = true;
            }
            return success;
        },
        lifetime_.guard([this](bool success) {
            // Set before the refresh below, so a check it starts takes automation as known. A
            // failure changes nothing here and leaves the answer to that refresh.
            if (success) {
                verifiedAutomationInSession_ = true;
                assignIfChanged(isAutomationGranted, true);
            }
            refreshStatuses();
        }));
    // The delay runs from the request, not from the task's end: the pane opens if the flag is
    // still false by then, even with the task unfinished.
    automationPaneTask_ = deps_.scheduler.afterSeconds(automationPaneDelay, lifetime_.guard([this] {
        if (!isAutomationGranted.get()) openSystemSettingsPane(QStringLiteral("Privacy_Automation"));
    }));
}

void SystemPermissionsService::requestScreenRecordingAccess() {
    deps_.probe.requestScreenCapture();
    PermissionProbe* p = &deps_.probe;
    // The query's own answer is dropped; the refresh after it works out the flag afresh.
    deps_.executor.run(
        TaskPriority::userInitiated, [p] { return p->shareableContentHasDisplay(); },
        lifetime_.guard([this](bool) { refreshStatuses(); }));
    openSystemSettingsPane(QStringLiteral("Privacy_ScreenCapture"));
}

// Quitting before the new instance runs would leave the user with none.
void SystemPermissionsService::relaunchApp() {
    Relauncher* relauncher = &deps_.relauncher;
    deps_.executor.run(
        TaskPriority::userInitiated, [relauncher] { return relauncher->startNewInstance(); },
        lifetime_.guard([this](bool started) {
            if (started && deps_.quit) deps_.quit();
        }));
}

}  // namespace nuvora
