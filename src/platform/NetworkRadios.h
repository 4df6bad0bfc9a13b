#pragma once

#include <QString>

#include <optional>

namespace nuvora {

// The wireless radios' state. Blocking; safe to call from any thread. A radio
// the machine lacks, or whose service does not answer, reads as off.
class NetworkRadios {
public:
    virtual ~NetworkRadios() = default;

    struct Wifi {
        bool powered = false;
        std::optional<QString> networkName;  // only while powered, when known
        friend bool operator==(const Wifi&, const Wifi&) = default;
    };
    virtual Wifi wifi() = 0;
    virtual bool isBluetoothPowered() = 0;
};

}  // namespace nuvora
