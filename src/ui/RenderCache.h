#pragma once

// Reuse of offscreen images between frames, for the renderer.
// Internal to the drawing kit; main thread only.

#include <QImage>
#include <QSize>
#include <QTransform>

#include <cstddef>
#include <deque>
#include <optional>

#include "ui/Layout.h"

namespace nuvora::ui::detail {

// A hash of everything that decides how node's subtree draws into a layer
// whose pixels are reached by toLayer; nothing when some part cannot be
// hashed (custom drawing, custom shapes without a key).
std::optional<std::size_t> contentHash(const LaidOutNode& node, const QTransform& toLayer);

// Offscreen images by what decides their pixels (a content hash), kept for
// the next frames: blurred layers, and drawing groups. A blurred result is
// kept as blurred (possibly reduced); asked for again, it is also kept
// stretched to its full size, so a still picture is then drawn without
// resampling. Bounded in entries and in bytes; the entry used longest ago
// goes first.
class LayerCache {
public:
    struct Entry {
        std::size_t key = 0;
        QImage image;     // as drawn (a blur possibly reduced)
        QImage fullSize;  // a reduced image stretched, see keepFullSize
        int uses = 0;
    };

    static constexpr std::size_t kEntries = 12;
    static constexpr qsizetype kBytes = 24 * 1024 * 1024;

    // The entry for key, if any (counted as a use, and now the newest).
    Entry* find(std::size_t key);
    Entry& insert(std::size_t key, QImage image);
    // Stores the stretched copy of entry; it counts toward the bound.
    void keepFullSize(Entry& entry, QImage fullSize);

    std::size_t size() const { return entries_.size(); }
    qsizetype bytes() const;
    void clear() { entries_.clear(); }

private:
    void trim();

    std::deque<Entry> entries_;  // oldest use first
};

LayerCache& blurCache();
LayerCache& groupCache();

}  // namespace nuvora::ui::detail
