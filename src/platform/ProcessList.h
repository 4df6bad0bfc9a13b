#pragma once

#include <QStringList>

namespace nuvora {

// The command names of the running processes, as the kernel keeps them (at
// most 15 characters on Linux). Blocking; safe to call from any thread. Empty
// when the list cannot be read.
class ProcessList {
public:
    virtual ~ProcessList() = default;
    virtual QStringList commandNames() = 0;
};

}  // namespace nuvora
