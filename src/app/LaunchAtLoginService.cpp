#include "app/LaunchAtLoginService.h"

#include <optional>

#include "base/Shared.h"
#include "platform/LogSink.h"
#include "platform/LoginItem.h"

namespace nuvora {

LaunchAtLoginService::LaunchAtLoginService(LoginItem& item, LogSink& log) : item_(item), log_(log) {}

LaunchAtLoginService& LaunchAtLoginService::shared() { return Shared<LaunchAtLoginService>::get(); }

bool LaunchAtLoginService::isEnabled() const { return item_.status() == LoginItem::Status::enabled; }

bool LaunchAtLoginService::setEnabled(bool enabled) {
    const bool current = isEnabled();
    std::optional<QString> error;
    if (enabled && !current) {
        error = item_.registerItem();
    } else if (!enabled && current) {
        error = item_.unregisterItem();
    }
    if (error) log_.line(QStringLiteral("LaunchAtLogin error: ") + *error);
    return isEnabled();
}

}  // namespace nuvora
