#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace nuvora::dbus {

// Blocking calls for the readers that run off the main thread; each waits at
// most timeoutMs and answers nothing on any error (no bus, no service, a
// reply of another shape).
constexpr int timeoutMs = 1500;

// org.freedesktop.DBus.Properties.Get, unwrapped.
std::optional<QVariant> property(const QDBusConnection& bus, const QString& service, const QString& path,
                                 const QString& interface, const QString& name);

// A method's first reply argument.
std::optional<QVariant> call(const QDBusConnection& bus, const QString& service, const QString& path,
                             const QString& interface, const QString& method);

// org.freedesktop.DBus.ObjectManager.GetManagedObjects at path: each object's
// interfaces with their properties, ordered by object path.
using InterfaceProperties = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceProperties>;
std::optional<ManagedObjects> managedObjects(const QDBusConnection& bus, const QString& service,
                                             const QString& path = QStringLiteral("/"));

// The object paths of an "ao" value.
QList<QDBusObjectPath> objectPaths(const QVariant& value);
// The bytes of an "ay" value.
QByteArray bytes(const QVariant& value);

}  // namespace nuvora::dbus

Q_DECLARE_METATYPE(nuvora::dbus::InterfaceProperties)
Q_DECLARE_METATYPE(nuvora::dbus::ManagedObjects)
