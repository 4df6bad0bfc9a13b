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
    const std::vector<ProcProcessTable::Process>& processes = table_.scan();
    for (std::size_t i = 0; i < processes.size(); ++i) {
        QString id = ApplicationIdentity::knownIdentifier(processes[i].commandName);
        if (id.isEmpty()) id = ApplicationIdentity::knownIdentifier(table_.executableName(i));
        if (id.isEmpty()) id = ApplicationIdentity::knownIdentifier(table_.firstArgumentName(i));
        if (!id.isEmpty() && !ids.contains(id)) ids << id;
    }
    return ids;
}

}  // namespace nuvora
