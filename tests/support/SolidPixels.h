#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRegion>

#include <cmath>

#include <algorithm>
#include <utility>
#include <vector>

namespace nuvora::testing {

// The pixels of a painted frame at least half opaque, in its device-independent
// pixels, each sampled at the centre of the device pixel under its centre: how
// the window was once cut by scanning every frame. The reference the outline
// mask is held to, and the bench's figure for the old way.
inline QRegion solidPixels(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double dpr = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1;
    const int width = static_cast<int>(image.width() / dpr);
    const int height = static_cast<int>(image.height() / dpr);
    auto device = [dpr](int logical, int limit) { return std::min(limit - 1, static_cast<int>((logical + 0.5) * dpr)); };

    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> previous;
    std::size_t bandStart = 0;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(device(y, image.height())));
        std::vector<std::pair<int, int>> runs;
        int start = -1;
        for (int x = 0; x <= width; ++x) {
            const bool solid = x < width && qAlpha(line[device(x, image.width())]) >= 128;
            if (solid && start < 0) start = x;
            if (!solid && start >= 0) {
                runs.emplace_back(start, x - start);
                start = -1;
            }
        }
        if (!runs.empty() && runs == previous) {
            for (std::size_t i = bandStart; i < rects.size(); ++i) rects[i].setHeight(rects[i].height() + 1);
            continue;
        }
        bandStart = rects.size();
        for (const auto& [x, w] : runs) rects.emplace_back(x, y, w, 1);
        previous = std::move(runs);
    }
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

// The pixels of two masks that differ, each sampled as solidPixels does, that
// do not lie within reach (in device pixels) of an edge of the outlines: an
// antialiased edge that covers a pixel about half may tip it either way, a
// pixel further in or out must agree.
inline QRegion differingAwayFromEdges(const QRegion& a, const QRegion& b, const std::vector<QPainterPath>& outlines,
                                      double ratio, double reach) {
    auto inside = [&](const QPointF& p) {
        for (const QPainterPath& o : outlines)
            if (o.contains(p)) return true;
        return false;
    };
    const double k = reach / ratio;
    QRegion away;
    for (const QRect& r : a.xored(b)) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QPointF p((std::floor((x + 0.5) * ratio) + 0.5) / ratio, (std::floor((y + 0.5) * ratio) + 0.5) / ratio);
                // Near an edge: the square of side 2 reach around the sample
                // holds points inside and outside.
                const bool in = inside(p);
                bool nearEdge = false;
                for (int i = -4; i <= 4 && !nearEdge; ++i)
                    for (int j = -4; j <= 4 && !nearEdge; ++j) nearEdge = inside(p + QPointF(i * k / 4, j * k / 4)) != in;
                if (!nearEdge) away += QRect(x, y, 1, 1);
            }
        }
    }
    return away;
}

}  // namespace nuvora::testing
