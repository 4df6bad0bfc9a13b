/*
 * Carries the blocking D-Bus requests for the readers. Requests go through reply(), which turns a
 * lost bus, an error or an empty answer into nothing, and the public functions then unpack the
 * first argument. objectPaths() and bytes() make no call; they decode values a caller already has.
 */
#include "platform/linux/DBusProperties.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

#include <mutex>

namespace nuvora::dbus {

namespace {

std::optional<QList<QVariant>> reply(const QDBusConnection& bus, const QDBusMessage& message) {
    if (!bus.isConnected()) return std::nullopt;
    const QDBusMessage answer = bus.call(message, QDBus::Block, timeoutMs);
    // Empty answers are refused here, and the callers rely on that when they take front() without
    // checking.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return std::nullopt;
    return answer.arguments();
}

void registerTypes() {
    static std::once_flag once;
    // Readers may arrive on several threads at once; the flag lets one register the types while
    // the others wait for it to finish.
    std::call_once(once, [] {
        qDBusRegisterMetaType<InterfaceProperties>();
        qDBusRegisterMetaType<ManagedObjects>();
    });
}

}  // namespace

std::optional<QVariant> property(const QDBusConnection& bus, const QString& service, const QString& path,
                                 const QString& interface, const QString& name) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
    m << interface << name;
    const auto args = reply(bus, m);
    if (!args) return std::nullopt;
    const QVariant first = args->front();
    // Get returns its value wrapped in a variant, and one layer is removed here. An argument
    // without that wrapper gives nothing.
    if (first.canConvert<QDBusVariant>()) return qvariant_cast<QDBusVariant>(first).variant();
    return std::nullopt;
}

std::optional<QVariant> call(const QDBusConnection& bus, const QString& service, const QString& path,
                             const QString& interface, const QString& method) {
    const auto args = reply(bus, QDBusMessage::createMethodCall(service, path, interface, method));
    if (!args) return std::nullopt;
    return args->front();
}

std::optional<ManagedObjects> managedObjects(const QDBusConnection& bus, const QString& service,
                                             const QString& path) {
    registerTypes();
    const auto args = reply(bus, QDBusMessage::createMethodCall(service, path,
                                                                QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                                QStringLiteral("GetManagedObjects")));
    if (!args || !args->front().canConvert<QDBusArgument>()) return std::nullopt;
    const QDBusArgument arg = qvariant_cast<QDBusArgument>(args->front());
    // The signature reads as object path to interface name to property name to value, matching the
    // nested maps. Checking it first keeps the extraction from running on data of another shape.
    if (arg.currentSignature() != QLatin1String("a{oa{sa{sv}}}")) return std::nullopt;
    ManagedObjects objects;
    arg >> objects;
    return objects;
}

QList<QDBusObjectPath> objectPaths(const QVariant& value) {
    // An array may come still encoded or already converted to a list, and both forms are accepted.
    // Another signature gives an empty list, which looks the same as an empty array.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(value);
        if (arg.currentSignature() != QLatin1String("ao")) return {};
        QList<QDBusObjectPath> paths;
        arg >> paths;
        return paths;
    }
    return qvariant_cast<QList<QDBusObjectPath>>(value);
}

QByteArray bytes(const QVariant& value) {
    // Already converted bytes are returned directly; an encoded value is unpacked below. An empty
    // result can mean no bytes or a value of another type.
    if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(value);
        if (arg.currentSignature() != QLatin1String("ay")) return {};
        QByteArray b;
        arg >> b;
        return b;
    }
    return {};
}

}  // namespace nuvora::dbus
