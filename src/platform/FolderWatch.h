#pragma once

#include <QString>

#include "base/Signal.h"

namespace nuvora {

// Tells when anything inside one folder changes: an entry appears, goes, is
// renamed, or a file in it is written to (so a growing download fires too).
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
    // Starts watching folder; false when it cannot be watched (missing,
    // refused). A later call may succeed.
    virtual bool watch(const QString& folder) = 0;
    // On the main thread, once per batch of changes.
    Signal<> changed;
};

}  // namespace nuvora
