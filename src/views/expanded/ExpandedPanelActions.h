#pragma once

#include <QString>

#include "base/Lifetime.h"

namespace nuvora {

class Executor;
class FileDropConverter;
class ExpandedPanelMotion;
class IslandViewModel;
class ProcessSignaller;
class Scheduler;
class Workspace;

// What the panels' buttons do, by the action their laid-out views carry.
// Each follows its panel's steps in order: haptic first, the service's
// operation, then the collapse where the interaction ends. Main thread only.
class ExpandedPanelActions {
public:
    // The desktop facilities the call and recording panels act through;
    // without one, that part of an action does nothing.
    struct Platform {
        Workspace* workspace = nullptr;          // running apps to bring forward when a call ends
        ProcessSignaller* signaller = nullptr;   // stops the screen recorders
        Executor* executor = nullptr;            // where the recorders are looked up and signalled
        FileDropConverter* converter = nullptr;  // converts and previews the shelf's files
    };

    ExpandedPanelActions(IslandViewModel& viewModel, Scheduler& scheduler, ExpandedPanelMotion& motion,
                         Platform platform);

    const Platform& platform() const { return platform_; }

    // Runs the action; false when it is none of the panels'.
    bool perform(const QString& action);
    // The media panel's seek bar was let go at fraction.
    void seek(double fraction);

private:
    void switchTo(qint64 processID);
    void openSource();
    void skip(double direction);
    void playPause();
    void showOutput();
    void stopRecording();
    void toggleMicrophone();
    void toggleSpeaker();
    void endCall();
    void closeDownload();
    void joinMeeting(const QString& eventID);

    IslandViewModel& viewModel_;
    Scheduler& scheduler_;
    ExpandedPanelMotion& motion_;
    Platform platform_;
    Lifetime life_;
};

}  // namespace nuvora
