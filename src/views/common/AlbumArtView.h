#pragma once

#include <QImage>

#include <optional>

#include "ui/Color.h"
#include "ui/View.h"

namespace nuvora {

// A square artwork tile: the track's image, or without one an accent gradient
// with a note symbol. brightness (-1...1) is added to every colour channel, so
// a caller can dim the tile whichever way it is drawn.
struct AlbumArtView {
    std::optional<QImage> image;
    Color accent;
    double size = 0;
    double cornerRadius = 0;
    double brightness = 0;

    static double noteSize(double size) { return size * 0.42; }

    ui::View body() const;
};

}  // namespace nuvora
