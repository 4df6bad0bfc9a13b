/*
 * Wraps Qt's process start and executable search as replaceable functions; false or an empty
 * string tells the caller of failure.
 */
#include "platform/linux/ChildProcess.h"

#include <QProcess>
#include <QStandardPaths>

namespace nuvora {

StartProcess detachedStart() {
    return [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

FindExecutable pathLookup() {
    return [](const QString& name) { return QStandardPaths::findExecutable(name); };
}

}  // namespace nuvora
