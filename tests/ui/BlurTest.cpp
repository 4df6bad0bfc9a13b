#include "ui/Blur.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace nuvora::ui {
namespace {

QImage dot(int size, int radius) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(size / 2 - radius, size / 2 - radius, 2 * radius, 2 * radius), Qt::white);
    return image;
}

double alphaSum(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
    return sum;
}

class BoxWidths : public ::testing::TestWithParam<double> {};

TEST_P(BoxWidths, ThreeBoxesHaveTheGaussiansVariance) {
    const double sigma = GetParam();
    double variance = 0;
    for (int w : blur::boxWidths(sigma)) {
        EXPECT_EQ(w % 2, 1);
        variance += (static_cast<double>(w) * w - 1) / 12;
    }
    EXPECT_NEAR(std::sqrt(variance), sigma, 0.12 * sigma + 0.3);
}

INSTANTIATE_TEST_SUITE_P(Table, BoxWidths, ::testing::Values(0.5, 1.0, 2.0, 3.5, 5.0, 10.0, 26.0));

TEST(Blur, KeepsTheTotalAndSpreadsEvenly) {
    QImage image = dot(64, 4);
    const double before = alphaSum(image);
    blur::gaussianInPlace(image, 3);
    EXPECT_NEAR(alphaSum(image), before, before * 0.02);
    EXPECT_LT(qAlpha(image.pixel(32, 32)), 255);
    EXPECT_GT(qAlpha(image.pixel(32 + 8, 32)), 0) << "spreads past the edge";
    EXPECT_EQ(qAlpha(image.pixel(32 + 8, 32)), qAlpha(image.pixel(32 - 9, 32))) << "symmetric about the dot";
    EXPECT_EQ(qAlpha(image.pixel(32, 32 + 8)), qAlpha(image.pixel(32 + 8, 32))) << "the same both ways";
    EXPECT_GT(qAlpha(image.pixel(32, 32)), qAlpha(image.pixel(32 + 6, 32)));
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
}

TEST(Blur, BeyondTheEdgeIsTransparent) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    blur::gaussianInPlace(image, 4);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255);
    EXPECT_LT(qAlpha(image.pixel(0, 20)), 180);
    EXPECT_LT(qAlpha(image.pixel(0, 0)), qAlpha(image.pixel(0, 20)));
}

TEST(Blur, TinyRadiusChangesNothing) {
    QImage image = dot(16, 2);
    const QImage before = image;
    blur::gaussianInPlace(image, 0.2);
    EXPECT_EQ(image, before);
}

TEST(Blur, LargeRadiusWorksOnASmallerCopy) {
    const QImage image = dot(200, 20);
    const blur::Blurred b = blur::gaussian(image, 24);
    EXPECT_LT(b.scale, 0.2);
    EXPECT_EQ(b.image.width(), static_cast<int>(std::ceil(200 * b.scale - 1e-9)));
    // Coverage per source pixel is kept.
    EXPECT_NEAR(alphaSum(b.image) / (b.scale * b.scale), alphaSum(image), alphaSum(image) * 0.08);
    // Spread about two deviations out from the dot's edge (in source pixels).
    const int edge = static_cast<int>((100 + 20 + 40) * b.scale);
    EXPECT_GT(qAlpha(b.image.pixel(edge, static_cast<int>(100 * b.scale))), 0);
}

TEST(Blur, SmallRadiusKeepsTheSize) {
    const blur::Blurred b = blur::gaussian(dot(50, 5), 1.5);
    EXPECT_EQ(b.scale, 1);
    EXPECT_EQ(b.image.size(), QSize(50, 50));
}

}  // namespace
}  // namespace nuvora::ui
