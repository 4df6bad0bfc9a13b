#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace nuvora {
namespace {

const FontWeight kWeights[] = {FontWeight::ultraLight, FontWeight::thin,  FontWeight::light,
                               FontWeight::regular,    FontWeight::medium, FontWeight::semibold,
                               FontWeight::bold,       FontWeight::heavy,  FontWeight::black};

QString familyOf(const FontSpec& spec) { return QFontInfo(fonts::font(spec)).family(); }

TEST(Fonts, EachDesignHasItsFace) {
    EXPECT_EQ(familyOf({13}), QStringLiteral("Inter"));
    EXPECT_EQ(familyOf({13, FontWeight::bold, FontDesign::rounded}), QStringLiteral("Comfortaa"));
    EXPECT_EQ(familyOf({13, FontWeight::regular, FontDesign::monospaced}), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(familyOf({13, FontWeight::regular, FontDesign::monospaced, true}), QStringLiteral("DejaVu Sans Mono"));
}

TEST(Fonts, WeightsRunLightToBlackOnRealFaces) {
    int previous = 0;
    for (FontWeight w : kWeights) {
        const QFont f = fonts::font({13, w});
        const QFontInfo info(f);
        EXPECT_EQ(info.weight(), f.weight()) << "Inter has a face for every weight";
        EXPECT_GT(info.weight(), previous);
        previous = info.weight();
    }
}

TEST(Fonts, SizesAreLayoutPixelsAndKeepFractions) {
    for (double size : {10.5, 12.5, 13.0, 26.0, 8.16}) {
        const QFont f = fonts::system(size);
        EXPECT_DOUBLE_EQ(f.pointSizeF() * 96 / 72, size);
    }
    EXPECT_DOUBLE_EQ(fonts::system(std::numeric_limits<double>::quiet_NaN()).pointSizeF() * 96 / 72, 13);
    EXPECT_DOUBLE_EQ(fonts::system(-4).pointSizeF() * 96 / 72, 13);
}

TEST(Fonts, DefaultDigitsAreProportional) {
    // Why the tabular copies exist: Inter's own digits differ in width.
    const QFontMetricsF m(fonts::system(13));
    EXPECT_LT(m.horizontalAdvance(QLatin1Char('1')), m.horizontalAdvance(QLatin1Char('0')) - 1);
}

class TabularDigits : public ::testing::TestWithParam<std::tuple<FontDesign, FontWeight>> {};

TEST_P(TabularDigits, NumbersNeverShiftSideways) {
    const auto [design, weight] = GetParam();
    const QFont f = fonts::font({13.5, weight, design, true});
    const QString expected = design == FontDesign::rounded ? QStringLiteral("Comfortaa Tabular Digits")
                                                           : QStringLiteral("Inter Tabular Digits");
    ASSERT_EQ(QFontInfo(f).family().toStdString(), expected.toStdString());

    const QFontMetricsF m(f);
    const double cell = fonts::digitCellWidth(f);
    ASSERT_GT(cell, 0);
    for (char a = '0'; a <= '9'; ++a) {
        EXPECT_NEAR(m.horizontalAdvance(QLatin1Char(a)), cell, 1e-6) << a;
        for (char b = '0'; b <= '9'; ++b) {
            const QString pair = QString(QLatin1Char(a)) + QLatin1Char(b);
            EXPECT_NEAR(m.horizontalAdvance(pair), 2 * cell, 1e-6) << pair.toStdString();
        }
        // Each digit sits in the middle of its cell.
        const double inkCentre = m.boundingRect(QLatin1Char(a)).center().x();
        EXPECT_NEAR(inkCentre, cell / 2, 0.15 * cell) << a;
    }
    const double clock = m.horizontalAdvance(QStringLiteral("00:00"));
    for (const char* time : {"11:11", "12:34", "19:07", "98:76"})
        EXPECT_NEAR(m.horizontalAdvance(QString::fromLatin1(time)), clock, 1e-6) << time;
}

std::string caseName(const ::testing::TestParamInfo<TabularDigits::ParamType>& param) {
    const FontDesign design = std::get<0>(param.param);
    const FontWeight weight = std::get<1>(param.param);
    return std::string(design == FontDesign::rounded ? "rounded" : "standard") + "_weight" +
           std::to_string(static_cast<int>(weight));
}

INSTANTIATE_TEST_SUITE_P(AllWeights, TabularDigits,
                         ::testing::Combine(::testing::Values(FontDesign::standard, FontDesign::rounded),
                                            ::testing::ValuesIn(kWeights)),
                         caseName);

TEST(Fonts, TabularCopyKeepsTheLetters) {
    QFont plain = fonts::system(13, FontWeight::semibold);
    plain.setKerning(false);
    const QFont tabular = fonts::font({13, FontWeight::semibold, FontDesign::standard, true});
    const QString word = QStringLiteral("Cancelled xin chào");
    EXPECT_NEAR(QFontMetricsF(tabular).horizontalAdvance(word), QFontMetricsF(plain).horizontalAdvance(word), 1e-6);
}

TEST(Fonts, ScriptFamilyExists) {
    ASSERT_FALSE(fonts::scriptFamily().isEmpty());
    EXPECT_TRUE(QFontDatabase::families().contains(fonts::scriptFamily()));
    const QFont script = fonts::script(64);
    EXPECT_EQ(QFontInfo(script).family(), fonts::scriptFamily());
    EXPECT_DOUBLE_EQ(script.pointSizeF() * 96 / 72, 64);
}

}  // namespace
}  // namespace nuvora
