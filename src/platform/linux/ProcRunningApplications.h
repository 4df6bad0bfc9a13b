#pragma once

#include <QString>

#include <mutex>

#include "platform/RunningApplications.h"
#include "platform/linux/ProcProcessTable.h"

namespace nuvora {

// The processes of /proc that ApplicationIdentity knows by their command
// name, executable or first argument, each application once, in process-id
// order. What the executable and arguments of a process say is kept while it
// keeps its command name (ProcProcessTable), so a scan mostly reads command
// names alone.
class ProcRunningApplications final : public RunningApplications {
public:
    explicit ProcRunningApplications(QString root = QStringLiteral("/proc")) : table_(std::move(root)) {}
    QStringList identifiers() override;

    // The identifier of one process folder's application; empty when the
    // table does not know it.
    static QString identifierOf(const QString& processFolder);

private:
    std::mutex mutex_;
    ProcProcessTable table_;
};

}  // namespace nuvora
