#include "services/ClipboardMonitor.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "platform/Pasteboard.h"

namespace nuvora {

ClipboardMonitor::ClipboardMonitor(Pasteboard& pasteboard, Scheduler& scheduler, Clock& clock)
    : pasteboard_(pasteboard), clock_(clock), lastChangeCount_(pasteboard.changeCount()) {
    // The slot cancels the poll when the monitor goes, so `this` stays valid.
    pollTimer_ = scheduler.everySeconds(0.75, [this] { checkPasteboard(); });
}

ClipboardMonitor& ClipboardMonitor::shared() { return Shared<ClipboardMonitor>::get(); }

void ClipboardMonitor::checkPasteboard() {
    const std::int64_t count = pasteboard_.changeCount();
    if (count == lastChangeCount_) return;
    lastChangeCount_ = count;
    if (ignoreNextChange_) {
        ignoreNextChange_ = false;
        return;
    }
    // A password manager's copy stays out of the history.
    if (pasteboard_.isMarkedSecret()) return;

    std::optional<ClipboardEntry> entry;
    if (std::optional<QString> text = pasteboard_.string(); text && !text->trimmed().isEmpty()) {
        entry.emplace(std::move(text), std::nullopt, clock_.now());
    } else if (std::optional<QImage> image = pasteboard_.image(); image && !image->isNull()) {
        entry.emplace(std::nullopt, std::move(image), clock_.now());
    }
    if (!entry) return;
    insertEntry(*entry);
    if (onNewCopy) onNewCopy(*entry);
}

void ClipboardMonitor::insertEntry(const ClipboardEntry& entry) {
    std::vector<ClipboardEntry> next = history.get();
    // The same text again moves to the front as a new entry; images never merge.
    if (entry.text) {
        std::erase_if(next, [&](const ClipboardEntry& e) { return e.text && *e.text == *entry.text; });
    }
    next.insert(next.begin(), entry);
    if (next.size() > capacity) next.erase(next.begin() + static_cast<std::ptrdiff_t>(capacity), next.end());
    history = std::move(next);
}

void ClipboardMonitor::copyBack(const ClipboardEntry& entry) {
    if (!entry.text && !entry.image) return;
    ignoreNextChange_ = true;
    if (entry.text) {
        pasteboard_.writeString(*entry.text);
    } else {
        pasteboard_.writeImage(*entry.image);
    }
}

void ClipboardMonitor::clearHistory() { history = std::vector<ClipboardEntry>{}; }

}  // namespace nuvora
