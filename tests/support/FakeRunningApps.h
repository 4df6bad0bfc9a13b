#pragma once

#include <QString>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/RunningApps.h"

namespace nuvora::testing {

// A list of running applications the test sets; quit() removes one and tells
// the observers, as the desktop would.
class FakeRunningApps final : public RunningApps {
public:
    std::vector<RunningApp> runningApplications() const override {
        ++readCount;
        std::lock_guard lock(mutex_);
        return apps_;
    }
    void launch(const QString& bundleID, const QString& name = {}, qint64 pid = 0) {
        std::lock_guard lock(mutex_);
        apps_.push_back({bundleID, name, pid});
    }
    void quit(const QString& bundleID, const QString& name = {}) {
        vanish(bundleID);
        applicationTerminated.notify(RunningApp{bundleID, name, 0});
    }
    // Gone from the list with no news of it.
    void vanish(const QString& bundleID) {
        std::lock_guard lock(mutex_);
        std::erase_if(apps_, [&](const RunningApp& a) { return a.bundleID == bundleID; });
    }

    mutable std::atomic<int> readCount{0};

private:
    mutable std::mutex mutex_;
    std::vector<RunningApp> apps_;
};

}  // namespace nuvora::testing
