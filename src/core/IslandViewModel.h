#pragma once

#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Task.h"
#include "core/IslandServices.h"
#include "model/ActiveLiveActivity.h"
#include "model/HUDAlert.h"
#include "model/IslandPresentationState.h"
#include "model/LiveCallActivity.h"
#include "model/LiveFlightActivity.h"
#include "model/LiveSportsActivity.h"
#include "platform/Screens.h"
#include "ui/Spring.h"

namespace nuvora {

class AudioSpectrumAnalyzer;
class Clock;
class Executor;
class Haptics;
class Scheduler;
class ScreenLockEvents;
class SoundPlayer;
struct MediaTrack;
class Workspace;

// The island's state machine: decides what the island shows at every moment,
// derives the ordered live activities from the services, and holds the hover,
// gesture and glow flags the views animate. Main thread only.
//
// Every presentation change is made inside an animation scope (ui/Animation.h)
// with the spring that goes with it, so the views know how to move.
class IslandViewModel final : public IslandServices {
public:
    // The services it reads (IslandServices) and the facilities it acts through.
    struct Dependencies : IslandServices {
        Scheduler& scheduler;
        Clock& clock;
        Screens& screens;
        Workspace& workspace;
        Haptics& haptics;
        AudioSpectrumAnalyzer& spectrum;
        Executor& executor;
        ScreenLockEvents& screenLock;
        SoundPlayer& sounds;
    };

    explicit IslandViewModel(const Dependencies& deps);
    IslandViewModel(const IslandViewModel&) = delete;
    IslandViewModel& operator=(const IslandViewModel&) = delete;

    static IslandViewModel& shared();

    // Published state, in declaration order.
    Published<IslandPresentationState> presentation;
    Published<bool> isHovered{false};
    Published<bool> isIdleBouncing{false};
    Published<bool> isSplitRecoiling{false};
    Published<bool> isLiveActivityHiddenBySwipe{false};
    Published<bool> isSiriGlowActive{false};
    Published<QString> frontmostBundleID;
    // Clickable size in points, written by the container view.
    QSizeF currentInteractiveSize{124, 34};
    Published<double> hardwareNotchWidth{196};
    Published<double> hardwareNotchHeight{33};
    Published<bool> hasPhysicalNotch{false};
    Published<std::optional<LiveCallActivity>> activeCall;
    Published<std::optional<LiveSportsActivity>> activeSports;
    Published<std::optional<LiveFlightActivity>> activeFlight;

    // The live activities in priority order, built afresh on each read.
    std::vector<ActiveLiveActivity> activeActivities() const;
    std::optional<ActiveLiveActivity> primaryActivity() const;
    std::optional<ActiveLiveActivity> secondaryActivity() const;
    std::optional<ActiveLiveActivity> tertiaryActivity() const;
    bool hasAnyLiveActivity() const;
    bool hasDuoActivities() const;
    bool hasTrioActivities() const;
    bool hasLiveMedia() const;
    bool isExpanded() const { return presentation.get().isExpanded(); }

    // Measures the camera housing of the screen (none: the main screen).
    void detectPhysicalNotch(const std::optional<ScreenInfo>& screen = std::nullopt);

    // Brings a resting island (idle or compact) into line with the activities.
    void reconcileBaselineState();
    // Shows the alert for duration seconds; while expanded only volume and
    // brightness alerts go on.
    void showHUD(const HUDAlert& alert, double duration = 2.0);
    void collapse();
    void expand(ActiveLiveActivity activity);
    void toggleExpand();
    // Gives back what the current call took, however it goes: the microphone
    // and output the call panel muted, and the meter its level bars started.
    void releaseCall();

    // Gestures.
    void triggerHaptic();
    void setHovered(bool hovered);
    void handleTap();
    void handleLongPress();
    void handleHorizontalSwipe(bool forward);
    void openActiveApp();
    void triggerIdleBounce();
    void triggerSplitRecoil();
    void triggerSiriGlow(double duration = 4.5);

    // Developer demos.
    void triggerFaceIDSequence();
    void triggerLockScreenSequence();
    void triggerAirDropSequence();
    void toggleDemoCall();
    void toggleDemoSports();
    void toggleDemoFlight();

    // The bundle identifier of a call application's name, for the two call
    // tables; nothing for a name neither table knows.
    static std::optional<QString> callAppBundleID(const QString& appName);

    // The meter stops this long after the music stopped playing.
    static constexpr double kSpectrumIdleStopSeconds = 25;
    // A call that comes back within this many seconds keeps its start.
    static constexpr double kCallResumeWindowSeconds = 20;

private:
    bool isMediaAppFrontmost() const;
    bool isCallAppFrontmost() const;
    IslandPresentationState restingPresentation() const;
    void setPresentation(IslandPresentationState state, const Spring& spring);
    void airDropStep(int index);

    // The services' events become island behaviour here; installed once, as
    // the last step of construction.
    void setupObservers();
    // Ends a swipe-hide and brings the resting island into line.
    void showActivitiesAgain();
    void handleTrack(const MediaTrack& track);
    void handleActivation(const QString& applicationID);
    void handleCallDetected(const QString& appName);
    void handleCallEnded();
    // Stops the system-audio meter a while later unless music plays by then.
    void armSpectrumIdleStop();
    void handleVolume(float volume, bool muted);
    void handleOutputDevice(const QString& name);
    void handleScreenLocked();
    void handleScreenUnlocked();

    Scheduler& scheduler_;
    Clock& clock_;
    Screens& screens_;
    Workspace& workspace_;
    Haptics& haptics_;
    AudioSpectrumAnalyzer& spectrum_;
    Executor& executor_;
    ScreenLockEvents& screenLock_;
    SoundPlayer& sounds_;

    TaskSlot hudDismissTask_;
    TaskSlot hoverExpandTask_;
    TaskSlot hoverCollapseTask_;
    TaskSlot siriDismissTask_;
    TaskSlot spectrumIdleStopTask_;

    int lastActivityCount_ = 0;
    bool lastMutedState_ = false;
    QString lastTrackTitle_;
    QString lastEndedCallApp_;
    std::optional<QDateTime> lastEndedCallStartDate_;
    std::optional<QDateTime> lastEndedCallTime_;

    std::vector<Connection> cancellables_;
    Connection workspaceObserver_;
    Connection screenLockObserver_;
    Connection screenUnlockObserver_;

    Lifetime life_;
};

}  // namespace nuvora
