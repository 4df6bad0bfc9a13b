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

// The system-font stand-in at the given size, weight and design.
QFont font(const FontSpec& spec);
inline QFont system(double size, FontWeight weight = FontWeight::regular) { return font({size, weight}); }

// Family used for the script text (the greeting splash).
QString scriptFamily();

}  // namespace fonts

}  // namespace nuvora
