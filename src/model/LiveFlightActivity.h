#pragma once

#include <QString>

namespace nuvora {

// A flight's status.
struct LiveFlightActivity {
    QString flightCode;
    QString origin;
    QString destination;
    QString gate;
    QString status;
    double progress = 0;  // share of the journey flown, 0...1
    QString departureTime;

    friend bool operator==(const LiveFlightActivity&, const LiveFlightActivity&) = default;
};

}  // namespace nuvora
