#pragma once

#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace nuvora {

// The user processes of a /proc tree, scanned afresh on each ask, keeping
// what is slow to read between scans. The command name is read every scan:
// a process that runs another program gets that program's name. What the
// executable and first argument say is read once per process and command
// name; a new process under a reused id has a new folder and starts afresh.
// Kernel threads, told apart once by their flags, are left out: they run no
// application. Not thread-safe: its owner serialises scans.
class ProcProcessTable {
public:
    struct Process {
        qint64 pid = 0;
        QString folder;
        QString commandName;
    };

    explicit ProcProcessTable(QString root = QStringLiteral("/proc")) : root_(std::move(root)) {}

    // Lowest process id first; a command name that cannot be read (the
    // process ended meanwhile) is empty. Processes that ended are forgotten.
    const std::vector<Process>& scan();

    // Of the process at this index of the last scan.
    const QString& executableName(std::size_t index);
    const QString& firstArgumentName(std::size_t index);

private:
    struct Known {
        quint64 inode = 0;
        bool kernelThread = false;
        QString commandName;
        std::optional<QString> executableName;
        std::optional<QString> firstArgumentName;
    };
    Known& knownAt(std::size_t index) { return known_[processes_.at(index).pid]; }

    QString root_;
    std::vector<Process> processes_;
    std::unordered_map<qint64, Known> known_;
};

}  // namespace nuvora
