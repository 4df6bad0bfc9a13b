#include "platform/linux/ProcProcessList.h"

#include "platform/linux/ProcTree.h"

namespace nuvora {

QStringList ProcProcessList::commandNames() {
    QStringList names;
    for (const QString& folder : proc::processFolders(root_)) {
        const QString name = proc::commandName(folder);
        if (!name.isEmpty()) names << name;
    }
    return names;
}

}  // namespace nuvora
