#pragma once

#include <QList>
#include <QRectF>
#include <QUrl>

#include <optional>
#include <vector>

#include "base/Published.h"
#include "model/ShelfFileItem.h"

namespace nuvora {

class DesktopServices;
class FileSharing;

// The files dropped on the island, newest first, in memory only: references
// to them, never copies.
class FileShelfService final {
public:
    FileShelfService(DesktopServices& desktop, FileSharing& sharing);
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
    // Takes off every item with the given item's id.
    void remove(const ShelfFileItem& item);
    void clearAll();
    // Opens the file in its default application.
    void open(const ShelfFileItem& item);
    // Shows the file selected in the file manager.
    void revealInFinder(const ShelfFileItem& item);
    // Sends the files to a nearby device where that service can take them,
    // else offers them in the sharing picker beside the anchor, if one is given.
    void shareViaAirDrop(const QList<QUrl>& urls, std::optional<QRectF> anchor);

private:
    DesktopServices& desktop_;
    FileSharing& sharing_;
};

}  // namespace nuvora
