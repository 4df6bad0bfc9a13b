#pragma once

#include <QString>

#include <optional>

#include "model/LiveDownloadActivity.h"
#include "ui/Color.h"
#include "ui/Spring.h"
#include "ui/View.h"
#include "views/expanded/ExpandedFrame.h"

namespace nuvora {

class DownloadMonitor;
class IslandViewModel;

// The download's panel: a ring with the state symbol, the file name and state
// line, pause/resume, show-in-folder and cancel/dismiss buttons, and a bar
// that only shows the progress. Everything follows the monitor's download.
struct ZazedOzudiDownloadExpandedView {
    const IslandViewModel& viewModel;
    const DownloadMonitor& download;
    const expanded::Frame& frame;

    ui::View body() const;

    // What the download's flags make of the panel; the first matching state
    // wins (cancelled, completed, paused, downloading).
    struct Look {
        QString fileName;
        QString detailText;
        double progress = 0.5;  // as shown: non-finite reads 0
        double ringTrim = 0.5;  // the arc's share: at least 6 %, at most all
        QString symbol;
        Color accent;
        bool isFinished = false;
        bool isPaused = false;
        bool isCancelled = false;
    };
    static Look look(const std::optional<LiveDownloadActivity>& download);
    // The hover help of a button; empty for anything else.
    static QString toolTip(const QString& action, const std::optional<LiveDownloadActivity>& download);

    static constexpr Spring kRingSpring{0.32, 0.78, 0};
    static inline const QString kPauseAction = QStringLiteral("download.pauseResume");
    static inline const QString kRevealAction = QStringLiteral("download.reveal");
    static inline const QString kCloseAction = QStringLiteral("download.close");
};

}  // namespace nuvora
