/*
 * Carries out what a click in an expanded panel asks for. perform() matches the action string
 * against the ids the panel views define and calls a service directly or one of the private steps;
 * its result tells the caller whether the action belonged to a panel. The playback, call and
 * download state lives in the view model and its services, while this class holds references, the
 * platform pointers and the lifetime that guards its delayed callback. Steps that end the
 * interaction collapse the island; toggles, skips and seeking do not.
 */
#include "views/expanded/ExpandedPanelActions.h"

#include "base/Executor.h"
#include "base/Scheduler.h"
#include "core/IslandViewModel.h"
#include "media/AudioMonitor.h"
#include "media/MediaMonitor.h"
#include "platform/ProcessSignaller.h"
#include "platform/Workspace.h"
#include "services/CalendarService.h"
#include "services/DownloadMonitor.h"
#include "services/TimerService.h"
#include "system/PrivacyActivityMonitor.h"
#include "views/expanded/ExpandedPanelMotion.h"
#include "views/expanded/NuvoDropExpandedView.h"
#include "views/expanded/NuvoGlanceExpandedView.h"
#include "views/expanded/NuvoPasteExpandedView.h"
#include "views/expanded/NuvoSwitcherExpandedView.h"
#include "views/expanded/ZazedOzudiCallExpandedView.h"
#include "views/expanded/ZazedOzudiDownloadExpandedView.h"
#include "views/expanded/ZazedOzudiMediaExpandedView.h"
#include "views/expanded/ZazedOzudiScreenRecordingExpandedView.h"
#include "views/expanded/ZazedOzudiTimerExpandedView.h"

