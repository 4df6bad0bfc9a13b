#pragma once

#include <functional>

#include "model/ClipboardEntry.h"

namespace nuvora {

// Watches the clipboard and keeps the recent copies. The clipboard reading
// and its 0.75 s poll arrive with the clipboard backend; until then no copy is
// seen.
class ClipboardMonitor final {
public:
    ClipboardMonitor() = default;
    ClipboardMonitor(const ClipboardMonitor&) = delete;
    ClipboardMonitor& operator=(const ClipboardMonitor&) = delete;

    static ClipboardMonitor& shared();

    // A new copy, already at the front of the history; the program's own
    // write-backs raise none.
    std::function<void(const ClipboardEntry& entry)> onNewCopy;
};

}  // namespace nuvora
