#pragma once

#include <QString>

#include <mutex>

#include "platform/ProcessList.h"
#include "platform/linux/ProcProcessTable.h"

namespace nuvora {

// The command names of /proc/<pid>/comm of the user processes (kernel
// threads run no program).
class ProcProcessList final : public ProcessList {
public:
    explicit ProcProcessList(QString root = QStringLiteral("/proc")) : table_(std::move(root)) {}
    QStringList commandNames() override;

private:
    std::mutex mutex_;
    ProcProcessTable table_;
};

}  // namespace nuvora
