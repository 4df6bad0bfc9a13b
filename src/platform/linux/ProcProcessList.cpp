#include "platform/linux/ProcProcessList.h"

namespace nuvora {

QStringList ProcProcessList::commandNames() {
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const ProcProcessTable::Process& process : table_.scan()) {
        if (!process.commandName.isEmpty()) names << process.commandName;
    }
    return names;
}

}  // namespace nuvora
