#pragma once

#include <QPainterPath>
#include <QString>

#include "ui/View.h"

namespace nuvora {

// The greeting of the first-run splash: "xin chào" and "hello" taking turns,
// each written in from left to right with a glassy, lit look, then lifting
// away. Everything drawn is a pure function of the time since the cycle's
// start, so a frame is cheap and tests read it as numbers.
class LiquidGlassHelloView final {
public:
    static constexpr double kDefaultCycleDuration = 4.4;
    static constexpr double kHeight = 152;
    static constexpr double kFontSize = 120;

    // What one frame draws.
    struct Frame {
        QString word;
        double t = 0;         // seconds into the current cycle
        double reveal = 0;    // R: write-in progress 0...1
        double opacity = 0;
        double blurRadius = 0;
        double yOffset = 0;   // points, positive downwards
        double scale = 1;
        double sweep = 0;     // light band position, in widths of the word
        double bandOpacity = 0;
        double maskSolidWidth(double wordWidth) const;
        double maskEdgeWidth() const { return reveal < 0.999 ? 52 : 46; }
    };

    LiquidGlassHelloView(bool startWithVietnamese, double cycleDuration = kDefaultCycleDuration);

    // elapsed: seconds since the cycle's start (a negative value counts as 0).
    Frame frameAt(double elapsed) const;
    // A tap restarts the cycle with the other word (or the same one, in an
    // odd-numbered cycle); the caller restarts its clock at the tap.
    void flip() { ++manualFlipCount_; }
    int manualFlipCount() const { return manualFlipCount_; }

    ui::View body(const Frame& frame) const;
    // The text element every layer draws.
    static ui::View helloGlyph(const QString& word, const ui::Paint& fill);
    static QSizeF glyphSize(const QString& word);
    // The word's glyphs in its padded box, origin at the box's top left.
    static QPainterPath glyphOutline(const QString& word);

private:
    bool startWithVietnamese_;
    double cycleDuration_;
    int manualFlipCount_ = 0;
};

}  // namespace nuvora
