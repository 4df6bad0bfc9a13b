#include <gtest/gtest.h>

#include <QImage>

#include "ui/Layout.h"
#include "views/common/AlbumArtView.h"

namespace nuvora::testing {
namespace {

TEST(AlbumArtViewTest, ImageOrPlaceholder) {
    QImage art(40, 20, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::red);
    struct Case {
        std::optional<QImage> image;
        const char* shown;
    } cases[] = {
        {art, "artwork"},
        {std::nullopt, "artwork-placeholder"},
        {QImage(), "artwork-placeholder"},  // an empty image counts as none
    };
    for (const auto& c : cases) {
        const auto layout = ui::layout(AlbumArtView{c.image, Color::rgb(0.2, 0.4, 0.9), 50, 8}.body(), QSizeF(80, 80));
        const auto* shown = layout.findId(QLatin1String(c.shown));
        ASSERT_NE(shown, nullptr) << c.shown;
        EXPECT_EQ(shown->frame.size(), QSizeF(50, 50)) << "framed square whatever the image's shape";
        EXPECT_EQ(layout.findSymbol(QStringLiteral("music.note")) != nullptr, c.image == std::nullopt || c.image->isNull());
    }
}

TEST(AlbumArtViewTest, PlaceholderNoteIsSizedByTheTile) {
    for (double size : {50.0, 22.0}) {
        const auto layout = ui::layout(AlbumArtView{std::nullopt, Color::white(), size, 6}.body(), QSizeF(80, 80));
        const auto* note = layout.findSymbol(QStringLiteral("music.note"));
        ASSERT_NE(note, nullptr);
        EXPECT_DOUBLE_EQ(note->font.size, size * 0.42);
        EXPECT_EQ(note->font.weight, FontWeight::semibold);
        EXPECT_EQ(note->color, Color::white(0.92));
    }
}

TEST(AlbumArtViewTest, BrightnessDimsThePlaceholderColours) {
    const auto layout =
        ui::layout(AlbumArtView{std::nullopt, Color::white(), 22, 6, -0.18}.body(), QSizeF(22, 22));
    const auto* note = layout.findSymbol(QStringLiteral("music.note"));
    ASSERT_NE(note, nullptr);
    EXPECT_DOUBLE_EQ(note->color.red, 0.82);
    EXPECT_DOUBLE_EQ(note->color.opacity, 0.92);
}

}  // namespace
}  // namespace nuvora::testing
