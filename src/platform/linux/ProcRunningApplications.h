#pragma once

#include <QHash>
#include <QString>

#include <mutex>

#include "platform/RunningApplications.h"

namespace nuvora {

// The processes of /proc that ApplicationIdentity knows by their command
// name, executable or first argument, each application once, in process-id
// order. What the executable and arguments of a process say is kept while it
// keeps its command name, so a scan mostly reads command names alone.
class ProcRunningApplications final : public RunningApplications {
public:
    explicit ProcRunningApplications(QString root = QStringLiteral("/proc")) : root_(std::move(root)) {}
    QStringList identifiers() override;

    // The identifier of one process folder's application; empty when the
    // table does not know it.
    static QString identifierOf(const QString& processFolder);

private:
    QString root_;
    std::mutex mutex_;
    QHash<QString, std::pair<QString, QString>> byProgram_;  // folder → (command name, identifier)
};

}  // namespace nuvora
