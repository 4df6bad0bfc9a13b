#include "platform/linux/ProcRunningApplications.h"

#include "platform/linux/ApplicationIdentity.h"
#include "platform/linux/ProcTree.h"

namespace nuvora {

QString ProcRunningApplications::identifierOf(const QString& processFolder) {
    QString id = ApplicationIdentity::knownIdentifier(proc::commandName(processFolder));
    if (id.isEmpty()) id = ApplicationIdentity::knownIdentifier(proc::executableName(processFolder));
    if (id.isEmpty()) id = ApplicationIdentity::knownIdentifier(proc::firstArgumentName(processFolder));
    return id;
}

QStringList ProcRunningApplications::identifiers() {
    QStringList ids;
    for (const QString& folder : proc::processFolders(root_)) {
        const QString id = identifierOf(folder);
        if (!id.isEmpty() && !ids.contains(id)) ids << id;
    }
    return ids;
}

}  // namespace nuvora
