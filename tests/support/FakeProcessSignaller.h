#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "platform/ProcessSignaller.h"

namespace nuvora::testing {

// Processes the test lists by pid and command name; records the pids that
// were interrupted.
class FakeProcessSignaller final : public ProcessSignaller {
public:
    struct Process {
        qint64 pid;
        QString commandName;
    };
    int interruptProcesses(const std::function<bool(const QString& commandName)>& isTarget) override {
        ++calls;
        int n = 0;
        for (const Process& p : processes) {
            if (isTarget && isTarget(p.commandName)) {
                interrupted.push_back(p.pid);
                ++n;
            }
        }
        return n;
    }

    std::vector<Process> processes;
    std::vector<qint64> interrupted;
    int calls = 0;
};

}  // namespace nuvora::testing
