#pragma once

// Reuse of blurred offscreen images between frames, for the renderer.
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
// hashed (custom drawing, custom shapes).
std::optional<std::size_t> contentHash(const LaidOutNode& node, const QTransform& toLayer);

// Recently blurred images by content. The low-resolution result is kept; a
// result asked for again is also kept stretched to its full size, so a still
// picture is then drawn without resampling.
class BlurCache {
public:
    struct Entry {
        std::size_t key = 0;
        QImage blurred;      // as blurred (possibly reduced)
        QImage fullSize;     // made on the second use
        int uses = 0;
    };

    // The entry for key, if any (counted as a use).
    Entry* find(std::size_t key);
    Entry& insert(std::size_t key, QImage blurred);

private:
    static constexpr std::size_t kEntries = 8;
    std::deque<Entry> entries_;
};

BlurCache& blurCache();

}  // namespace nuvora::ui::detail
