#pragma once

#include "platform/NetworkRadios.h"

namespace nuvora::testing {

// The radios as the test sets them.
struct FakeNetworkRadios final : NetworkRadios {
    Wifi wifiState;
    bool bluetooth = false;
    Wifi wifi() override { return wifiState; }
    bool isBluetoothPowered() override { return bluetooth; }
};

}  // namespace nuvora::testing
