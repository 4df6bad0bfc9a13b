#pragma once

#include <memory>

#include "platform/LogSink.h"
#include "platform/LoginItem.h"
#include "platform/SettingsBackend.h"

namespace nuvora {

class Scheduler;

// The set of platform facilities the program runs on; the composition root
// builds the Linux set, tests build fakes.
struct Platform {
    std::unique_ptr<SettingsBackend> settings;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<LogSink> log;
};

// The Linux implementations, each reading the real desktop.
Platform makeLinuxPlatform(Scheduler& scheduler);

}  // namespace nuvora
