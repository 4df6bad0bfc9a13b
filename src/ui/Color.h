#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

namespace nuvora {

// A view colour: sRGB components and opacity, each 0...1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    static constexpr Color rgb(double r, double g, double b, double a = 1) { return Color{r, g, b, a}; }
    static constexpr Color white(double a = 1) { return Color{1, 1, 1, a}; }
    static constexpr Color black(double a = 1) { return Color{0, 0, 0, a}; }
    static constexpr Color clear() { return Color{0, 0, 0, 0}; }

    constexpr Color withOpacity(double a) const { return Color{red, green, blue, a}; }
    QColor toQColor() const;
    static Color fromQColor(const QColor& c);

    // "#RRGGBB" (or without "#", surrounding white space ignored) to a colour;
    // nothing when the text is not six hexadecimal digits.
    static std::optional<Color> fromHex(QStringView text);
    // The colour as "#RRGGBB"; nothing when it cannot be expressed in sRGB.
    static std::optional<QString> hexString(const QColor& color);
    // The colour as "#RRGGBB", each component clamped to 0...1 first.
    static QString hexString(const Color& color);

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// The platform's standard named colours, one fixed sRGB value each.
enum class SystemColor {
    red,
    orange,
    yellow,
    green,
    mint,
    teal,
    cyan,
    blue,
    indigo,
    purple,
    pink,
    brown,
    gray,
};

Color systemColor(SystemColor name);

}  // namespace nuvora
