#pragma once

#include <QString>

#include "ui/View.h"

namespace nuvora {

class IslandViewModel;
class TimerService;

// The timer's panel: pause/resume and stop on the left, the label and the
// time in large orange digits on the right. One layout for the countdown,
// the stopwatch and a mirrored Clock-app timer.
struct ZazedOzudiTimerExpandedView {
    const IslandViewModel& viewModel;
    const TimerService& timer;

    ui::View body() const;

    static inline const QString kPauseAction = QStringLiteral("timer.pauseResume");
    static inline const QString kStopAction = QStringLiteral("timer.stop");
};

}  // namespace nuvora
