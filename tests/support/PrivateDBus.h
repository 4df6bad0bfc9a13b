#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/PumpUntil.h"

namespace nuvora::testing {

// A session bus of our own in a temporary folder; connections made through
// it are closed when it goes.
class PrivateDBus {
public:
    PrivateDBus() = default;
    ~PrivateDBus();
    PrivateDBus(const PrivateDBus&) = delete;
    PrivateDBus& operator=(const PrivateDBus&) = delete;

    // False (with why) when dbus-daemon is missing or does not start.
    bool start(QString* why = nullptr);
    QDBusConnection connect(const QString& name);
    const QString& address() const { return address_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

}  // namespace nuvora::testing
