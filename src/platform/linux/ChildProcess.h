#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace nuvora {

// How the Linux backends start programs: an argument list, never a shell
// line. Tests pass their own to see what would have run.
using StartProcess = std::function<bool(const QString& program, const QStringList& arguments)>;
using FindExecutable = std::function<QString(const QString& name)>;

// A detached child that outlives us, and a search of the PATH.
StartProcess detachedStart();
FindExecutable pathLookup();

}  // namespace nuvora
