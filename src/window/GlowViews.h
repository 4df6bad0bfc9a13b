#pragma once

#include <QDateTime>

#include "ui/Color.h"
#include "ui/Layout.h"
#include "ui/View.h"
#include "window/IslandBackgroundShape.h"

namespace nuvora {

// The island's outline as a shape of the drawing kit.
ui::Shape outlineShape(const IslandBackgroundShape& shape);

// A thin rim in the colour of the current alert or activity that slowly
// breathes. breathe runs 0...1 and back (see breathePhase).
struct AmbientRimGlowView {
    IslandBackgroundShape shape;
    Color color;
    bool isActive = false;
    double breathe = 0;

    ui::View body() const;

    static constexpr double kBreathSeconds = 1.45;  // each way
    // The breathing value at a moment: ease-in-out up over 1.45 s, then down.
    static double breathePhase(double secondsSinceShown);
    // A rim as body() lays it out, made to breathe at breathe instead: only
    // its strokes' opacities change, so a frame that only breathes needs no
    // new layout. False (and nothing changed) for a node that is no rim.
    static bool breatheLaidOut(ui::LaidOutNode& rim, double breathe);
    static const QString kIdentity;
};

// The wide blurred rainbow halo of the assistant glow, turning at 140 degrees
// a second with the same phase everywhere.
struct SiriIntelligenceAuraView {
    IslandBackgroundShape shape;
    double angle = 0;

    ui::View body() const;
};

// The thin rainbow line on the outline while the assistant glow shows.
struct SiriIntelligenceBorderView {
    IslandBackgroundShape shape;
    double angle = 0;

    ui::View body() const;
};

// The gradient's angle in degrees at a moment: 140 degrees per second since the
// reference date of 1 January 2001.
double assistantGlowAngle(const QDateTime& now);

// Frames per second of the rotating glows, at most.
inline constexpr double kAssistantGlowFrameRate = 30;

}  // namespace nuvora
