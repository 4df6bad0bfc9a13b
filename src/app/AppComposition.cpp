#include "app/AppComposition.h"

#include "base/Shared.h"

namespace nuvora {

AppComposition::AppComposition() : platform_(makeLinuxPlatform(scheduler_)) {
    settings_ = std::make_unique<AppSettings>(*platform_.settings);
    Shared<AppSettings>::install(settings_.get());
    launchAtLogin_ = std::make_unique<LaunchAtLoginService>(*platform_.loginItem, *platform_.log);
    Shared<LaunchAtLoginService>::install(launchAtLogin_.get());
}

AppComposition::~AppComposition() {
    Shared<LaunchAtLoginService>::uninstall(launchAtLogin_.get());
    Shared<AppSettings>::uninstall(settings_.get());
    platform_.settings->flush();
    executor_.waitForDone();
}

}  // namespace nuvora
