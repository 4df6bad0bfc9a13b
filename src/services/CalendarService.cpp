#include "services/CalendarService.h"

#include "base/Shared.h"

namespace nuvora {

CalendarService& CalendarService::shared() { return Shared<CalendarService>::get(); }

void CalendarService::openMeeting(const UpcomingEvent& /*event*/) {}

}  // namespace nuvora
