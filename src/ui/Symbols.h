#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuvora {

// The system symbol names the island draws, mapped to glyphs of the Material
// Icons font (drawn through its ligature names).
namespace symbols {

// The ligature name for a symbol name; nothing when the table lacks it.
std::optional<QString> glyphFor(const QString& symbolName);

// Every symbol name the table knows.
QStringList knownNames();

// The icon font at a point size.
QFont iconFont(double pointSize);

// Draws the symbol centred in rect. A name the table lacks draws a visible
// fallback glyph, never nothing.
void draw(QPainter& painter, const QString& symbolName, const QRectF& rect, double pointSize, const QColor& color);

}  // namespace symbols

}  // namespace nuvora
