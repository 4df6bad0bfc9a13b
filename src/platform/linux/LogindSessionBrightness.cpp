#include "platform/linux/LogindSessionBrightness.h"

#include <QDBusMessage>

namespace nuvora {

bool LogindSessionBrightness::setBrightness(const QString& subsystem, const QString& name, std::uint32_t value) {
    if (!bus_.isConnected()) return false;
    // "auto" is the session of the caller, else the user's display session.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1/session/auto"),
        QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("SetBrightness"));
    call << subsystem << name << static_cast<uint>(value);
    const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace nuvora
