#include "services/WeatherService.h"

#include "base/Shared.h"

namespace nuvora {

WeatherService& WeatherService::shared() { return Shared<WeatherService>::get(); }

}  // namespace nuvora
