#include "support/FakeDBusObjects.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace nuvora::testing {

namespace {
using InterfaceProperties = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceProperties>;
}  // namespace

}  // namespace nuvora::testing

Q_DECLARE_METATYPE(nuvora::testing::InterfaceProperties)
Q_DECLARE_METATYPE(nuvora::testing::ManagedObjects)

namespace nuvora::testing {

bool FakeDBusObjects::publish(QDBusConnection bus, const QString& name) {
    qDBusRegisterMetaType<InterfaceProperties>();
    qDBusRegisterMetaType<ManagedObjects>();
    return bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath) &&
           bus.registerService(name);
}

QString FakeDBusObjects::introspect(const QString&) const { return {}; }

bool FakeDBusObjects::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.interface() + QLatin1Char('.') + message.member();
    const QList<QVariant> args = message.arguments();
    if (member == QLatin1String("org.freedesktop.DBus.Properties.Get") && args.size() == 2) {
        const auto object = objects.constFind(message.path());
        if (object != objects.cend()) {
            const auto interface = object->constFind(args[0].toString());
            if (interface != object->cend() && interface->contains(args[1].toString())) {
                const QVariant value = interface->value(args[1].toString());
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
                return true;
            }
        }
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                 QStringLiteral("no such property")));
        return true;
    }
    if (member == QLatin1String("org.freedesktop.DBus.ObjectManager.GetManagedObjects")) {
        ManagedObjects all;
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) all.insert(QDBusObjectPath(it.key()), it.value());
        connection.send(message.createReply(QVariant::fromValue(all)));
        return true;
    }
    const auto method = methods.find(member);
    if (method != methods.end()) {
        connection.send(message.createReply(method->second(message.path())));
        return true;
    }
    return false;
}

}  // namespace nuvora::testing