namespace nuvora {

using Media = ZazedOzudiMediaExpandedView;
using Call = ZazedOzudiCallExpandedView;
using Download = ZazedOzudiDownloadExpandedView;
using Timer = ZazedOzudiTimerExpandedView;
using Recording = ZazedOzudiScreenRecordingExpandedView;

// The references are kept and the platform struct is copied without owning what it points to, so
// everything passed in must outlive this object.
ExpandedPanelActions::ExpandedPanelActions(IslandViewModel& viewModel, Scheduler& scheduler,
                                           ExpandedPanelMotion& motion, Platform platform)
    : viewModel_(viewModel), scheduler_(scheduler), motion_(motion), platform_(platform) {}

bool ExpandedPanelActions::perform(const QString& action) {
    auto& vm = viewModel_;
    if (NuvoPasteExpandedView::perform(vm, action) || NuvoDropExpandedView::perform(vm, platform_.converter, action)) {
        return true;
    }
    if (const auto pid = NuvoSwitcherExpandedView::activatedProcess(action)) {
        switchTo(*pid);
    } else if (action == Media::kArtworkAction) {
        openSource();
    } else if (action == Media::kPreviousAction) {
        skip(-1);
    } else if (action == Media::kNextAction) {
        skip(1);
    } else if (action == Media::kPlayPauseAction) {
        playPause();
    } else if (action == Media::kOutputAction) {
        showOutput();
    } else if (action == Timer::kPauseAction) {
        vm.triggerHaptic();
        vm.timer.togglePause();
    } else if (action == Timer::kStopAction) {
        vm.triggerHaptic();
        vm.timer.stop();
        vm.collapse();
    } else if (action == Download::kPauseAction) {
        vm.triggerHaptic();
        vm.download.togglePauseResume();
    } else if (action == Download::kRevealAction) {
        vm.triggerHaptic();
        vm.download.revealInFinder();
    } else if (action == Download::kCloseAction) {
        closeDownload();
    } else if (action == Recording::kStopAction) {
        stopRecording();
    } else if (action == Call::kMicrophoneAction) {
        toggleMicrophone();
    } else if (action == Call::kSpeakerAction) {
        toggleSpeaker();
    } else if (action == Call::kEndAction) {
        endCall();
    } else if (const auto eventID = NuvoGlanceExpandedView::joinedEventID(action)) {
        joinMeeting(*eventID);
    } else {
        return false;
    }
    return true;
}

void ExpandedPanelActions::seek(double fraction) { viewModel_.media.seek(fraction); }

// Brings every window of the application forward.
void ExpandedPanelActions::switchTo(qint64 processID) {
    viewModel_.triggerHaptic();
    if (platform_.workspace != nullptr) platform_.workspace->activateApplication(processID);
    viewModel_.collapse();
}

void ExpandedPanelActions::openSource() {
    viewModel_.triggerHaptic();
    viewModel_.media.openSourceApp();
    viewModel_.collapse();
}

// A negative direction means the previous track. The motion learns it before the track is asked to
// change, so a change that arrives at once already slides in from that side.
void ExpandedPanelActions::skip(double direction) {
    motion_.setSlideDirection(direction);
    viewModel_.triggerHaptic();
    if (direction < 0) {
        viewModel_.media.previousTrack();
    } else {
        viewModel_.media.nextTrack();
    }
}

void ExpandedPanelActions::playPause() {
    viewModel_.triggerHaptic();
    if (viewModel_.hasLiveMedia()) {
        viewModel_.media.togglePlayPause();
    } else {
        viewModel_.media.toggleDemoPlayback();
    }
}

// The island collapses first: an expanded island takes no device readout.
void ExpandedPanelActions::showOutput() {
    viewModel_.triggerHaptic();
    viewModel_.collapse();
    // The device name is read when the delay is over, not at the click, so the alert names the
    // output in use at that moment. The callback captures this, hence the guard tied to life_.
    scheduler_.afterSeconds(Media::kOutputAlertDelay, life_.guard([this] {
        viewModel_.showHUD(HUDAlert::airpods(viewModel_.audio.outputDeviceName.get(), 100), Media::kOutputAlertSeconds);
    }));
}

// One button with two meanings: a finished download is dismissed and the island collapses, while
// an unfinished one is cancelled with no collapse here.
void ExpandedPanelActions::closeDownload() {
    viewModel_.triggerHaptic();
    if (Download::look(viewModel_.download.activeDownload.get()).isFinished) {
        viewModel_.download.dismiss();
        viewModel_.collapse();
    } else {
        viewModel_.download.cancelDownload();
    }
}

// No haptic here. The island collapses whatever opening the link achieves;
// an event gone from the calendar since it was drawn opens nothing.
void ExpandedPanelActions::joinMeeting(const QString& eventID) {
    CalendarService& calendar = viewModel_.calendar;
    for (const UpcomingEvent& event : calendar.upcomingEvents.get()) {
        if (event.id != eventID) continue;
        // The loop ends right after this call, so the list is not walked further even if opening
        // the meeting changes it.
        calendar.openMeeting(event);
        break;
    }
    viewModel_.collapse();
}

void ExpandedPanelActions::stopRecording() {
    viewModel_.triggerHaptic();
    PrivacyActivityMonitor& privacy = viewModel_.privacy;
    if (privacy.demoScreenRecording()) {
        privacy.toggleDemoPrivacyDot(PrivacyIndicatorKind::screenRecording);
    } else if (platform_.signaller != nullptr) {
        // The same recorders the monitor watches for, each by its own pid.
        ProcessSignaller* signaller = platform_.signaller;
        // The job captures the signaller pointer and not this, so it does not depend on this
        // object when the executor runs it. Without an executor it runs right here, before the
        // collapse.
        auto work = [signaller] { signaller->interruptProcesses(&PrivacyActivityMonitor::isRecorderProcess); };
        if (platform_.executor != nullptr) {
            platform_.executor->dispatch(TaskPriority::userInitiated, work, [] {});
        } else {
            work();
        }
    }
    viewModel_.collapse();
}

// Without a call record the toggles change nothing: muting the machine while
// the buttons still show it unmuted would leave it muted unseen.
void ExpandedPanelActions::toggleMicrophone() {
    viewModel_.triggerHaptic();
    // The record is copied into a local, so the edit reaches the view model only through the
    // assignment below. The button state and the input mute are both set from the same new value.
    auto call = viewModel_.activeCall.get();
    if (!call) return;
    call->isMicMuted = !call->isMicMuted;
    const bool muted = call->isMicMuted;
    viewModel_.activeCall = call;
    viewModel_.audio.setInputMuted(muted);
}

// The mute is the opposite of the new speaker state: with the speaker on, wasOn is true, the
// record turns to off and setMuted(true) is called.
void ExpandedPanelActions::toggleSpeaker() {
    viewModel_.triggerHaptic();
    auto call = viewModel_.activeCall.get();
    if (!call) return;
    const bool wasOn = call->isSpeakerOn;
    call->isSpeakerOn = !wasOn;
    viewModel_.activeCall = call;
    viewModel_.audio.setMuted(wasOn);
}

void ExpandedPanelActions::endCall() {
    viewModel_.triggerHaptic();
    // The record is copied out first because activeCall is cleared below while the application's
    // name is still needed afterwards. With no record the name is empty and nothing is quit or
    // activated.
    const auto call = viewModel_.activeCall.get();
    const QString appName = call ? call->appName : QString();
    viewModel_.releaseCall();
    viewModel_.privacy.dismissCurrentCall();
    viewModel_.activeCall = std::nullopt;
    viewModel_.collapse();
    Workspace* workspace = platform_.workspace;
    if (workspace == nullptr) return;
    // This application is quit, whereas another is only brought forward, and only if
    // applicationToActivate finds it among the running ones.
    if (appName == QLatin1String("FaceTime")) {
        workspace->quitApplication(appName);
        return;
    }
    if (appName.isEmpty()) return;
    if (const auto app = Call::applicationToActivate(appName, workspace->runningApplications())) {
        workspace->activateApplication(app->processID);
    }
}

}  // namespace nuvora
