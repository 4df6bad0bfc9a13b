#include "ui/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nuvora {
namespace {

struct HexCase {
    const char* text;
    std::optional<Color> expected;
};

Color bytes(int r, int g, int b) { return Color::rgb(r / 255.0, g / 255.0, b / 255.0); }

TEST(ColorHex, ReadsSixDigitTexts) {
    const HexCase cases[] = {
        {"#0A84FF", bytes(10, 132, 255)},
        {"30d158", bytes(0x30, 0xD1, 0x58)},
        {"#30D158", bytes(0x30, 0xD1, 0x58)},
        {"  #0A84FF  ", bytes(10, 132, 255)},
        {"#0A84FF\n", bytes(10, 132, 255)},
        {"\t0a84ff\r\n", bytes(10, 132, 255)},
        {"#ffffff", bytes(255, 255, 255)},
        {"000000", bytes(0, 0, 0)},
        // A sign counts as one of the six characters.
        {"+0A84F", bytes(0x00, 0xA8, 0x4F)},
        {"#+0A84F", bytes(0x00, 0xA8, 0x4F)},
        {"-00000", bytes(0, 0, 0)},
        {"-00001", std::nullopt},
        {"+-0000", std::nullopt},
        {"++0000", std::nullopt},
        {"##0A84FF", std::nullopt},
        {"#0A84F", std::nullopt},
        {"#0A84FF00", std::nullopt},
        {"#0A84FG", std::nullopt},
        {"#0A 84F", std::nullopt},
        {"#FFF", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"0x0A84", std::nullopt},
        {"\xEF\xBC\x90\xEF\xBC\xA1\xEF\xBC\x98\xEF\xBC\x94\xEF\xBC\xA6\xEF\xBC\xA6", std::nullopt},  // full-width
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = Color::fromHex(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (!parsed) continue;
        EXPECT_DOUBLE_EQ(parsed->red, c.expected->red);
        EXPECT_DOUBLE_EQ(parsed->green, c.expected->green);
        EXPECT_DOUBLE_EQ(parsed->blue, c.expected->blue);
        EXPECT_EQ(parsed->opacity, 1);
    }
}

TEST(ColorHex, WritesUpperCaseRoundedHalvesAway) {
    EXPECT_EQ(Color::hexString(QColor::fromRgbF(1, 0, 0)), QStringLiteral("#FF0000"));
    EXPECT_EQ(Color::hexString(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), QStringLiteral("#808080"));
    EXPECT_EQ(Color::hexString(QColor(10, 132, 255, 40)), QStringLiteral("#0A84FF"));  // opacity ignored
    EXPECT_EQ(Color::hexString(QColor::fromHsvF(0, 1, 1)), QStringLiteral("#FF0000"));
    EXPECT_EQ(Color::hexString(Color::rgb(0.5, 0.5, 0.5)), QStringLiteral("#808080"));
    EXPECT_EQ(Color::hexString(QColor()), std::nullopt);
}

TEST(ColorHex, ClampsOutOfGamutComponents) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Color::hexString(Color::rgb(1.5, -0.2, 0.5)), QStringLiteral("#FF0080"));
    EXPECT_EQ(Color::hexString(Color::rgb(nan, 2, -1)), QStringLiteral("#00FF00"));
    const QColor extended = QColor::fromRgbF(1.25f, -0.5f, 0.0f);
    ASSERT_EQ(extended.spec(), QColor::ExtendedRgb);
    EXPECT_EQ(Color::hexString(extended), QStringLiteral("#FF0000"));
}

TEST(ColorHex, RoundTripsWithinHalfAStep) {
    for (double r = 0; r <= 1; r += 0.093)
        for (double g = 0; g <= 1; g += 0.071)
            for (double b = 0; b <= 1; b += 0.113) {
                const auto text = Color::hexString(Color::rgb(r, g, b).toQColor());
                ASSERT_TRUE(text);
                const auto back = Color::fromHex(*text);
                ASSERT_TRUE(back) << text->toStdString();
                EXPECT_LE(std::abs(back->red - r), 0.5 / 255 + 1e-4);
                EXPECT_LE(std::abs(back->green - g), 0.5 / 255 + 1e-4);
                EXPECT_LE(std::abs(back->blue - b), 0.5 / 255 + 1e-4);
            }
}

TEST(ColorConversion, QColorRoundTripAndGuards) {
    const Color c = Color::rgb(0.2, 0.4, 0.6, 0.8);
    const Color back = Color::fromQColor(c.toQColor());
    EXPECT_NEAR(back.red, 0.2, 1e-4);
    EXPECT_NEAR(back.green, 0.4, 1e-4);
    EXPECT_NEAR(back.blue, 0.6, 1e-4);
    EXPECT_NEAR(back.opacity, 0.8, 1e-4);

    // A spring may overshoot the opacity; non-finite values must not reach QColor.
    const QColor guarded = Color::rgb(std::numeric_limits<double>::infinity(), 1.2, -3, 1.4).toQColor();
    ASSERT_TRUE(guarded.isValid());
    EXPECT_EQ(guarded.redF(), 0);
    EXPECT_EQ(guarded.greenF(), 1);
    EXPECT_EQ(guarded.blueF(), 0);
    EXPECT_EQ(guarded.alphaF(), 1);

    EXPECT_EQ(Color::fromQColor(QColor()), Color::clear());
}

TEST(SystemColors, EachNameIsOneDistinctOpaqueColour) {
    const SystemColor names[] = {SystemColor::red,    SystemColor::orange, SystemColor::yellow, SystemColor::green,
                                 SystemColor::mint,   SystemColor::teal,   SystemColor::cyan,   SystemColor::blue,
                                 SystemColor::indigo, SystemColor::purple, SystemColor::pink,   SystemColor::brown,
                                 SystemColor::gray};
    for (SystemColor a : names) {
        const Color c = systemColor(a);
        EXPECT_EQ(c.opacity, 1);
        for (double v : {c.red, c.green, c.blue}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 1);
        }
        for (SystemColor b : names) {
            if (a == b) continue;
            EXPECT_NE(systemColor(a), systemColor(b));
        }
    }
    EXPECT_EQ(Color::hexString(systemColor(SystemColor::blue)), QStringLiteral("#0A84FF"));
}

}  // namespace
}  // namespace nuvora
