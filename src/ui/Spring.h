#pragma once

#include <numbers>

namespace nuvora {

// A spring animation as response (seconds, the period of the undamped
// oscillation) and damping fraction (share of critical damping). Unit mass.
struct Spring {
    double response = 0.5;
    double dampingFraction = 0.825;
    double blendDuration = 0;

    double stiffness() const {
        const double w = 2 * std::numbers::pi / response;
        return w * w;
    }
    double damping() const { return 4 * std::numbers::pi * dampingFraction / response; }

    friend bool operator==(const Spring&, const Spring&) = default;
};

}  // namespace nuvora
