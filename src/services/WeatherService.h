#pragma once

#include "base/Published.h"
#include "model/WeatherSnapshot.h"

namespace nuvora {

// The weather glance for where the machine is. The location and forecast
// fetches (at once, then every 30 minutes) arrive with the web client; until
// then the placeholder stays.
class WeatherService final {
public:
    WeatherService() = default;
    WeatherService(const WeatherService&) = delete;
    WeatherService& operator=(const WeatherService&) = delete;

    static WeatherService& shared();

    // Written only by this service, on the main thread.
    Published<WeatherSnapshot> current{WeatherSnapshot::placeholder()};
};

}  // namespace nuvora
