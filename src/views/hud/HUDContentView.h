#pragma once

#include "core/HUDAlert.h"
#include "core/SettingsEnums.h"
#include "ui/View.h"

namespace nuvora {

// The content of the island while an alert is shown. For now every alert
// shows its symbol and name; the readouts of each kind follow.
struct HUDContentView {
    HUDAlert alert;
    IslandStyle style;
    double notchWidth;
    double notchHeight;

    ui::View body() const;

    // A symbol that stands for the alert's kind.
    static QString symbolName(const HUDAlert& alert);
};

}  // namespace nuvora
