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
    std::lock_guard lock(mutex_);
    QStringList ids;
    QHash<QString, std::pair<QString, QString>> seen;
    for (const QString& folder : proc::processFolders(root_)) {
        const QString comm = proc::commandName(folder);
        QString id = ApplicationIdentity::knownIdentifier(comm);
        if (id.isEmpty()) {
            // A process that has run another program since has a new name.
            const auto cached = byProgram_.constFind(folder);
            id = cached != byProgram_.cend() && cached->first == comm ? cached->second : identifierOf(folder);
            seen.insert(folder, {comm, id});
        }
        if (!id.isEmpty() && !ids.contains(id)) ids << id;
    }
    byProgram_ = std::move(seen);  // ended processes are forgotten
    return ids;
}

}  // namespace nuvora
