#include "platform/linux/ProcBrowserPages.h"

#include "platform/linux/ProcRunningApplications.h"
#include "platform/linux/ProcTree.h"

namespace nuvora {

bool ProcBrowserPages::openPage(const QString& applicationID, const QString& address) {
    for (const QString& folder : proc::processFolders(root_)) {
        if (ProcRunningApplications::identifierOf(folder) != applicationID) continue;
        const QString executable = proc::linkTarget(folder + QStringLiteral("/exe"));
        if (!executable.isEmpty()) return start_(executable, {address});
    }
    return false;
}

}  // namespace nuvora
