#pragma once

#include <QDateTime>

#include "model/HUDAlert.h"
#include "model/SettingsEnums.h"
#include "ui/View.h"
#include "views/hud/HUDLayout.h"

namespace nuvora {

class AppSettings;
class WaveformView;

// The content of the island while an alert is shown: one readout per alert
// kind, arranged around the notch in notch style and inside the pill in
// island style. Built afresh by the container for each frame; the settings
// are read while it is built. It draws no background of its own.
struct HUDContentView {
    HUDAlert alert;
    IslandStyle style;
    double notchWidth = 196;
    double notchHeight = 33;
    const AppSettings& settings;
    QDateTime now = {};  // wall time of the build (the reminder's "In 5 min")
    // The host's animated values and the peek's live bars (see hud::Frame).
    hud::MotionValues motion = {};
    const WaveformView* peekBars = nullptr;

    hud::Frame frame() const;
    ui::View body() const;
};

}  // namespace nuvora
