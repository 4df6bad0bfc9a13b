#include "support/PrivateDBus.h"

#include <QStandardPaths>

namespace nuvora::testing {

bool PrivateDBus::start(QString* why) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        if (why) *why = QStringLiteral("dbus-daemon is not installed");
        return false;
    }
    if (!dir_.isValid()) {
        if (why) *why = QStringLiteral("no temporary folder");
        return false;
    }
    daemon_.setProgram(daemon);
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                          QStringLiteral("--address=unix:dir=") + dir_.path()});
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) {
        if (why) *why = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    QByteArray out;
    while (!out.contains('\n') && daemon_.waitForReadyRead(5000)) out += daemon_.readAllStandardOutput();
    if (!out.contains('\n')) {
        if (why) *why = QString::fromUtf8(daemon_.readAllStandardError());
        return false;
    }
    address_ = QString::fromUtf8(out.left(out.indexOf('\n')).trimmed());
    return true;
}

QDBusConnection PrivateDBus::connect(const QString& name) {
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
}

PrivateDBus::~PrivateDBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
}

}  // namespace nuvora::testing
