#include "platform/linux/AtSpiCalls.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <algorithm>

namespace nuvora {

AtSpiCalls::AtSpiCalls(QDBusConnection bus, QString service, Limits limits)
    : AtSpiCalls(std::move(bus), std::move(service), limits, QDeadlineTimer(limits.walkBudgetMs)) {}

AtSpiCalls::AtSpiCalls(QDBusConnection bus, QString service, Limits limits, QDeadlineTimer deadline)
    : bus_(std::move(bus)), service_(std::move(service)), limits_(limits), deadline_(deadline) {}

std::shared_ptr<AtSpiCalls> AtSpiCalls::forService(const QString& service) const {
    return std::shared_ptr<AtSpiCalls>(new AtSpiCalls(bus_, service, limits_, deadline_));
}

std::optional<QList<QVariant>> AtSpiCalls::call(const QString& path, const QString& interface, const QString& method,
                                                const QVariantList& arguments) const {
    if (hung_.load() || deadline_.hasExpired() || !bus_.isConnected()) return std::nullopt;
    const int timeout = static_cast<int>(std::clamp<qint64>(deadline_.remainingTime(), 1, limits_.callTimeoutMs));
    QDBusMessage message = QDBusMessage::createMethodCall(service_, path, interface, method);
    message.setArguments(arguments);
    // Only what already runs is asked: a call starts no service.
    message.setAutoStartService(false);
    const QDBusMessage reply = bus_.call(message, QDBus::Block, timeout);
    if (reply.type() == QDBusMessage::ReplyMessage) return reply.arguments();
    // No answer of any kind: the bus could not carry the call.
    if (reply.type() != QDBusMessage::ErrorMessage) {
        hung_.store(true);
        return std::nullopt;
    }
    switch (QDBusError(reply).type()) {
        case QDBusError::NoReply:
        case QDBusError::Timeout:
        case QDBusError::TimedOut:
        case QDBusError::ServiceUnknown:
        case QDBusError::Disconnected:
            hung_.store(true);
            break;
        default:
            // An object or interface the element lacks: only this answer is missing.
            break;
    }
    return std::nullopt;
}

std::optional<QVariant> AtSpiCalls::property(const QString& path, const QString& interface,
                                             const QString& name) const {
    const auto args = call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                           {interface, name});
    if (!args || args->isEmpty() || !args->front().canConvert<QDBusVariant>()) return std::nullopt;
    return qvariant_cast<QDBusVariant>(args->front()).variant();
}

std::vector<AtSpiCalls::Reference> AtSpiCalls::references(const QVariant& value, std::size_t limit) {
    if (!value.canConvert<QDBusArgument>()) return {};
    const QDBusArgument arg = qvariant_cast<QDBusArgument>(value);
    if (arg.currentSignature() != QLatin1String("a(so)")) return {};
    std::vector<Reference> out;
    arg.beginArray();
    while (!arg.atEnd() && out.size() < limit) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        // AT-SPI's null reference stands for an object that is not there.
        if (service.isEmpty() || path.path().isEmpty() || path.path() == QLatin1String("/org/a11y/atspi/null")) continue;
        out.push_back({service, path.path()});
    }
    return out;
}

}  // namespace nuvora
