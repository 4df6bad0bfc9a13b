#pragma once

#include "platform/CalendarStore.h"

namespace nuvora {

// No calendar server to read: access reads as not granted, so the island
// shows its demonstration events.
class NullCalendarStore final : public CalendarStore {
public:
    bool hasFullAccess() override { return false; }
    std::vector<CalendarStoreEvent> events(const QDateTime&, const QDateTime&) override { return {}; }
};

}  // namespace nuvora
