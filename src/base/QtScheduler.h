#pragma once

#include <QObject>

#include "base/Scheduler.h"

namespace nuvora {

// The production scheduler, on the Qt event loop of the thread that made it.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    Task post(std::function<void()> fn) override;
    Task after(Duration delay, std::function<void()> fn) override;
    Task every(Duration interval, std::function<void()> fn) override;

private:
    Task start(Duration delay, bool repeating, std::function<void()> fn);
    QObject context_;
};

}  // namespace nuvora
