#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include "ui/Layout.h"

namespace nuvora::ui {

// Paints a laid-out tree, antialiased, in the painter's current coordinates
// (points). Blur, shadows, glows, masks and drawing groups go through
// offscreen images made at the painter's device resolution.
// Main thread only.
void render(QPainter& painter, const LayoutResult& layout);
void render(QPainter& painter, const LaidOutNode& node);

// Lays the view out in size and paints it into a new image of size x dpr
// pixels (device pixel ratio set), cleared to background first.
QImage renderToImage(const View& view, const QSizeF& size, double devicePixelRatio = 1,
                     const QColor& background = Qt::transparent);
QImage renderToImage(const LayoutResult& layout, double devicePixelRatio = 1, const QColor& background = Qt::transparent);

// Where the node's drawing can reach, in its parent's coordinates: its frame
// grown by strokes, blur, shadows and glyph overhang, cut by clips.
QRectF inkBounds(const LaidOutNode& node);

}  // namespace nuvora::ui
