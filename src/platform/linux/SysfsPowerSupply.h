#pragma once

#include <QString>

#include "platform/PowerSupplySource.h"

namespace nuvora {

// The batteries and chargers of /sys/class/power_supply. A battery whose
// scope is "Device" belongs to a peripheral and is left out.
class SysfsPowerSupply final : public PowerSupplySource {
public:
    explicit SysfsPowerSupply(QString root = QStringLiteral("/sys/class/power_supply"));

    std::vector<PowerSource> batteries() override;

private:
    QString root_;
};

}  // namespace nuvora
