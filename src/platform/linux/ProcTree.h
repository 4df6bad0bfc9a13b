#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace nuvora::proc {

// One process folder of a /proc tree. A new process has a folder of its own
// even under a reused process id, which its inode number tells apart.
struct ProcessFolder {
    qint64 pid = 0;
    quint64 inode = 0;
    QString path;
};

// The process folders of a /proc tree, lowest process id first (roughly the
// order the processes started in).
std::vector<ProcessFolder> processEntries(const QString& root);
std::vector<QString> processFolders(const QString& root);
// /proc/<pid>/comm, trimmed; empty when unreadable.
QString commandName(const QString& processFolder);
// Whether /proc/<pid>/stat marks the process as a kernel thread; false where
// it cannot be read.
bool isKernelThread(const QString& processFolder);
// The file name of /proc/<pid>/exe and of the first argument; empty where
// unreadable (other users' processes hide their executable).
QString executableName(const QString& processFolder);
QString firstArgumentName(const QString& processFolder);
// Where a symbolic link points, as written; empty when it is not one.
QString linkTarget(const QString& path);

}  // namespace nuvora::proc
