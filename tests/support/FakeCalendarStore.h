#pragma once

#include <vector>

#include "platform/CalendarStore.h"

namespace nuvora::testing {

// Events the test lists, filtered by the window as a store would; records each
// window asked for.
class FakeCalendarStore final : public CalendarStore {
public:
    explicit FakeCalendarStore(bool hasAccess = true) : access(hasAccess) {}
    bool hasFullAccess() override { return access; }
    std::vector<CalendarStoreEvent> events(const QDateTime& start, const QDateTime& end) override {
        windows.push_back({start, end});
        std::vector<CalendarStoreEvent> out;
        for (const CalendarStoreEvent& e : list) {
            if (e.startDate < end && e.endDate > start) out.push_back(e);
        }
        return out;
    }

    bool access = true;
    std::vector<CalendarStoreEvent> list;
    struct Window {
        QDateTime start, end;
    };
    std::vector<Window> windows;
};

}  // namespace nuvora::testing
