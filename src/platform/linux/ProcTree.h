#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace nuvora::proc {

// The process folders of a /proc tree, lowest process id first (roughly the
// order the processes started in).
std::vector<QString> processFolders(const QString& root);
// /proc/<pid>/comm, trimmed; empty when unreadable.
QString commandName(const QString& processFolder);
// The file name of /proc/<pid>/exe and of the first argument; empty where
// unreadable (other users' processes hide their executable).
QString executableName(const QString& processFolder);
QString firstArgumentName(const QString& processFolder);
// Where a symbolic link points, as written; empty when it is not one.
QString linkTarget(const QString& path);

}  // namespace nuvora::proc
