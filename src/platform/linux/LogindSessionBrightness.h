#pragma once

#include <QDBusConnection>

#include "platform/linux/SessionBrightness.h"

namespace nuvora {

// SetBrightness of our logind session on the system bus; logind lets the
// user of an active session set its own backlight.
class LogindSessionBrightness final : public SessionBrightness {
public:
    explicit LogindSessionBrightness(QDBusConnection bus = QDBusConnection::systemBus()) : bus_(std::move(bus)) {}

    bool setBrightness(const QString& subsystem, const QString& name, std::uint32_t value) override;

    static constexpr int timeoutMs = 3000;

private:
    QDBusConnection bus_;
};

}  // namespace nuvora
