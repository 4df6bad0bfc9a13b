#pragma once

#include <QString>

#include "platform/RunningApplications.h"

namespace nuvora {

// The processes of /proc that ApplicationIdentity knows by their command
// name, executable or first argument, each application once, in process-id
// order.
class ProcRunningApplications final : public RunningApplications {
public:
    explicit ProcRunningApplications(QString root = QStringLiteral("/proc")) : root_(std::move(root)) {}
    QStringList identifiers() override;

    // The identifier of one process folder's application; empty when the
    // table does not know it.
    static QString identifierOf(const QString& processFolder);

private:
    QString root_;
};

}  // namespace nuvora
