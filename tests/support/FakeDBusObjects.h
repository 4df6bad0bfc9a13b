#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <map>

namespace nuvora::testing {

// A small D-Bus service of the test's own: objects with interfaces and their
// properties, answered through org.freedesktop.DBus.Properties.Get, the
// object manager's GetManagedObjects at "/", and any method the test adds.
// Replies are sent from the thread that owns the connection (the test's
// main loop), so readers under test run on another thread.
class FakeDBusObjects final : public QDBusVirtualObject {
public:
    // path → interface → property → value
    using Objects = QMap<QString, QMap<QString, QVariantMap>>;
    Objects objects;
    // "interface.method" at any path → the reply's single argument.
    std::map<QString, std::function<QVariant(const QString& path)>> methods;

    // Takes the name on bus and answers every path from "/" down.
    bool publish(QDBusConnection bus, const QString& name);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
};

}  // namespace nuvora::testing
