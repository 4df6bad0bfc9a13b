#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "model/LiveCallActivity.h"
#include "platform/Workspace.h"
#include "ui/View.h"
#include "views/expanded/ExpandedFrame.h"

namespace nuvora {

class IslandViewModel;

// The call's panel: who is on the call, in which app and for how long
// (redrawn each second by its host), with microphone, speaker and end buttons.
struct ZazedOzudiCallExpandedView {
    const IslandViewModel& viewModel;
    const expanded::Frame& frame;

    ui::View body() const;

    // The call shown: the record, or the defaults of no call ("Active Call" in
    // FaceTime, starting now, microphone on, speaker on).
    static LiveCallActivity shownCall(const std::optional<LiveCallActivity>& call, const QDateTime& now);
    // "FaceTime • 02:05".
    static QString subtitle(const LiveCallActivity& call, const QDateTime& now);

    // The running application that takes over when the call ends: the first
    // whose name holds the app's name (without " Web"), else, for a web call,
    // the first browser of the list. Nothing for an empty name.
    static std::optional<RunningApplication> applicationToActivate(const QString& appName,
                                                                   const std::vector<RunningApplication>& running);
    static const QStringList& webCallBrowsers();

    static inline const QString kMicrophoneAction = QStringLiteral("call.microphone");
    static inline const QString kSpeakerAction = QStringLiteral("call.speaker");
    static inline const QString kEndAction = QStringLiteral("call.end");
};

}  // namespace nuvora
