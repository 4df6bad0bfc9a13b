#pragma once

#include <QStringList>

namespace nuvora {

// The identifiers (as Workspace names them) of the running applications the
// island knows, each once, in the order they were started. Blocking; safe to
// call from any thread. Empty when the list cannot be read.
class RunningApplications {
public:
    virtual ~RunningApplications() = default;
    virtual QStringList identifiers() = 0;
};

}  // namespace nuvora
