#include "services/FileShelfService.h"

#include <algorithm>

#include "base/Shared.h"

namespace nuvora {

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
    next.insert(next.end(), added.rbegin(), added.rend());
    next.insert(next.end(), current.begin(), current.end());
    if (next.size() > capacity) next.erase(next.begin() + static_cast<std::ptrdiff_t>(capacity), next.end());
    items = std::move(next);
}

}  // namespace nuvora
