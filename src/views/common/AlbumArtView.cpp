#include "views/common/AlbumArtView.h"

#include <algorithm>
#include <cmath>

namespace nuvora {

namespace {

Color brightened(const Color& c, double amount) {
    if (amount == 0 || !std::isfinite(amount)) return c;
    auto channel = [amount](double v) { return std::clamp(v + amount, 0.0, 1.0); };
    return Color::rgb(channel(c.red), channel(c.green), channel(c.blue), c.opacity);
}

}  // namespace

ui::View AlbumArtView::body() const {
    using namespace ui;
    const double light = std::isfinite(brightness) ? brightness : 0;
    View content;
    if (image && !image->isNull()) {
        content = Image(*image, ContentMode::fill, light).id(QStringLiteral("artwork"));
    } else {
        const Gradient gradient{brightened(accent, light), brightened(accent.withOpacity(accent.opacity * 0.55), light),
                                brightened(Color::black(0.8), light)};
        content = ZStack({Fill(LinearGradient{gradient, UnitPoint::topLeading, UnitPoint::bottomTrailing}),
                          Symbol(QStringLiteral("music.note"), noteSize(size), FontWeight::semibold)
                              .foreground(brightened(Color::white(0.92), light))})
                      .id(QStringLiteral("artwork-placeholder"));
    }
    const Shape tile = RoundedRectangle(cornerRadius, CornerStyle::continuous);
    return content.frame(size, size).clipShape(tile).overlay(tile.stroke(Color::white(0.14), 0.5));
}

}  // namespace nuvora
