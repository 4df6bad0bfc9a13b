#pragma once

#include <QString>

#include "platform/ProcessSignaller.h"

namespace nuvora {

// Reads each /proc/<pid>/comm and sends SIGINT to the pids whose command name
// matches, after reading the name once more right before the signal so a
// pid reused in between is left alone.
class ProcProcessSignaller final : public ProcessSignaller {
public:
    explicit ProcProcessSignaller(QString procRoot = QStringLiteral("/proc"));
    int interruptProcesses(const std::function<bool(const QString& commandName)>& isTarget) override;

private:
    QString root_;
};

}  // namespace nuvora
