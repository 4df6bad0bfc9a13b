#include "platform/linux/ProcProcessSignaller.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace nuvora {

namespace {

QString commandName(const QString& root, qint64 pid) {
    QFile comm(root + u'/' + QString::number(pid) + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

}  // namespace

ProcProcessSignaller::ProcProcessSignaller(QString procRoot) : root_(std::move(procRoot)) {}

int ProcProcessSignaller::interruptProcesses(const std::function<bool(const QString& commandName)>& isTarget) {
    if (!isTarget) return 0;
    const qint64 self = ::getpid();
    int signalled = 0;
    const QStringList entries = QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid <= 1 || pid == self) continue;
        const QString name = commandName(root_, pid);
        if (name.isEmpty() || !isTarget(name)) continue;
        if (commandName(root_, pid) != name) continue;
        if (::kill(static_cast<pid_t>(pid), SIGINT) == 0) ++signalled;
    }
    return signalled;
}

}  // namespace nuvora
