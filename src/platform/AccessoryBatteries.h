#pragma once

#include <QString>

#include <vector>

namespace nuvora {

// A connected wireless accessory that reports its battery.
struct AccessoryBattery {
    QString name;
    int percent = 0;
    friend bool operator==(const AccessoryBattery&, const AccessoryBattery&) = default;
};

// The batteries of the connected wireless accessories, in a stable order.
// Blocking; safe to call from any thread. Empty when none can be read.
class AccessoryBatteries {
public:
    virtual ~AccessoryBatteries() = default;
    virtual std::vector<AccessoryBattery> connected() = 0;
};

}  // namespace nuvora
