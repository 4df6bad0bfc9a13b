#pragma once

#include <QList>
#include <QUrl>

#include <vector>

#include "base/Published.h"
#include "model/ShelfFileItem.h"

namespace nuvora {

// The files dropped on the island, newest first, in memory only.
class FileShelfService final {
public:
    FileShelfService() = default;
    FileShelfService(const FileShelfService&) = delete;
    FileShelfService& operator=(const FileShelfService&) = delete;

    static FileShelfService& shared();

    static constexpr std::size_t capacity = 12;

    // Newest first; at most `capacity` once add() has returned.
    Published<std::vector<ShelfFileItem>> items;

    // Puts each URL not on the shelf yet (compared whole, no file-system
    // lookup) at the front, then keeps the first `capacity` items. Publishes
    // once when anything was added.
    void add(const QList<QUrl>& urls);
};

}  // namespace nuvora
