#pragma once

#include <QFont>
#include <QString>

namespace nuvora {

// Weights of the system font, light to black.
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// Designs of the system font: the default face, the rounded face and the
// monospaced face.
enum class FontDesign { standard, rounded, monospaced };

struct FontSpec {
    double size = 13;  // points; fractional sizes are kept
    FontWeight weight = FontWeight::regular;
    FontDesign design = FontDesign::standard;
    bool monospacedDigits = false;  // digits in fixed-width cells, so numbers never shift

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

namespace fonts {

// Registers the bundled faces with Qt once; safe to call more than once.
void ensureLoaded();

// Layout sizes are device-independent pixels; Qt turns point sizes into pixels
// at 96 dpi, so a layout size of 13 is a Qt point size of 9.75.
inline constexpr double kPointSizePerLayoutPoint = 72.0 / 96.0;

// The system-font stand-in at the given size, weight and design. With
// monospacedDigits the face is a copy whose ten digits share one advance, so
// plain QPainter::drawText and QFontMetricsF already see tabular figures.
QFont font(const FontSpec& spec);
inline QFont system(double size, FontWeight weight = FontWeight::regular) { return font({size, weight}); }

// Family used for the script text (the greeting splash).
QString scriptFamily();
// The script face at a layout size, sized like font().
QFont script(double size, FontWeight weight = FontWeight::bold);

// The widest advance among the digits 0-9 in this font: the width of one digit
// cell when the digits are tabular.
double digitCellWidth(const QFont& font);

}  // namespace fonts

}  // namespace nuvora
