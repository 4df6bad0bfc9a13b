#pragma once

#include <QString>

#include <functional>

namespace nuvora {

// Asks running processes of the user's to stop, as a Ctrl+C would: each gets
// the interrupt signal, addressed by its process id.
class ProcessSignaller {
public:
    virtual ~ProcessSignaller() = default;
    // Interrupts every process whose command name (as the kernel keeps it)
    // isTarget accepts, never this program itself; returns how many were
    // signalled.
    virtual int interruptProcesses(const std::function<bool(const QString& commandName)>& isTarget) = 0;
};

}  // namespace nuvora
