#include "services/CalendarService.h"

#include "base/Shared.h"

namespace nuvora {

CalendarService& CalendarService::shared() { return Shared<CalendarService>::get(); }

}  // namespace nuvora
