#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>

#include <vector>

namespace nuvora::bench {

// The benchmarks' review pictures on one sheet: row by row, `columns` to a
// row, each drawn into a tile of this size (scaled smoothly where it differs)
// on black.
inline QImage pictureSheet(const std::vector<QImage>& pictures, QSize tile, int columns) {
    const int count = static_cast<int>(pictures.size());
    const int rows = (count + columns - 1) / columns;
    QImage sheet(tile.width() * columns, tile.height() * rows, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::black);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < count; ++i) {
        p.drawImage(QRect(QPoint((i % columns) * tile.width(), (i / columns) * tile.height()), tile),
                    pictures[static_cast<std::size_t>(i)]);
    }
    p.end();
    return sheet;
}

}  // namespace nuvora::bench
