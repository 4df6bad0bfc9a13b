#pragma once

#include <QString>

#include <algorithm>
#include <atomic>
#include <map>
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
    std::optional<QImage> iconOf(const QString& bundleID) const override {
        auto it = icons.find(bundleID);
        if (it == icons.end()) return std::nullopt;
        return it->second;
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
    std::map<QString, QImage> icons;

private:
    mutable std::mutex mutex_;
    std::vector<RunningApp> apps_;
};

}  // namespace nuvora::testing
