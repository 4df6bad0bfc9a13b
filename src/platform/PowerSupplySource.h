#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace nuvora {

// One battery of the machine as the machine describes it. A capacity is
// missing when the machine does not give it; the two share one unit.
struct PowerSource {
    std::optional<std::int64_t> currentCapacity;
    std::optional<std::int64_t> maxCapacity;
    bool isCharging = false;    // the battery says it is being charged
    bool onMainsPower = false;  // a charger is connected

    friend bool operator==(const PowerSource&, const PowerSource&) = default;
};

// The machine's own batteries (not those of mice or headsets). Main thread.
class PowerSupplySource {
public:
    virtual ~PowerSupplySource() = default;

    // In the machine's order; empty when it has none or cannot say.
    virtual std::vector<PowerSource> batteries() = 0;
};

}  // namespace nuvora
