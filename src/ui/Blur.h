#pragma once

#include <QImage>

#include <array>

namespace nuvora::ui::blur {

// The three box widths whose repeated box blur approximates a gaussian of
// standard deviation sigma (pixels). Each width is odd.
std::array<int, 3> boxWidths(double sigma);

// Blurs a premultiplied ARGB32 image in place (other formats are converted
// first): three horizontal and three vertical box passes, transparent beyond
// the edges. sigma is in pixels; below 0.3 nothing happens.
void gaussianInPlace(QImage& image, double sigma);

// The image blurred by sigma. Large radii are blurred on a smaller copy
// (the eye cannot tell), so the result may be smaller than the source by the
// factor scale (1 = same size); draw it stretched over the source's rectangle.
struct Blurred {
    QImage image;
    double scale = 1;
};
Blurred gaussian(const QImage& source, double sigma);

}  // namespace nuvora::ui::blur
