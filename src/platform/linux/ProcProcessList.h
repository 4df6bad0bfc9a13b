#pragma once

#include <QString>

#include "platform/ProcessList.h"

namespace nuvora {

// The command names of /proc/<pid>/comm.
class ProcProcessList final : public ProcessList {
public:
    explicit ProcProcessList(QString root = QStringLiteral("/proc")) : root_(std::move(root)) {}
    QStringList commandNames() override;

private:
    QString root_;
};

}  // namespace nuvora
