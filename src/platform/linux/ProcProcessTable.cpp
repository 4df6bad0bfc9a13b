#include "platform/linux/ProcProcessTable.h"

#include "platform/linux/ProcTree.h"

namespace nuvora {

const std::vector<ProcProcessTable::Process>& ProcProcessTable::scan() {
    processes_.clear();
    std::unordered_map<qint64, Known> seen;
    for (proc::ProcessFolder& folder : proc::processEntries(root_)) {
        Known known;
        if (const auto it = known_.find(folder.pid); it != known_.end() && it->second.inode == folder.inode) {
            known = std::move(it->second);
        } else {
            known.inode = folder.inode;
            known.kernelThread = proc::isKernelThread(folder.path);
        }
        if (known.kernelThread) {
            seen.emplace(folder.pid, std::move(known));
            continue;
        }
        QString name = proc::commandName(folder.path);
        if (name != known.commandName) {
            known.commandName = name;
            known.executableName.reset();
            known.firstArgumentName.reset();
        }
        seen.emplace(folder.pid, std::move(known));
        processes_.push_back({folder.pid, std::move(folder.path), std::move(name)});
    }
    known_ = std::move(seen);
    return processes_;
}

const QString& ProcProcessTable::executableName(std::size_t index) {
    Known& known = knownAt(index);
    if (!known.executableName) known.executableName = proc::executableName(processes_[index].folder);
    return *known.executableName;
}

const QString& ProcProcessTable::firstArgumentName(std::size_t index) {
    Known& known = knownAt(index);
    if (!known.firstArgumentName) known.firstArgumentName = proc::firstArgumentName(processes_[index].folder);
    return *known.firstArgumentName;
}

}  // namespace nuvora
