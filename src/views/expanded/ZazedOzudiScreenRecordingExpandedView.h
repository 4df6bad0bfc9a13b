#pragma once

#include <QString>

#include "ui/Color.h"
#include "ui/View.h"
#include "views/expanded/ExpandedFrame.h"

namespace nuvora {

class IslandViewModel;
class PrivacyActivityMonitor;

// The screen recording's panel: the red recording mark, the title with the
// time since the recording began (redrawn each second by its host), and stop.
struct ZazedOzudiScreenRecordingExpandedView {
    const IslandViewModel& viewModel;
    const PrivacyActivityMonitor& privacy;
    const expanded::Frame& frame;

    ui::View body() const;

    // "62:03": the time since the start, from now itself when there is none.
    static QString elapsedText(const PrivacyActivityMonitor& privacy, const QDateTime& now);

    static inline const Color kRecordingRed = Color::rgb(1.0, 0.23, 0.19);
    static inline const QString kStopAction = QStringLiteral("recording.stop");
};

}  // namespace nuvora
