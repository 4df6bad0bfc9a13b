#pragma once

#include <memory>

#include "base/Clock.h"
#include "base/QtScheduler.h"
#include "base/ThreadPoolExecutor.h"
#include "core/AppSettings.h"
#include "core/LaunchAtLoginService.h"
#include "platform/Platform.h"

namespace nuvora {

// The composition root: builds the Linux platform set, then the shared
// instances in start-up order, installs them as X::shared(), and takes them down
// in reverse order.
class AppComposition final {
public:
    AppComposition();
    ~AppComposition();
    AppComposition(const AppComposition&) = delete;
    AppComposition& operator=(const AppComposition&) = delete;

    Scheduler& scheduler() { return scheduler_; }
    Clock& clock() { return clock_; }
    Executor& executor() { return executor_; }

private:
    QtScheduler scheduler_;
    SystemClock clock_;
    ThreadPoolExecutor executor_;
    Platform platform_;
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<LaunchAtLoginService> launchAtLogin_;
};

}  // namespace nuvora
