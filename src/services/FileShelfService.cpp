/*
 * Keeps a short in-memory list of dropped files and passes requests about them to the desktop and
 * sharing services. Changes build a complete new vector and assign it to items in one step, so a
 * half-edited list is never published. Opening, revealing and sharing read the item or URLs they
 * are given and leave the list alone.
 */
#include "services/FileShelfService.h"

#include <algorithm>

#include "base/Shared.h"
#include "platform/DesktopServices.h"
#include "platform/FileSharing.h"

namespace nuvora {

FileShelfService::FileShelfService(DesktopServices& desktop, FileSharing& sharing)
    : desktop_(desktop), sharing_(sharing) {}

FileShelfService& FileShelfService::shared() { return Shared<FileShelfService>::get(); }

void FileShelfService::add(const QList<QUrl>& urls) {
    const std::vector<ShelfFileItem>& current = items.get();
    const auto has = [](const std::vector<ShelfFileItem>& list, const QUrl& url) {
        return std::any_of(list.begin(), list.end(), [&](const ShelfFileItem& i) { return i.url == url; });
    };
    // New items in arrival order; a URL given twice in one call counts once.
    std::vector<ShelfFileItem> added;
    added.reserve(static_cast<std::size_t>(urls.size()));
    for (const QUrl& url : urls) {
        if (!has(current, url) && !has(added, url)) added.emplace_back(url);
    }
    if (added.empty()) return;

    // Each new item went in front of the ones before it: the last one first.
    std::vector<ShelfFileItem> next;
    next.reserve(added.size() + current.size());
    // With a, b on the shelf, adding c, d, c collects c, d and gives d, c, a, b.
    next.insert(next.end(), added.rbegin(), added.rend());
    next.insert(next.end(), current.begin(), current.end());
    // The cut falls at the old end: 11 items plus 3 new ones make 14, and the 2 oldest drop off.
    if (next.size() > capacity) next.erase(next.begin() + static_cast<std::ptrdiff_t>(capacity), next.end());
    items = std::move(next);
}

void FileShelfService::remove(const ShelfFileItem& item) {
    std::vector<ShelfFileItem> next = items.get();
    std::erase_if(next, [&](const ShelfFileItem& i) { return i.id == item.id; });
    items = std::move(next);
}

void FileShelfService::clearAll() { items = std::vector<ShelfFileItem>{}; }

void FileShelfService::open(const ShelfFileItem& item) { desktop_.openUrl(item.url); }

void FileShelfService::revealInFinder(const ShelfFileItem& item) { desktop_.revealFiles({item.url}); }

void FileShelfService::shareViaAirDrop(const QList<QUrl>& urls, std::optional<QRectF> anchor) {
    if (urls.isEmpty()) return;
    if (sharing_.canSendNearby(urls)) {
        sharing_.sendNearby(urls);
        return;
    }
    // Without nearby sending and without an anchor the call ends silently.
    if (anchor) sharing_.showPicker(urls, *anchor);
}

}  // namespace nuvora
