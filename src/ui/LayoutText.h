#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "ui/Fonts.h"
#include "ui/View.h"

// Text measurement for the view kit: wrapping, line limits, cutting with "…",
// cached. Main thread only.
namespace nuvora::ui::detail {

struct TextStyle {
    FontSpec font{};
    double tracking = 0;
    std::optional<int> lineLimit = std::nullopt;
    TextAlignment alignment = TextAlignment::leading;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextLine {
    QString text;
    QPointF origin;  // top left of the line in the text's box
    double width = 0;
};

struct MeasuredText {
    QSizeF size;
    std::vector<TextLine> lines;
    QString shown;  // lines joined by "\n"
    bool truncated = false;
    QFont font;

    // Shaped glyphs of each line, positioned in the line (baseline at the
    // font's ascent); made on first use and kept.
    const std::vector<QList<QGlyphRun>>& glyphRuns() const;

private:
    mutable std::optional<std::vector<QList<QGlyphRun>>> runs_;
};

// The text laid out for an offered width and height (nothing or infinity:
// unbounded). Results are cached by text, style and offer.
std::shared_ptr<const MeasuredText> measureText(const QString& text, const TextStyle& style,
                                                std::optional<double> width, std::optional<double> height);

// The font for a style, with tracking as letter spacing; cached.
const QFont& fontFor(const FontSpec& font, double tracking);
const QFontMetricsF& metricsFor(const FontSpec& font, double tracking);

// The 96 dpi device every measurement uses, so sizes do not depend on the screen.
const QPaintDevice* referenceDevice();

}  // namespace nuvora::ui::detail
