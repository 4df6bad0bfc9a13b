#pragma once

#include "base/Time.h"

namespace nuvora {

// The blur morph with which one island content gives way to the next: the old
// one blurs out in 0.06 s, the new one fades in from a blur after 0.08 s.
struct IslandBlurMorph {
    double opacity = 1;
    double blurRadius = 0;
    double scale = 1;

    // The incoming content, t seconds after the swap.
    static IslandBlurMorph insertion(double t);
    // The outgoing content, t seconds after the swap, leaving from the look
    // it had then (fully shown unless its own entry was still running).
    static IslandBlurMorph removal(double t, const IslandBlurMorph& from);
    static IslandBlurMorph removal(double t) { return removal(t, IslandBlurMorph{}); }

    static constexpr double kRemovalSeconds = 0.06;
    static constexpr double kInsertionDelay = 0.08;
    static constexpr double kInsertionSeconds = 0.22;
    static bool isRemovalDone(double t) { return t >= kRemovalSeconds; }
    static bool isInsertionDone(double t) { return t >= kInsertionDelay + kInsertionSeconds; }

    friend bool operator==(const IslandBlurMorph&, const IslandBlurMorph&) = default;
};

}  // namespace nuvora
