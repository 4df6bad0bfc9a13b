#include "platform/linux/ProcRunningApplications.h"

#include "platform/linux/ApplicationIdentity.h"
#include "platform/linux/ProcTree.h"

namespace nuvora {

QStringList ProcRunningApplications::identifiers() {
    QStringList ids;
    for (const QString& folder : proc::processFolders(root_)) {
        QString id = ApplicationIdentity::knownIdentifier(proc::commandName(folder));
        if (id.isEmpty()) id = ApplicationIdentity::knownIdentifier(proc::executableName(folder));
        if (id.isEmpty()) id = ApplicationIdentity::knownIdentifier(proc::firstArgumentName(folder));
        if (!id.isEmpty() && !ids.contains(id)) ids << id;
    }
    return ids;
}

}  // namespace nuvora
