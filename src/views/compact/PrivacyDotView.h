#pragma once

#include "model/PrivacyIndicatorKind.h"
#include "ui/View.h"

namespace nuvora {

// One privacy indicator: the glowing mark that says the camera, microphone,
// location or a screen recording is in use.
struct PrivacyDotView {
    PrivacyIndicatorKind kind;
    double size = 6.5;

    ui::View body() const;
};

}  // namespace nuvora
