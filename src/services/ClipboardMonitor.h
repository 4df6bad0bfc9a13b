#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Published.h"
#include "base/Task.h"
#include "model/ClipboardEntry.h"

namespace nuvora {

class Clock;
class Pasteboard;
class Scheduler;

// Watches the clipboard (a poll every 0.75 s) and keeps the last twelve copied
// texts and images, newest first, in memory only. What is on the clipboard at
// start is never recorded.
class ClipboardMonitor final {
public:
    ClipboardMonitor(Pasteboard& pasteboard, Scheduler& scheduler, Clock& clock);
    ClipboardMonitor(const ClipboardMonitor&) = delete;
    ClipboardMonitor& operator=(const ClipboardMonitor&) = delete;

    static ClipboardMonitor& shared();

    static constexpr std::size_t capacity = 12;

    Published<std::vector<ClipboardEntry>> history;

    // A new copy, already at the front of the history; the program's own
    // write-backs raise none.
    std::function<void(const ClipboardEntry& entry)> onNewCopy;

    // Puts the entry back on the clipboard; this change is not recorded.
    void copyBack(const ClipboardEntry& entry);
    void clearHistory();

private:
    void checkPasteboard();
    void insertEntry(const ClipboardEntry& entry);

    Pasteboard& pasteboard_;
    Clock& clock_;
    std::int64_t lastChangeCount_ = 0;
    bool ignoreNextChange_ = false;
    TaskSlot pollTimer_;
};

}  // namespace nuvora
